// The color-mapped pattern views: their sliders and extra controls against
// the current pigment, "Defaults", and the strip that opens the color map
// editor.

#include <QToolButton>
#include <functional>

#include "colormap/EditorFixture.h"
#include "widgets/GradientStrip.h"
#include "kit/Menu.h"
#include "kit/MenuField.h"
#include "kit/MenuItem.h"
#include "editors/ColorMapPanel.h"
#include "editors/GradientPanel.h"
#include "editors/MandelPanel.h"
#include "editors/QuiltedPanel.h"
#include "editors/SpiralPanel.h"
#include "widgets/FloatSlider.h"
#include "widgets/IntSlider.h"

namespace {

// The type view's frame inside the pigment editor of a main window of the
// default size.
const kit::Rect kFrame(0, 0, 273, 398);

class ColorMappedViewTest : public EditorFixture {
protected:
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
        std::function<ColorMapPanel *()> make;
        PigmentType type;
        int32_t iterations, arms;
        float control0, control1;
    };
    const Case cases[] = {
        {"marble", [this] { return new ColorMapPanel(kFrame, PIGMENT_MARBLE, "marble", app->Session(), app->colorMapWindow); }, PIGMENT_MARBLE, 100,
         9, 0.3f, 0.2f},
        {"mandel", [this] { return new MandelPanel(kFrame, app->Session(), app->colorMapWindow); }, PIGMENT_MANDEL, 25, 9, 0.3f, 0.2f},
        {"spiral2", [this] { return new SpiralPanel(kFrame, PIGMENT_SPIRAL2, "spiral2", app->Session(), app->colorMapWindow); }, PIGMENT_SPIRAL2,
         100, 4, 0.3f, 0.2f},
        {"quilted", [this] { return new QuiltedPanel(kFrame, app->Session(), app->colorMapWindow); }, PIGMENT_QUILTED, 100, 9, 1, 1},
        {"gradient", [this] { return new GradientPanel(kFrame, app->Session(), app->colorMapWindow); }, PIGMENT_GRADIENT, 100, 9, 0.3f, 0.2f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Unusual();
        ColorMapPanel *view = Host(c.make());
        EXPECT_EQ(view->keyword, c.name);
        EXPECT_FLOAT_EQ(view->turbulenceSlider->GetValue(), 0.7f);  // loaded on attach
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
    ColorMapPanel *view = Host(new ColorMapPanel(kFrame, PIGMENT_WOOD, "wood", app->Session(), app->colorMapWindow));
    Type(view->frequencySlider, "12.5");
    // The kind is the kind menu's: a panel shown never writes it.
    EXPECT_EQ(pigment()->type, PIGMENT_COLOR);
    EXPECT_EQ(pigment()->frequency, 12.5f);
    // The untouched rows give back the model's own values, not their nearest
    // positions: on a track of 1 to 10, octaves 6 would come back as 6.004.
    EXPECT_EQ(pigment()->octaves, 6.0f);
    EXPECT_EQ(std::string(pigment()->Text(0)).find("octaves"), std::string::npos);
    Type(view->lambdaSlider, "7");
    EXPECT_EQ(pigment()->lambda, 7.0f);
    EXPECT_EQ(pigment()->frequency, 12.5f);

    // A value the slider cannot show stays in the model until that very
    // slider is touched.
    pigment()->octaves = 0;
    pigment()->frequency = 40;
    view->UpdateFromModel();
    Type(view->turbulenceSlider, "0.25");
    EXPECT_EQ(pigment()->turbulence, 0.25f);
    EXPECT_EQ(pigment()->octaves, 0.0f);
    EXPECT_EQ(pigment()->frequency, 40.0f);
    // Typing the very position the row still sits at counts as touching it.
    Type(view->octavesSlider, "6");
    EXPECT_NEAR(pigment()->octaves, 6.0f, 0.005f);
    EXPECT_EQ(pigment()->frequency, 40.0f);

    // Without a texture nothing is written, nor read.
    app->Session()->Select(nullptr);
    Type(view->phaseSlider, "0.5");
    view->UpdateFromModel();
    EXPECT_EQ(pigment()->phase, 0.0f);
    EXPECT_EQ(view->phaseSlider->GetValue(), 0.5f);
}

TEST_F(ColorMappedViewTest, DirectionMenu)
{
    pigment()->direction = 'y';
    GradientPanel *view = Host(new GradientPanel(kFrame, app->Session(), app->colorMapWindow));
    kit::Menu *menu = view->directionMenu->Menu();
    ASSERT_EQ(menu->CountItems(), 3);
    EXPECT_STREQ(menu->FindMarked()->Label(), "Y");
    EXPECT_EQ(view->directionMenu->Button()->text().toStdString(), "Y");
    EXPECT_STREQ(view->directionMenu->Label(), "Direction");

    menu->FindItem("Z")->Action()->trigger();
    kit::DrainMessages();
    EXPECT_EQ(pigment()->direction, 'z');
    EXPECT_STREQ(app->Session()->UndoName(), "Direction");
    // Every later write keeps it.
    Type(view->omegaSlider, "0.75");
    EXPECT_EQ(pigment()->direction, 'z');
}

TEST_F(ColorMappedViewTest, ExtraControlsOfQuiltedMandelAndSpiral)
{
    pigment()->mandelIterations = 2000;  // more than the row takes
    MandelPanel *mandel = Host(new MandelPanel(kFrame, app->Session(), app->colorMapWindow));
    Type(mandel->phaseSlider, "0.5");
    EXPECT_EQ(pigment()->mandelIterations, 2000);
    Type(mandel->iterationsSlider, "500");  // beyond the track, which ends at 256
    EXPECT_EQ(pigment()->mandelIterations, 500);
    Type(mandel->iterationsSlider, "1001");
    EXPECT_EQ(pigment()->mandelIterations, 500);
    EXPECT_EQ(mandel->iterationsSlider->NumberField()->text().toStdString(), "500");

    QuiltedPanel *quilted = Host(new QuiltedPanel(kFrame, app->Session(), app->colorMapWindow));
    Type(quilted->control0Slider, "0.5");
    EXPECT_EQ(pigment()->control0, 0.5f);
    EXPECT_EQ(pigment()->control1, 1.0f);
    // The other kinds' values stay as they were.
    EXPECT_EQ(pigment()->mandelIterations, 500);

    SpiralPanel *spiral = Host(new SpiralPanel(kFrame, PIGMENT_SPIRAL1, "spiral1", app->Session(), app->colorMapWindow));
    Type(spiral->armsSlider, "12");
    EXPECT_EQ(pigment()->numberOfArms, 12);
}

TEST_F(ColorMappedViewTest, StripShowsTheMapWithFilterOrTransmitAsAlpha)
{
    const ColorMap map = MakeMap({{Color(1, 0.5f, 0, 0.2f, 0.6f), 0}, {Color(0, 0, 1, 0.7f, 0.1f), 1}});
    pigment()->SetColorMap(&map);
    ColorMapPanel *view = Host(new ColorMapPanel(kFrame, PIGMENT_BOZO, "bozo", app->Session(), app->colorMapWindow));
    const std::vector<GradientStop> &stops = view->gradientView->Stops();
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].color, (kit::RgbColor{255, 127, 0, 102}));  // 255 - 153
    EXPECT_EQ(stops[1].color, (kit::RgbColor{0, 0, 255, 77}));      // 255 - 178
    EXPECT_EQ(stops[1].pos, 1.0f);
}

TEST_F(ColorMappedViewTest, TheStripOpensTheEditorOnTheCurrentTextureAndFollowsItsSteps)
{
    const ColorMap map = MakeMap({{Color(1, 0, 0), 0}, {Color(0, 0, 1), 1}});
    pigment()->SetColorMap(&map);
    ColorMapPanel *marble = Host(new ColorMapPanel(kFrame, PIGMENT_MARBLE, "marble", app->Session(), app->colorMapWindow));
    SpiralPanel *spiral = Host(new SpiralPanel(kFrame, PIGMENT_SPIRAL1, "spiral1", app->Session(), app->colorMapWindow));

    Click(marble->gradientView);
    EXPECT_FALSE(editor->IsHidden());
    Press(editor->reverseButton);
    EXPECT_TRUE(SameColor(Cell(0)->GetPovColor(), Color(0, 0, 1)));
    EXPECT_TRUE(SameColor(pigment()->colorMap->cells[0].color, Color(0, 0, 1)));
    for (ColorMapPanel *view : {marble, static_cast<ColorMapPanel *>(spiral)})
        EXPECT_EQ(view->gradientView->Stops()[0].color, (kit::RgbColor{0, 0, 255, 255}));

    // Opened again from another strip, it loads the same map.
    Click(spiral->gradientView);
    EXPECT_TRUE(SameColor(Cell(0)->GetPovColor(), Color(0, 0, 1)));
    Press(editor->okButton);

    // Without a texture the strip opens nothing.
    app->Session()->Select(nullptr);
    Click(marble->gradientView);
    EXPECT_TRUE(editor->IsHidden());
}

}  // namespace
