#include "editors/FinishEditor.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QFontMetrics>

#include "EditorsFixture.h"
#include "editors/FinishItemsPanel.h"
#include "kit/Button.h"
#include "kit/TextControl.h"
#include <QCheckBox>
#include <QTest>

using editors_support::EditorsTest;

namespace {

class FinishViewTest : public EditorsTest {
protected:
    FinishEditor *ShowEditor(kit::Rect frame = editors_support::kDefaultArea)
    {
        return Show(new FinishEditor(frame, app->Session()));
    }

    Finish &finish() { return *texture->finish; }
};

// All ten fields in slider order.
std::array<float, 10> Values(const Finish &f)
{
    return {f.ambient,  f.diffuse,   f.brilliance, f.phong,      f.phongSize,
            f.specular, f.roughness, f.metallic,   f.reflection, f.crand};
}

// Values on every slider's grid, none of them a default.
void SetOdd(Finish *f)
{
    *f = Finish();
    f->ambient = 0.3f;
    f->diffuse = 0.7f;
    f->brilliance = 2.5f;
    f->phong = 0.4f;
    f->phongSize = 40.84f;  // position 160
    f->specular = 0.25f;
    f->roughness = 0.01f;
    f->metallic = 1.0f;
    f->reflection = 0.15f;
    f->crand = 0.05f;
}

TEST_F(FinishViewTest, LoadsTheFinishAndDefaultsRestoreANewFinish)
{
    SetOdd(&finish());
    FinishEditor *editor = ShowEditor();
    EXPECT_EQ(Text(editor->ambientSlider), "0.300");
    EXPECT_EQ(Text(editor->phongSizeSlider), "40.840");
    EXPECT_EQ(Text(editor->metallicSlider), "1.000");

    Click(editor->defaultsButton->PushButton());
    // Phong size lands on the slider position nearest to POV-Ray's 40.
    EXPECT_NEAR(finish().phongSize, Finish().phongSize, 0.249f);
    Finish expected;
    expected.phongSize = finish().phongSize;
    EXPECT_EQ(Values(finish()), Values(expected));
    EXPECT_EQ(Text(editor->ambientSlider), "0.200");
    EXPECT_EQ(Text(editor->roughnessSlider), "0.050");
}

TEST_F(FinishViewTest, ASliderChangeWritesItsOwnFieldOnly)
{
    SetOdd(&finish());
    finish().ambient = 0.1234f;
    FinishEditor *editor = ShowEditor();
    EXPECT_EQ(Text(editor->ambientSlider), "0.123");

    Type(editor->phongSlider, "0.8");
    const std::array<float, 10> stored = Values(finish());
    SetOdd(&finish());
    std::array<float, 10> odd = Values(finish());
    odd[0] = 0.1234f;  // shown as 0.123, never written back
    odd[3] = 0.8f;
    EXPECT_EQ(stored, odd);
    EXPECT_EQ(Text(editor->phongSlider), "0.800");  // the stored value, formatted
}

// The slider spans the usual 1 to 250; POV-Ray takes any size above 0, and
// so does the field, the slider then pinned at its end.
TEST_F(FinishViewTest, PhongSizeTakesAnySizeAboveZero)
{
    FinishEditor *editor = ShowEditor();
    QSlider *slider = editor->phongSizeSlider->Slider();
    struct Case {
        const char *typed;
        float stored;
        int position;
        bool outside;
    };
    const Case cases[] = {
        {"300", 300, slider->maximum(), true},
        {"1", 1, slider->minimum(), false},
        {"250", 250, slider->maximum(), false},
        {"0.5", 0.5f, slider->minimum(), true},
        {"0", 0.5f, slider->minimum(), true},   // refused: kept
        {"-3", 0.5f, slider->minimum(), true},  // refused: kept
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        Type(editor->phongSizeSlider, c.typed);
        EXPECT_EQ(finish().phongSize, c.stored);
        EXPECT_EQ(Text(editor->phongSizeSlider), FloatSlider::FormatValue(c.stored));
        EXPECT_EQ(slider->value(), c.position);
        EXPECT_EQ(editor->phongSizeSlider->IsOutOfRange(), c.outside);
    }
}

TEST_F(FinishViewTest, TypedValuesAreStoredAsTypedAndRoughnessNeverZero)
{
    FinishEditor *editor = ShowEditor();
    Type(editor->phongSizeSlider, "60");
    Type(editor->phongSizeSlider, "40");
    EXPECT_EQ(finish().phongSize, 40.0f);
    // POV-Ray's own 40 needs no line at all.
    EXPECT_EQ(finish().Text(0).find("phong_size"), std::string::npos) << finish().Text(0);

    // POV-Ray divides by the roughness: the field refuses 0, and the
    // slider's end is the least roughness it offers.
    const float stored = finish().roughness;
    Type(editor->roughnessSlider, "0");
    EXPECT_EQ(finish().roughness, stored);
    Type(editor->roughnessSlider, "0.0001");
    EXPECT_EQ(finish().roughness, 0.0001f);
    editor->roughnessSlider->Slider()->setValue(10);
    editor->roughnessSlider->Slider()->setValue(0);
    kit::DrainMessages();
    EXPECT_GT(finish().roughness, 0.0f);
    EXPECT_EQ(Text(editor->roughnessSlider), "0.001");
}

TEST_F(FinishViewTest, ArrowKeysStepByTheRowsIncrement)
{
    FinishEditor *editor = ShowEditor();
    struct Case {
        FloatSlider *slider;
        float expected;
        float *field;
    } cases[] = {
        {editor->ambientSlider, 0.205f, &finish().ambient},
        {editor->brillianceSlider, 1.1f, &finish().brilliance},
        {editor->phongSizeSlider, 41.338f, &finish().phongSize},  // five positions of 0.249 above 40
    };
    for (const Case &c : cases) {
        c.slider->Slider()->setFocus();
        QTest::keyClick(c.slider->Slider(), Qt::Key_Right);
        kit::DrainMessages();
        EXPECT_FLOAT_EQ(*c.field, c.expected) << c.slider->Label();
    }
}

TEST_F(FinishViewTest, WithoutATextureTheSlidersMoveButNothingIsStored)
{
    SetOdd(&finish());
    FinishEditor *editor = ShowEditor();
    app->Session()->Select(nullptr);
    Click(editor->defaultsButton->PushButton());
    Drag(editor->crandSlider, 30);
    EXPECT_GT(editor->crandSlider->GetValue(), 0.0f);

    Finish odd;
    SetOdd(&odd);
    EXPECT_EQ(Values(finish()), Values(odd));
}

// A value no slider can show (a library file written by other means) stays
// in the model while the other sliders are used, instead of taking the
// position the slider kept from the texture shown before.
TEST_F(FinishViewTest, ValuesOutsideTheRangesSurviveOtherChanges)
{
    FinishEditor *editor = ShowEditor();
    Type(editor->reflectionSlider, "0.4");  // another texture's position

    Texture &other = *app->Document().AddTexture("Other");
    other.finish->reflection = 1.5f;
    other.finish->phongSize = 400.0f;
    app->Session()->Select(&other);
    Reattach(editor);
    EXPECT_EQ(Text(editor->reflectionSlider), "1.500");
    EXPECT_EQ(Text(editor->phongSizeSlider), "400.000");
    // The knobs are pinned at their ends, not left where the texture shown
    // before had them, and the fields say why.
    for (FloatSlider *row : {editor->reflectionSlider, editor->phongSizeSlider}) {
        EXPECT_EQ(row->Slider()->value(), row->Slider()->maximum());
        EXPECT_TRUE(row->IsOutOfRange());
        EXPECT_TRUE(row->NumberField()->toolTip().startsWith("Beyond the slider")) << row->Label();
    }

    Drag(editor->phongSlider, 40);
    ASSERT_GT(other.finish->phong, 0.0f);
    EXPECT_EQ(other.finish->reflection, 1.5f);
    EXPECT_EQ(other.finish->phongSize, 400.0f);

    // Once the user sets that very slider, its value is what counts.
    Type(editor->reflectionSlider, "0.25");
    EXPECT_EQ(other.finish->reflection, 0.25f);
    Click(editor->defaultsButton->PushButton());
    EXPECT_NEAR(other.finish->phongSize, 40.0f, 0.249f);
}

// The items beyond the plain values: typed colours and numbers are the
// items, as POV-Ray reads them; a coloured ambient and a reflection range
// stand for their plain rows, which wait meanwhile; what POV-Ray does not
// take is refused, and numbers beyond a slider are kept and set apart.
TEST_F(FinishViewTest, TheItemsAreWrittenAsTypedAndStandForTheirPlainValues)
{
    finish().ambient = 0.3f;
    FinishEditor *editor = ShowEditor();
    FinishItemsPanel *items = editor->itemsPanel;
    const std::vector<kit::TextControl *> ambient = items->Fields("Ambient colour");
    ASSERT_EQ(ambient.size(), 3u);
    // Without the item the fields show the gray the finish renders.
    EXPECT_EQ(Text(ambient[0]), "0.300");
    EXPECT_FALSE(items->Box("Coloured ambient")->isChecked());

    Type(ambient[0], "1.5");  // beyond 1: POV-Ray takes it
    EXPECT_TRUE(items->Box("Coloured ambient")->isChecked());
    EXPECT_FALSE(editor->ambientSlider->IsEnabled());
    EXPECT_NE(finish().Text(0).find("ambient color rgb <1.500, 0.300, 0.300>"), std::string::npos) << finish().Text(0);
    EXPECT_EQ(finish().Text(0).find("ambient 0.300"), std::string::npos) << "the item stands for the plain value";
    Type(ambient[1], "-1");
    EXPECT_EQ(Text(ambient[1]), "0.300") << "a negative colour is refused";

    QTest::mouseClick(items->Box("Coloured ambient"), Qt::LeftButton, {}, QPoint(6, 6));
    kit::DrainMessages();
    EXPECT_FALSE(finish().items.Get().Has("ambient"));
    EXPECT_TRUE(editor->ambientSlider->IsEnabled());

    // A reflection range from its pieces; fresnel is on or off.
    Type(items->Row("Reflection falloff"), "25");
    EXPECT_TRUE(items->Row("Reflection falloff")->IsOutOfRange());
    QTest::mouseClick(items->Box("Fresnel"), Qt::LeftButton, {}, QPoint(6, 6));
    kit::DrainMessages();
    Type(items->Fields("Most reflection")[2], "0.5");
    EXPECT_NE(finish().Text(0).find("reflection { color rgb <0.000, 0.000, 0.000>, color rgb <0.000, 0.000, 0.500> "
                                    "fresnel 1.000 falloff 25.000 }"),
              std::string::npos)
        << finish().Text(0);

    QTest::mouseClick(items->Box("Conserve energy"), Qt::LeftButton, {}, QPoint(6, 6));
    kit::DrainMessages();
    Type(items->Row("Irid"), "0.4");
    Type(items->Row("Irid thickness"), "0.2");
    EXPECT_NE(finish().Text(0).find("conserve_energy"), std::string::npos);
    EXPECT_NE(finish().Text(0).find("irid { 0.400 thickness 0.200 }"), std::string::npos) << finish().Text(0);

    // Defaults takes every item out with the plain values, in one step.
    const size_t steps = app->Session()->UndoCount();
    Click(editor->defaultsButton->PushButton());
    EXPECT_TRUE(finish().items.Get().empty());
    EXPECT_EQ(app->Session()->UndoCount(), steps + 1);
    EXPECT_EQ(Text(items->Row("Irid")), "0.000");
}

TEST_F(FinishViewTest, NoLabelOrNumberIsClippedAtTheSmallestArea)
{
    FinishEditor *editor = ShowEditor(editors_support::kMinimumArea);
    const QFontMetrics metrics(editor->ambientSlider->LabelView()->font());
    float previousBottom = editor->titleView->Frame().bottom;
    for (FloatSlider *slider :
         {editor->ambientSlider, editor->diffuseSlider, editor->brillianceSlider, editor->phongSlider,
          editor->phongSizeSlider, editor->specularSlider, editor->roughnessSlider, editor->metallicSlider,
          editor->reflectionSlider, editor->crandSlider}) {
        SCOPED_TRACE(slider->Label());
        EXPECT_GE(slider->LabelView()->width(), metrics.horizontalAdvance(slider->Label()));
        EXPECT_GE(slider->NumberField()->width(), metrics.horizontalAdvance("250.000"));
        EXPECT_GT(slider->Frame().top, previousBottom);  // in order, not overlapping
        EXPECT_LE(slider->Frame().right, editor->Bounds().right - 6);
        previousBottom = slider->Frame().bottom;
    }
    const kit::Rect button = editor->defaultsButton->Frame();
    EXPECT_GT(button.top, previousBottom);
    EXPECT_LE(button.bottom, editor->Bounds().bottom);
    const QFontMetrics buttonMetrics(editor->defaultsButton->PushButton()->font());
    EXPECT_GT(button.Width(), buttonMetrics.horizontalAdvance("Defaults"));
}

}  // namespace
