/*
 * Checks a pattern panel for normals against the current texture's normal, without rendering. Each
 * test fills the model with unusual values, shows the panel, then types, presses keys or clicks
 * "Defaults" and reads both the model and the generated text. Showing or reattaching the panel
 * loads the rows from the model, and an edit writes back only the field it concerns. Tests that
 * change the model directly must therefore do so before the panel is shown or reattached.
 */
#include "editors/PatternTablePanel.h"

#include <array>

#include "editors/sections/EditorsFixture.h"
#include "kit/Button.h"

using editors_support::EditorsTest;

namespace {

class NormalPatternViewTest : public EditorsTest {
protected:
    // The kind picks only the panel's keyword; the normal's own type is left alone, so a test can
    // make the two differ.
    PatternTablePanel *ShowView(NormalType kind, kit::Rect frame = kit::Rect(6, 26, 278, 428))
    {
        return Show(new PatternTablePanel(frame, PatternTablePanel::Part::kNormal, normalTypeStrings[kind],
                                          app->Session()));
    }

    Normal &normal() { return *texture->normal; }
};


// Same order as Sliders() and as the strings the tests expect, so that one index means one field.
std::array<float, 7> Values(const Normal &n)
{
    return {n.value, n.turbulence, n.octaves, n.omega, n.lambda, n.frequency, n.phase};
}

std::array<SliderField *, 7> Sliders(const PatternTablePanel *view)
{
    return {view->Row("Value"), view->Row("Turbulence"), view->Row("Octaves"), view->Row("Omega"),
            view->Row("Lambda"), view->Row("Frequency"), view->Row("Phase")};
}

// Values on every slider's grid, none of them a default.
void SetOdd(Normal *n, NormalType kind)
{
    n->type = kind;
    n->value = 0.6f;
    n->turbulence = 0.3f;
    n->octaves = 3.25f;
    n->omega = 0.7f;
    n->lambda = 4.5f;
    n->frequency = 2.5f;
    n->phase = 0.2f;
}

TEST_F(NormalPatternViewTest, ShowsTheNormalAndDefaultsSwitchItOff)
{
    // Dents in the model under a waves panel, so a panel that wrote its own kind would be noticed.
    SetOdd(&normal(), NORMAL_DENTS);
    normal().imagePath = "x";
    PatternTablePanel *view = ShowView(NORMAL_WAVES);
    const std::array<std::string, 7> shown{"0.600", "0.300", "3.250", "0.700", "4.500", "2.500", "0.200"};
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(Text(Sliders(view)[i]), shown[i]) << i;
    EXPECT_EQ(normal().type, NORMAL_DENTS);  // showing stores nothing

    Click(view->defaultsButton->PushButton());
    // The expected defaults come from a newly constructed Normal rather than from numbers repeated
    // here.
    const Normal fresh;
    EXPECT_EQ(Values(normal()), Values(fresh));
    EXPECT_EQ(normal().type, NORMAL_DENTS);  // the kind menu's, not the panel's
    EXPECT_EQ(normal().imagePath, "x");  // not one of this panel's fields
    EXPECT_EQ(Text(view->Row("Octaves")), "6.000");
    // With value 0 the texture has no normal block until "Value" is raised.
    EXPECT_EQ(std::string(texture->Text(0)).find("normal"), std::string::npos);
}

TEST_F(NormalPatternViewTest, ValueTypedOnBumpsStoresTheValueAndNothingElse)
{
    SetOdd(&normal(), NORMAL_BUMPS);
    PatternTablePanel *view = ShowView(NORMAL_BUMPS);
    Type(view->Row("Value"), "0.4");
    EXPECT_EQ(normal().type, NORMAL_BUMPS);
    EXPECT_EQ(normal().value, 0.4f);
    // Still the value from SetOdd, so committing one row did not rewrite another.
    EXPECT_EQ(normal().lambda, 4.5f);
    EXPECT_NE(std::string(texture->Text(0)).find("\tnormal {\n\t\tbumps 0.400\n"), std::string::npos);

    // The arrow keys move "Lambda" by a 200th of its 0-to-5 range.
    view->Row("Lambda")->Slider()->setFocus();
    // One step is 5 / 200 = 0.025, so 4.5 becomes 4.525.
    QTest::keyClick(view->Row("Lambda")->Slider(), Qt::Key_Right);
    kit::DrainMessages();
    EXPECT_FLOAT_EQ(normal().lambda, 4.525f);
}

TEST_F(NormalPatternViewTest, ValueTheSliderCannotShowIsKeptUntilThatSliderIsTouched)
{
    SetOdd(&normal(), NORMAL_BUMPS);
    normal().octaves = 0;     // below the slider's 1
    normal().frequency = 30;  // above its 10
    PatternTablePanel *view = ShowView(NORMAL_BUMPS);
    EXPECT_TRUE(view->Row("Octaves")->IsOutOfRange());

    // Editing another row must not write back the nearest positions of the two unshowable values,
    // which would turn 0 into 1 and 30 into 10.
    Type(view->Row("Value"), "0.9");
    EXPECT_EQ(normal().value, 0.9f);
    EXPECT_EQ(normal().octaves, 0.0f);
    EXPECT_EQ(normal().frequency, 30.0f);

    // Typing in the row itself replaces its out-of-range value, while the frequency of 30 stays.
    Type(view->Row("Octaves"), "1.9");
    EXPECT_FLOAT_EQ(normal().octaves, 1.9f);
    EXPECT_EQ(normal().frequency, 30.0f);
}

TEST_F(NormalPatternViewTest, ReattachingReloadsAndNoTextureLeavesTheModelAlone)
{
    PatternTablePanel *view = ShowView(NORMAL_RIPPLES);
    // Changed after the panel was shown, so the rows are stale until it is attached again.
    SetOdd(&normal(), NORMAL_RIPPLES);
    Reattach(view);
    EXPECT_EQ(Text(view->Row("Phase")), "0.200");

    // Only the session loses its texture; the fixture's own pointer still reaches the normal for
    // the checks below.
    app->Session()->Select(nullptr);
    Type(view->Row("Phase"), "0.5");
    Click(view->defaultsButton->PushButton());
    Reattach(view);
    // Neither the typed 0.5 nor "Defaults" reached the model.
    EXPECT_EQ(normal().phase, 0.2f);
    // The row keeps the typed text, since neither "Defaults" nor reattaching resets it when no
    // texture is current.
    EXPECT_EQ(Text(view->Row("Phase")), "0.500");
}

}  // namespace
