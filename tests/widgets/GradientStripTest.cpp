/*
 * Checks a gradient strip in three ways: the colour it computes for a pixel column, the pixels it
 * paints, and what it reports when clicked, dragged or driven by keys. The fixture shows a fresh
 * plain strip in a window before each test, and the last test adds an editable one beside it.
 * Where a colour is translucent, the computed colour is blended over the checkerboard to get the
 * expected pixel, so drawing and lookup are held to the same result.
 */
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "Pixels.h"
#include "widgets/GradientStrip.h"
#include "kit/Window.h"

namespace {

const kit::RgbColor kBlack{0, 0, 0, 255};
const kit::RgbColor kRed{255, 0, 0, 255};
const kit::RgbColor kGreen{0, 255, 0, 255};
const kit::RgbColor kBlue{0, 0, 255, 255};
const kit::RgbColor kWhite{255, 255, 255, 255};

class GradientPreViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<kit::Window>(kit::Rect(100, 100, 300, 200), "Strip", kit::kTitledWindow);
        // With 101 columns, column x stands for position x / 100; the expected colours below
        // depend on this width.
        strip = new GradientStrip(kit::Rect(10, 10, 110, 25));  // 101 by 16 pixels
        window->AddChild(strip);
        window->Show();
    }

    void Set(std::initializer_list<GradientStop> stops) { strip->SetStops(stops); }

    std::unique_ptr<kit::Window> window;
    GradientStrip *strip;
};

TEST_F(GradientPreViewTest, BlackInsideASunkenFrame)
{
    Set({{kBlack, 0}, {kBlack, 1}});
    const QImage image = Render(strip);
    ASSERT_EQ(image.size(), QSize(101, 16));
    for (int x = 1; x < 100; x++)
        ASSERT_TRUE(PixelIs(image, x, 7, kBlack, 0)) << x;
    // The frame is tinted from the panel's background, not from the gradient, with dark at the top
    // and left to look sunken.
    const kit::RgbColor panel = kit::PanelBackgroundColor();
    const kit::RgbColor dark = kit::TintColor(panel, kit::kDarken2Tint);
    const kit::RgbColor light = kit::TintColor(panel, kit::kLighten2Tint);
    EXPECT_TRUE(PixelIs(image, 50, 0, dark, 0));
    EXPECT_TRUE(PixelIs(image, 0, 7, dark, 0));
    EXPECT_TRUE(PixelIs(image, 50, 15, light, 0));
    EXPECT_TRUE(PixelIs(image, 100, 7, light, 0));
}

TEST_F(GradientPreViewTest, InterpolatesInPixelColumns)
{
    Set({{kRed, 0}, {kBlue, 1}});
    EXPECT_EQ(strip->GetColorAt(0), kRed);
    // Halfway is 127.5 in both channels, and the fraction is dropped, not rounded up.
    EXPECT_EQ(strip->GetColorAt(50), (kit::RgbColor{127, 0, 127, 255}));
    EXPECT_EQ(strip->GetColorAt(100), kBlue);
    const QImage image = Render(strip);
    EXPECT_TRUE(PixelIs(image, 50, 7, kit::RgbColor{127, 0, 127, 255}, 0));
    EXPECT_TRUE(PixelIs(image, 1, 7, strip->GetColorAt(1), 0));
}

TEST_F(GradientPreViewTest, AlphaFadesIntoTheCheckerboard)
{
    Set({{kWhite, 0}, {kit::RgbColor{255, 255, 255, 0}, 1}});
    // A quarter of the alpha is left at column 75: 63.75, cut to 63.
    EXPECT_EQ(strip->GetColorAt(75).alpha, 63);
    const QImage image = Render(strip);
    for (int x = 1; x < 100; x++)
        for (int y = 1; y < 15; y++)
            ASSERT_TRUE(PixelIs(image, x, y, Blend(strip->GetColorAt(x), Checker(x, y)))) << x << "," << y;
    // Nearly bare squares at the right end.
    EXPECT_LT(qRed(image.pixel(97, 1)), 20);
}

TEST_F(GradientPreViewTest, EndColorsCarryOn)
{
    // No stops have been set yet: the strip is fully transparent and shows the bare checkerboard,
    // black at (2, 2) and white at (6, 2).
    EXPECT_EQ(strip->GetColorAt(50), (kit::RgbColor{0, 0, 0, 0}));
    QImage image = Render(strip);
    EXPECT_TRUE(PixelIs(image, 2, 2, Checker(2, 2), 0));
    EXPECT_TRUE(PixelIs(image, 6, 2, Checker(6, 2), 0));

    Set({{kGreen, 0.5f}});  // a single stop fills the strip
    EXPECT_EQ(strip->GetColorAt(0), kGreen);
    EXPECT_EQ(strip->GetColorAt(99), kGreen);
    image = Render(strip);
    EXPECT_TRUE(PixelIs(image, 10, 7, kGreen, 0));

    const kit::RgbColor dimRed{100, 0, 0, 200};
    const kit::RgbColor dimBlue{0, 0, 100, 100};
    // Columns 0 to 25 lie at or before the first stop and 75 to 100 at or after the last, so they
    // take the end colours, alpha included. Column 50 is midway between the stops.
    Set({{dimRed, 0.25f}, {dimBlue, 0.75f}});
    EXPECT_EQ(strip->GetColorAt(0), dimRed);
    EXPECT_EQ(strip->GetColorAt(10), dimRed);
    EXPECT_EQ(strip->GetColorAt(50), (kit::RgbColor{50, 0, 50, 150}));
    EXPECT_EQ(strip->GetColorAt(90), dimBlue);
    EXPECT_EQ(strip->GetColorAt(100), dimBlue);

    // Positions that are no numbers are kept but must not break the drawing.
    Set({{dimRed, 0.25f}, {kGreen, NAN}, {dimBlue, 0.75f}});
    EXPECT_EQ(strip->Stops().size(), 3u);
    // Same colour as without the NAN stop: it is passed over in the lookup though Stops() still
    // counts it.
    EXPECT_EQ(strip->GetColorAt(50), (kit::RgbColor{50, 0, 50, 150}));
    Render(strip);
}

// Two stops at one position are a hard edge in the order given, as POV-Ray
// reads them: the first ends what comes before, the second starts what
// follows; the stops are kept as given, out of order too.
TEST_F(GradientPreViewTest, StopsAtOnePositionAreAnEdgeInTheirOrder)
{
    Set({{kBlack, 0}, {kRed, 0.5f}, {kBlue, 0.5f}, {kWhite, 1}});
    // Column 50 is exactly 0.5 and still belongs to the first of the two stops. Column 51 is 2 %
    // of the way from the second one to white, so red is 255 * 0.02 = 5.
    EXPECT_EQ(strip->GetColorAt(50), kRed);
    EXPECT_EQ(strip->GetColorAt(25), (kit::RgbColor{127, 0, 0, 255}));
    EXPECT_EQ(strip->GetColorAt(51).red, 5);
    EXPECT_EQ(strip->GetColorAt(51).blue, 255);
    Set({{kBlack, 0}, {kBlue, 0.5f}, {kRed, 0.5f}, {kWhite, 1}});
    // Column 49 is 98 % of the way from black to blue: 249.9, cut to 249.
    EXPECT_EQ(strip->GetColorAt(49).blue, 249);
    EXPECT_EQ(strip->GetColorAt(51).red, 255);

    Set({{kRed, 0.7f}, {kBlue, 0.2f}, {kRed, 2.0f}});
    ASSERT_EQ(strip->Stops().size(), 3u);
    EXPECT_EQ(strip->Stops()[1].pos, 0.2f);
    EXPECT_EQ(strip->Stops()[2].pos, 2.0f);
    // The first stop in the list counts, not the lowest position: 0.5 is before 0.7, so the colour
    // is red. Sorted stops would give a mix of blue and red here.
    EXPECT_EQ(strip->GetColorAt(50), kRed);  // before the first stop
    Render(strip);
}

TEST_F(GradientPreViewTest, APlainStripIsClickedAnEditableOneEditsItsStops)
{
    int clicks = 0;
    strip->SetAction([&clicks] { ++clicks; });
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(30, 8));
    EXPECT_EQ(clicks, 1);

    // What an editable strip tells its handlers, in order.
    struct Told {
        const char *what;
        // Stays -1 for "wanted", which concerns a position and no existing stop.
        int index;
        float pos;
        uint32_t stroke;
    };
    std::vector<Told> told;
    auto *editable = new GradientStrip(kit::Rect(10, 40, 110, 70), true);
    window->AddChild(editable);
    editable->SetStopHandlers(GradientStrip::StopHandlers{
        [&](int index) { told.push_back({"picked", index, 0, 0}); },
        [&](int index, float pos, uint32_t stroke) { told.push_back({"dragged", index, pos, stroke}); },
        [&](float pos) { told.push_back({"wanted", -1, pos, 0}); },
    });
    editable->SetStops({{kBlack, 0}, {kWhite, 0.5f}, {kRed, 0.5f}, {kBlue, 1}});
    // Away from every marker: a new stop wanted there.
    QTest::mouseClick(editable, Qt::LeftButton, {}, QPoint(25, 10));
    // ASSERT, not EXPECT: the lines after it index into the vector and must not run if the count
    // is wrong.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_STREQ(told[0].what, "wanted");
    EXPECT_FLOAT_EQ(told[0].pos, 0.25f);

    // On two markers at one place the later is taken, then dragged: one
    // stroke from press to release.
    told.clear();
    // One pixel right of the markers at column 50, so a press need not hit a marker exactly.
    QTest::mousePress(editable, Qt::LeftButton, {}, QPoint(51, 25));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_STREQ(told[0].what, "picked");
    EXPECT_EQ(told[0].index, 2);
    EXPECT_EQ(editable->Selected(), 2);
    for (int x : {60, 70})
        QTest::mouseMove(editable, QPoint(x, 25));
    QTest::mouseRelease(editable, Qt::LeftButton, {}, QPoint(70, 25));
    QTest::mouseMove(editable, QPoint(80, 25));  // released: no drag
    ASSERT_EQ(told.size(), 3u);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_STREQ(told[i].what, "dragged");
        EXPECT_EQ(told[i].index, 2);
        EXPECT_NE(told[i].stroke, 0u);
        EXPECT_EQ(told[i].stroke, told[1].stroke);
    }
    // The position follows the pointer itself: column 70 gives 0.7, without subtracting the pixel
    // by which the press missed the marker.
    EXPECT_FLOAT_EQ(told[2].pos, 0.7f);

    // The keys step through the stops, in the map's order.
    const struct {
        Qt::Key key;
        // Starts from stop 2, left selected by the drag. Left at the first stop and Right at the
        // last stay where they are but still report one pick, so each key must yield exactly one
        // entry.
        int index;
    } keys[] = {{Qt::Key_Left, 1}, {Qt::Key_Left, 0}, {Qt::Key_Left, 0}, {Qt::Key_End, 3}, {Qt::Key_Right, 3},
                {Qt::Key_Home, 0}};
    for (const auto &k : keys) {
        told.clear();
        QTest::keyClick(editable, k.key);
        ASSERT_EQ(told.size(), 1u) << k.key;
        EXPECT_STREQ(told[0].what, "picked");
        EXPECT_EQ(told[0].index, k.index) << k.key;
    }
}

}  // namespace
