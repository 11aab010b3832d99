/*
 * Types into and drags a color panel's sliders, then compares the places the color can end up: the
 * swatch, the panel's own color and `color1` of the texture's pigment. The role given to the
 * constructor decides where an edit goes: the pigment role writes it to the session's current
 * texture, the embedded one keeps it in the panel and calls the change handler. A pigment is
 * filled before its panel is shown, and a panel already shown is reattached after another texture
 * is selected, so that it loads the new values.
 */
#include "editors/ColorPanel.h"

#include <QLabel>
#include <algorithm>

#include "EditorsFixture.h"
#include "widgets/ColorSwatch.h"

using editors_support::EditorsTest;

namespace {

class ColorVectorViewTest : public EditorsTest {
protected:
    ColorPanel *ShowPanel(ColorPanel::Role role)
    {
        return Show(new ColorPanel(kit::Rect(6, 37, 284, 300), role, app->Session()));
    }

    static kit::RgbColor Swatch(ColorPanel *panel) { return panel->colorPreview->GetColor(); }

    // Stays the fixture texture's pigment whatever the session has selected, so it can show that
    // nothing was stored after `Select(nullptr)`.
    Pigment &pigment() { return *texture->pigment; }
};

TEST_F(ColorVectorViewTest, TransmitClearsTheSwatchOnlyAfterASliderChange)
{
    // Channels are cut down to whole bytes, not rounded: 0.5 * 255 = 127.5 gives 127 and 0.25 *
    // 255 = 63.75 gives 63.
    pigment().color1 = Color(0.5f, 0.25f, 1.0f, 0.0f, 0.0f);
    ColorPanel *panel = ShowPanel(ColorPanel::kPigmentColor);
    EXPECT_EQ(Swatch(panel), (kit::RgbColor{127, 63, 255, 255}));

    Type(panel->transmitSlider, "1");
    EXPECT_EQ(Swatch(panel), (kit::RgbColor{127, 63, 255, 0}));

    // Loaded, the same color is opaque: there only the filter counts.
    panel->SetPovColor(Color(0.5f, 0.25f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(Swatch(panel).alpha, 255);
    // Alpha is what the filter leaves: (1 - 0.6) * 255 = 102, with the transmit of 1 ignored after
    // loading.
    panel->SetPovColor(Color(0.5f, 0.25f, 1.0f, 0.6f, 1.0f));
    EXPECT_EQ(Swatch(panel).alpha, 102);

    // The edit brings the loaded transmit of 1 back into play; the filter of 0.2 alone would leave
    // an alpha of 204.
    Type(panel->filterSlider, "0.2");
    EXPECT_EQ(Swatch(panel).alpha, 0);  // the larger of filter and transmit
}

TEST_F(ColorVectorViewTest, ThePigmentPanelWritesTheColorNotTheKind)
{
    pigment().type = PIGMENT_MARBLE;
    pigment().color2 = Color(0.1f, 0.2f, 0.3f);
    pigment().turbulence = 0.7f;
    ColorPanel *panel = ShowPanel(ColorPanel::kPigmentColor);
    EXPECT_EQ(Text(panel->redSlider), "0.000");

    Type(panel->greenSlider, "0.6");
    Type(panel->filterSlider, "0.3");
    EXPECT_EQ(pigment().type, PIGMENT_MARBLE);  // the kind menu's to change
    const Color &c = pigment().color1;
    EXPECT_EQ(c.red, 0.0f);
    EXPECT_EQ(c.green, 0.6f);
    EXPECT_EQ(c.filter, 0.3f);
    EXPECT_EQ(c.transmit, 0.0f);
    EXPECT_EQ(pigment().color2.blue, 0.3f);
    EXPECT_EQ(pigment().turbulence, 0.7f);
    EXPECT_EQ(panel->GetPovColor().green, 0.6f);
}

TEST_F(ColorVectorViewTest, TheEmbeddedEditorOnlyTellsItsOwner)
{
    // Differs from the color set in the panel below, so a stray write to the pigment would show.
    pigment().type = PIGMENT_MARBLE;
    pigment().color1 = Color(0.9f, 0.9f, 0.9f);
    ColorPanel *panel = ShowPanel(ColorPanel::kEmbeddedEditor);
    std::vector<uint32_t> strokes;  // what the owner was told, in order
    panel->SetChangeHandler([&strokes](uint32_t stroke) { strokes.push_back(stroke); });

    panel->SetPovColor(Color(0.2f, 0.4f, 0.6f));
    Drag(panel->blueSlider, 24);
    ASSERT_FALSE(strokes.empty());
    // One drag, one stroke: the owner can merge its steps.
    EXPECT_NE(strokes.front(), 0u);
    EXPECT_EQ(std::count(strokes.begin(), strokes.end(), strokes.front()), long(strokes.size()));
    EXPECT_GT(panel->GetPovColor().blue, 0.6f);
    EXPECT_EQ(pigment().type, PIGMENT_MARBLE);
    EXPECT_EQ(pigment().color1.red, 0.9f);
    EXPECT_EQ(pigment().color1.blue, 0.9f);

    // Without a texture it still reports, and the swatch follows.
    app->Session()->Select(nullptr);
    strokes.clear();
    Type(panel->redSlider, "1");
    EXPECT_EQ(strokes.size(), 1u);
    EXPECT_EQ(Swatch(panel).red, 255);
}

TEST_F(ColorVectorViewTest, WithoutATextureThePigmentPanelStoresNothing)
{
    ColorPanel *panel = ShowPanel(ColorPanel::kPigmentColor);
    app->Session()->Select(nullptr);
    Type(panel->redSlider, "0.5");
    EXPECT_EQ(Swatch(panel).red, 127);
    EXPECT_EQ(pigment().color1.red, 0.0f);
}

// A component the sliders cannot show (above 1, or negative) stays in the
// model, and in the embedded editor's color, while the others change.
TEST_F(ColorVectorViewTest, ComponentsOutsideZeroToOneSurviveOtherChanges)
{
    ColorPanel *panel = ShowPanel(ColorPanel::kPigmentColor);
    Type(panel->redSlider, "0.4");  // left on the slider from before

    Texture &other = *app->Document().AddTexture("Other");
    other.pigment->color1 = Color(1.5f, 0.5f, -0.25f);
    app->Session()->Select(&other);
    Reattach(panel);
    EXPECT_EQ(Text(panel->redSlider), "1.500");

    // Just the edited component may be written back. Storing the slider positions of the others
    // too would lose 1.5 and -0.25.
    Type(panel->greenSlider, "0.8");
    const Color &c = other.pigment->color1;
    EXPECT_EQ(c.red, 1.5f);
    EXPECT_EQ(c.green, 0.8f);
    EXPECT_EQ(c.blue, -0.25f);

    Type(panel->redSlider, "0.1");
    EXPECT_EQ(c.red, 0.1f);

    auto *embedded = Show(new ColorPanel(kit::Rect(0, 0, 200, 200), ColorPanel::kEmbeddedEditor, app->Session()));
    // No texture holds this color; the 2.0 has to survive inside the panel itself.
    embedded->SetPovColor(Color(2.0f, 0.5f, 0.5f));
    Type(embedded->greenSlider, "0.25");
    EXPECT_EQ(embedded->GetPovColor().red, 2.0f);
    EXPECT_EQ(embedded->GetPovColor().green, 0.25f);
}

TEST_F(ColorVectorViewTest, LabelsAreNotClipped)
{
    ColorPanel *panel = ShowPanel(ColorPanel::kEmbeddedEditor);
    // Carries the bottom edge of the row above, starting from the swatch, so the sliders must be
    // listed from top to bottom.
    float top = panel->colorPreview->Frame().bottom;
    for (FloatSlider *slider :
         {panel->redSlider, panel->greenSlider, panel->blueSlider, panel->filterSlider, panel->transmitSlider}) {
        QLabel *label = slider->LabelView();
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(slider->Label())) << slider->Label();
        EXPECT_GT(slider->Frame().top, top);
        top = slider->Frame().bottom;
    }
}

}  // namespace
