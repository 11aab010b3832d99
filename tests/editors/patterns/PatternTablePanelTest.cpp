// The panels made from the language table: their rows and extra controls
// against the current pigment or normal, the items kept in the part's item
// list, "Defaults", and the strip that opens the color map editor.

#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <functional>

#include "colormap/EditorFixture.h"
#include "widgets/GradientStrip.h"
#include "kit/Menu.h"
#include "kit/MenuField.h"
#include "kit/MenuItem.h"
#include <QCheckBox>

#include "editors/PatternTablePanel.h"
#include "kit/TextControl.h"
#include "widgets/FloatSlider.h"
#include "widgets/IntSlider.h"

namespace {

// The type view's frame inside the pigment editor of a main window of the
// default size.
const kit::Rect kFrame(0, 0, 273, 398);

class ColorMappedViewTest : public EditorFixture {
protected:
    PatternTablePanel *Panel(const char *keyword, PatternTablePanel::Part part = PatternTablePanel::Part::kPigment)
    {
        return Host(new PatternTablePanel(kFrame, part, keyword, app->Session(), app->colorMapWindow));
    }

    // A pigment whose every color-mapped parameter is off its default.
    void Unusual()
    {
        Pigment *p = pigment();
        p->turbulence = 0.7f;
        p->octaves = 3;
        p->omega = 0.9f;
        p->lambda = 5;
        p->frequency = 10;
        p->phase = 0.4f;
        p->direction = 'z';
        p->mandelIterations = 100;
        p->numberOfArms = 9;
        p->control0 = 0.3f;
        p->control1 = 0.2f;
    }
};

TEST_F(ColorMappedViewTest, DefaultsOfEachView)
{
    struct Case {
        const char *name;
        PigmentType type;
        int32_t iterations, arms;
        float control0, control1;
    };
    const Case cases[] = {
        {"marble", PIGMENT_MARBLE, 100,
         9, 0.3f, 0.2f},
        {"mandel", PIGMENT_MANDEL, 25, 9, 0.3f, 0.2f},
        {"spiral2", PIGMENT_SPIRAL2,
         100, 4, 0.3f, 0.2f},
        {"quilted", PIGMENT_QUILTED, 100, 9, 1, 1},
        {"gradient", PIGMENT_GRADIENT, 100, 9, 0.3f, 0.2f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Unusual();
        PatternTablePanel *view = Panel(c.name);
        EXPECT_EQ(view->Keyword(), c.name);
        EXPECT_FLOAT_EQ(static_cast<FloatSlider *>(view->Row("Turbulence"))->GetValue(), 0.7f);  // loaded on attach
        Press(view->defaultsButton);

        const Pigment *p = pigment();
        EXPECT_STREQ(app->Session()->UndoName(), "Defaults");
        EXPECT_EQ(p->turbulence, 0.0f);
        EXPECT_EQ(p->octaves, 6.0f);
        EXPECT_EQ(p->omega, 0.5f);
        EXPECT_EQ(p->lambda, 2.0f);
        EXPECT_EQ(p->frequency, 1.0f);
        EXPECT_EQ(p->phase, 0.0f);
        EXPECT_EQ(p->mandelIterations, c.iterations);
        EXPECT_EQ(p->numberOfArms, c.arms);
        EXPECT_FLOAT_EQ(p->control0, c.control0);
        EXPECT_FLOAT_EQ(p->control1, c.control1);
        EXPECT_EQ(p->direction, 'z');
    }
}

TEST_F(ColorMappedViewTest, SlidersWriteTheirOwnFieldsOnly)
{
    PatternTablePanel *view = Panel("wood");
    Type(view->Row("Frequency"), "12.5");
    // The kind is the kind menu's: a panel shown never writes it.
    EXPECT_EQ(pigment()->type, PIGMENT_COLOR);
    EXPECT_EQ(pigment()->frequency, 12.5f);
    // The untouched rows give back the model's own values, not their nearest
    // positions: on a track of 1 to 10, octaves 6 would come back as 6.004.
    EXPECT_EQ(pigment()->octaves, 6.0f);
    EXPECT_EQ(std::string(pigment()->Text(0)).find("octaves"), std::string::npos);
    Type(view->Row("Lambda"), "7");
    EXPECT_EQ(pigment()->lambda, 7.0f);
    EXPECT_EQ(pigment()->frequency, 12.5f);

    // A value the slider cannot show stays in the model until that very
    // slider is touched.
    pigment()->octaves = 0;
    pigment()->frequency = 40;
    view->UpdateFromModel();
    Type(view->Row("Turbulence"), "0.25");
    EXPECT_EQ(pigment()->turbulence, 0.25f);
    EXPECT_EQ(pigment()->octaves, 0.0f);
    EXPECT_EQ(pigment()->frequency, 40.0f);
    // Typing the very position the row still sits at counts as touching it.
    Type(view->Row("Octaves"), "6");
    EXPECT_NEAR(pigment()->octaves, 6.0f, 0.005f);
    EXPECT_EQ(pigment()->frequency, 40.0f);

    // Without a texture nothing is written, nor read.
    app->Session()->Select(nullptr);
    Type(view->Row("Phase"), "0.5");
    view->UpdateFromModel();
    EXPECT_EQ(pigment()->phase, 0.0f);
    EXPECT_EQ(static_cast<FloatSlider *>(view->Row("Phase"))->GetValue(), 0.5f);
}

TEST_F(ColorMappedViewTest, DirectionMenu)
{
    pigment()->direction = 'y';
    PatternTablePanel *view = Panel("gradient");
    kit::MenuField *direction = view->Menu("Direction");
    ASSERT_NE(direction, nullptr);
    kit::Menu *menu = direction->Menu();
    ASSERT_EQ(menu->CountItems(), 3);
    EXPECT_STREQ(menu->FindMarked()->Label(), "Y");
    EXPECT_EQ(direction->Button()->text().toStdString(), "Y");
    EXPECT_STREQ(direction->Label(), "Direction");

    menu->FindItem("Z")->Action()->trigger();
    kit::DrainMessages();
    EXPECT_EQ(pigment()->direction, 'z');
    EXPECT_STREQ(app->Session()->UndoName(), "Direction");
    // Every later write keeps it.
    Type(view->Row("Omega"), "0.75");
    EXPECT_EQ(pigment()->direction, 'z');
}

TEST_F(ColorMappedViewTest, ExtraControlsOfQuiltedMandelAndSpiral)
{
    pigment()->mandelIterations = 2000;  // more than the row takes
    PatternTablePanel *mandel = Panel("mandel");
    Type(mandel->Row("Phase"), "0.5");
    EXPECT_EQ(pigment()->mandelIterations, 2000);
    Type(mandel->Row("Iterations"), "500");  // beyond the track, which ends at 256
    EXPECT_EQ(pigment()->mandelIterations, 500);
    Type(mandel->Row("Iterations"), "0");  // POV-Ray takes 1 and more
    EXPECT_EQ(pigment()->mandelIterations, 500);
    EXPECT_EQ(mandel->Row("Iterations")->NumberField()->text().toStdString(), "500");

    PatternTablePanel *quilted = Panel("quilted");
    Type(quilted->Row("Control0"), "0.5");
    EXPECT_EQ(pigment()->control0, 0.5f);
    EXPECT_EQ(pigment()->control1, 1.0f);
    // The other kinds' values stay as they were.
    EXPECT_EQ(pigment()->mandelIterations, 500);

    PatternTablePanel *spiral = Panel("spiral1");
    Type(spiral->Row("# of arms"), "12");
    EXPECT_EQ(pigment()->numberOfArms, 12);
}

TEST_F(ColorMappedViewTest, StripShowsTheMapWithFilterOrTransmitAsAlpha)
{
    const ColorMap map = MakeMap({{Color(1, 0.5f, 0, 0.2f, 0.6f), 0}, {Color(0, 0, 1, 0.7f, 0.1f), 1}});
    pigment()->SetColorMap(&map);
    PatternTablePanel *view = Panel("bozo");
    const std::vector<GradientStop> &stops = view->strip->Stops();
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].color, (kit::RgbColor{255, 127, 0, 102}));  // 255 - 153
    EXPECT_EQ(stops[1].color, (kit::RgbColor{0, 0, 255, 77}));      // 255 - 178
    EXPECT_EQ(stops[1].pos, 1.0f);
}

TEST_F(ColorMappedViewTest, TheStripOpensTheEditorOnTheCurrentTextureAndFollowsItsSteps)
{
    const ColorMap map = MakeMap({{Color(1, 0, 0), 0}, {Color(0, 0, 1), 1}});
    pigment()->SetColorMap(&map);
    PatternTablePanel *marble = Panel("marble");
    PatternTablePanel *spiral = Panel("spiral1");

    Click(marble->strip);
    EXPECT_FALSE(editor->IsHidden());
    Press(editor->reverseButton);
    EXPECT_TRUE(SameColor(Cell(0)->GetPovColor(), Color(0, 0, 1)));
    EXPECT_TRUE(SameColor(pigment()->colorMap->cells[0].color, Color(0, 0, 1)));
    for (PatternTablePanel *view : {marble, spiral})
        EXPECT_EQ(view->strip->Stops()[0].color, (kit::RgbColor{0, 0, 255, 255}));

    // Opened again from another strip, it loads the same map.
    Click(spiral->strip);
    EXPECT_TRUE(SameColor(Cell(0)->GetPovColor(), Color(0, 0, 1)));
    Press(editor->okButton);

    // Without a texture the strip opens nothing.
    app->Session()->Select(nullptr);
    Click(marble->strip);
    EXPECT_TRUE(editor->IsHidden());
}

// What the part has no field for is kept in its item list, formatted as the
// table says and written into the text; each change is a step named by its
// control, and "Defaults" takes them out again.
TEST_F(ColorMappedViewTest, ItemsWithoutAFieldGoToThePartsItemList)
{
    PatternTablePanel *crackle = Panel("crackle");
    auto items = [this] { return pigment()->extras.Get().items; };
    // A number beyond the slider's end is kept; one outside POV-Ray's range is not.
    Type(crackle->Row("Metric"), "7");
    ASSERT_NE(items().Find("metric"), nullptr);
    EXPECT_EQ(items().Find("metric")->values[0], 7.0f);
    EXPECT_STREQ(app->Session()->UndoName(), "Metric");
    EXPECT_TRUE(crackle->Row("Metric")->IsOutOfRange());
    Type(crackle->Row("Metric"), "-1");
    EXPECT_EQ(items().Find("metric")->values[0], 7.0f);

    // A flag is there or not.
    QCheckBox *solid = crackle->Flag("Solid");
    ASSERT_NE(solid, nullptr);
    solid->click();
    kit::DrainMessages();
    EXPECT_TRUE(items().Has("solid"));
    EXPECT_STREQ(app->Session()->UndoName(), "Solid");

    // A vector's fields each set its own component, the others from the default.
    std::vector<kit::TextControl *> form = crackle->Fields("Form");
    ASSERT_EQ(form.size(), 3u);
    QLineEdit *y = form[1]->LineEdit();
    y->setFocus();
    y->selectAll();
    QTest::keyClicks(y, "0.25");
    QTest::keyClick(y, Qt::Key_Return);
    kit::DrainMessages();
    ASSERT_NE(items().Find("form"), nullptr);
    EXPECT_EQ(items().Find("form")->values[0], -1.0f);
    EXPECT_EQ(items().Find("form")->values[1], 0.25f);

    // The wave form is one of a set: choosing another replaces it.
    kit::Menu *wave = crackle->Menu("Wave")->Menu();
    wave->FindItem("Sine wave")->Action()->trigger();
    kit::DrainMessages();
    wave->FindItem("Scallop wave")->Action()->trigger();
    kit::DrainMessages();
    EXPECT_FALSE(items().Has("sine_wave"));
    EXPECT_TRUE(items().Has("scallop_wave"));

    pigment()->type = PIGMENT_CRACKLE;
    const std::string text = pigment()->Text(0);
    for (const char *line : {"metric 7.000", "solid", "form <-1.000, 0.250, 0.000>", "scallop_wave"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;

    app->Session()->Undo();
    EXPECT_TRUE(items().Has("sine_wave"));
    EXPECT_STREQ(wave->FindMarked()->Label(), "Sine wave");

    Press(crackle->defaultsButton);
    EXPECT_TRUE(items().empty());
    EXPECT_FALSE(solid->isChecked());
    app->Session()->Undo();
    EXPECT_TRUE(items().Has("solid"));
    EXPECT_TRUE(solid->isChecked());
}

// A pattern's leading values (julia's complex number and iterations) are
// controls like its other items: shown at the table's start values, typed
// into the item list and written right after the keyword.
TEST_F(ColorMappedViewTest, LeadingValuesAreEditedAsItems)
{
    pigment()->type = PIGMENT_TABLE_PATTERN;
    pigment()->extras.Edit().pattern = "julia";
    PatternTablePanel *julia = Panel("julia");
    auto items = [this] { return pigment()->extras.Get().items; };
    std::vector<kit::TextControl *> complex = julia->Fields("Complex");
    ASSERT_EQ(complex.size(), 2u);
    EXPECT_STREQ(complex[0]->Text(), "0.353");
    EXPECT_EQ(julia->Row("Iterations")->Slider()->value(), 30);
    QLineEdit *imaginary = complex[1]->LineEdit();
    imaginary->setFocus();
    imaginary->selectAll();
    QTest::keyClicks(imaginary, "0.5");
    QTest::keyClick(imaginary, Qt::Key_Return);
    kit::DrainMessages();
    Type(julia->Row("Iterations"), "60");
    EXPECT_STREQ(app->Session()->UndoName(), "Iterations");
    EXPECT_NE(pigment()->Text(0).find("\tjulia <0.353, 0.500>, 60\n"), std::string::npos) << pigment()->Text(0);

    // Defaults go back to the start values, which are still written.
    Press(julia->defaultsButton);
    EXPECT_TRUE(items().empty());
    EXPECT_NE(pigment()->Text(0).find("\tjulia <0.353, 0.288>, 30\n"), std::string::npos) << pigment()->Text(0);
}

// A pigment's gradient along another vector than an axis marks no axis;
// choosing one takes the vector away, in one step.
TEST_F(ColorMappedViewTest, AnAxisChosenStandsForAGradientAlongAVector)
{
    pigment()->type = PIGMENT_GRADIENT;
    const float along[3] = {1, 1, 0};
    pigment()->extras.Edit().items.Set("direction", along, 3);
    PatternTablePanel *view = Panel("gradient");
    auto items = [this] { return pigment()->extras.Get().items; };
    kit::Menu *menu = view->Menu("Direction")->Menu();
    EXPECT_EQ(menu->FindMarked(), nullptr);
    EXPECT_NE(pigment()->Text(0).find("gradient <1.000, 1.000, 0.000>"), std::string::npos);

    menu->FindItem("Y")->Action()->trigger();
    kit::DrainMessages();
    EXPECT_EQ(pigment()->direction, 'y');
    EXPECT_FALSE(items().Has("direction"));
    EXPECT_STREQ(menu->FindMarked()->Label(), "Y");
    app->Session()->Undo();
    EXPECT_TRUE(items().Has("direction"));
    EXPECT_EQ(pigment()->direction, 'x');
}

// A normal's panel has its amount first, and its items go to the normal.
TEST_F(ColorMappedViewTest, ANormalsPanelEditsTheNormal)
{
    PatternTablePanel *agate = Panel("agate", PatternTablePanel::Part::kNormal);
    EXPECT_EQ(agate->strip, nullptr);
    Type(agate->Row("Value"), "0.3");
    EXPECT_EQ(app->Session()->Current()->normal->value, 0.3f);
    Type(agate->Row("Agate turb"), "2.5");
    const PatternItems &items = app->Session()->Current()->normal->extras.Get().items;
    ASSERT_NE(items.Find("agate_turb"), nullptr);
    EXPECT_EQ(items.Find("agate_turb")->values[0], 2.5f);
    EXPECT_TRUE(pigment()->extras.Get().items.empty());
}

}  // namespace

namespace {

// The panel is made from the table alone: for every pattern the table lets a
// pigment or a normal use, every item of a kind a control can show has its
// control, under its label, and the map patterns get the modifiers and the
// wave form. A pattern or an item added to the table gets its control so,
// its leading values too (julia's complex number, a normal's gradient).
TEST_F(ColorMappedViewTest, EveryPatternOfTheTableGetsAControlForEachOfItsItems)
{
    using Value = PovLanguage::Value;
    size_t count = 0;
    const PovLanguage::Pattern *patterns = PovLanguage::Patterns(&count);
    for (size_t i = 0; i < count; ++i) {
        const PovLanguage::Pattern &pattern = patterns[i];
        for (auto [part, use] : {std::pair(PatternTablePanel::Part::kPigment, PovLanguage::kPigment),
                                 std::pair(PatternTablePanel::Part::kNormal, PovLanguage::kNormal)}) {
            if ((pattern.uses & use) == 0)
                continue;
            SCOPED_TRACE(std::string(pattern.keyword) + (use == PovLanguage::kPigment ? " pigment" : " normal"));
            PatternTablePanel panel(kFrame, part, pattern.keyword, app->Session());
            for (const PovLanguage::Item &item : pattern.items) {
                // A pigment's own kinds hold their leading values in fields
                // (gradient's axis, mandel's iterations, the spirals' arms).
                const bool ownKind =
                    use == PovLanguage::kPigment &&
                    std::find_if(pigmentTypeStrings, pigmentTypeStrings + kPigmentTypeCount, [&](const char *k) {
                        return std::string(k) == pattern.keyword;
                    }) != pigmentTypeStrings + kPigmentTypeCount;
                if (item.Leading() && ownKind)
                    continue;
                const std::string label = PatternTablePanel::LabelOf(item);
                switch (item.type) {
                case Value::kFloat:
                case Value::kInteger:
                    EXPECT_NE(panel.Row(label), nullptr) << label;
                    break;
                case Value::kFlag:
                    EXPECT_NE(panel.Flag(label), nullptr) << label;
                    break;
                case Value::kVector:
                case Value::kVector2:
                case Value::kTypeAndFactor:
                    EXPECT_FALSE(panel.Fields(label).empty()) << label;
                    break;
                default:
                    ADD_FAILURE() << label << ": a pattern item of a type no control shows";
                }
            }
            if (pattern.entries == PovLanguage::Entries::kMap) {
                for (const PovLanguage::Item &modifier : PovLanguage::PatternModifiers())
                    EXPECT_NE(panel.Row(PatternTablePanel::LabelOf(modifier.keyword)), nullptr) << modifier.keyword;
                EXPECT_NE(panel.Menu("Wave"), nullptr);
                EXPECT_EQ(panel.strip != nullptr, part == PatternTablePanel::Part::kPigment);
            }
        }
    }
}

}  // namespace
