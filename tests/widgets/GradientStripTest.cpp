#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "Pixels.h"
#include "Recorder.h"
#include "colormap/GradientStrip.h"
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
        strip = new GradientStrip(kit::Rect(10, 10, 110, 25));  // 101 by 16 pixels
        window->AddChild(strip);
        window->Show();
    }

    std::vector<float> Positions() const
    {
        std::vector<float> positions;
        for (const GradientStop &cell : strip->Stops())
            positions.push_back(cell.pos);
        return positions;
    }

    std::unique_ptr<kit::Window> window;
    GradientStrip *strip;
};

TEST_F(GradientPreViewTest, NewStripIsBlackInsideASunkenFrame)
{
    EXPECT_EQ(Positions(), (std::vector<float>{0.0f, 1.0f}));
    const QImage image = Render(strip);
    ASSERT_EQ(image.size(), QSize(101, 16));
    for (int x = 1; x < 100; x++)
        ASSERT_TRUE(PixelIs(image, x, 7, kBlack, 0)) << x;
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
    strip->Reset();
    strip->AddColor(kRed, 0);
    strip->AddColor(kBlue, 1);
    EXPECT_EQ(strip->GetColorAt(0), kRed);
    EXPECT_EQ(strip->GetColorAt(50), (kit::RgbColor{127, 0, 127, 255}));
    EXPECT_EQ(strip->GetColorAt(100), kBlue);
    const QImage image = Render(strip);
    EXPECT_TRUE(PixelIs(image, 50, 7, kit::RgbColor{127, 0, 127, 255}, 0));
    EXPECT_TRUE(PixelIs(image, 1, 7, strip->GetColorAt(1), 0));
}

TEST_F(GradientPreViewTest, AlphaFadesIntoTheCheckerboard)
{
    strip->Reset();
    strip->AddColor(kWhite, 0);
    strip->AddColor(kit::RgbColor{255, 255, 255, 0}, 1);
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
    strip->Reset();
    EXPECT_EQ(strip->GetColorAt(50), (kit::RgbColor{0, 0, 0, 0}));
    QImage image = Render(strip);
    EXPECT_TRUE(PixelIs(image, 2, 2, Checker(2, 2), 0));
    EXPECT_TRUE(PixelIs(image, 6, 2, Checker(6, 2), 0));

    strip->AddColor(kGreen, 0.5f);  // a single stop fills the strip
    EXPECT_EQ(strip->GetColorAt(0), kGreen);
    EXPECT_EQ(strip->GetColorAt(99), kGreen);
    image = Render(strip);
    EXPECT_TRUE(PixelIs(image, 10, 7, kGreen, 0));

    const kit::RgbColor dimRed{100, 0, 0, 200};
    const kit::RgbColor dimBlue{0, 0, 100, 100};
    strip->Reset();
    strip->AddColor(dimRed, 0.25f);
    strip->AddColor(dimBlue, 0.75f);
    EXPECT_EQ(strip->GetColorAt(0), dimRed);
    EXPECT_EQ(strip->GetColorAt(10), dimRed);
    EXPECT_EQ(strip->GetColorAt(50), (kit::RgbColor{50, 0, 50, 150}));
    EXPECT_EQ(strip->GetColorAt(90), dimBlue);
    EXPECT_EQ(strip->GetColorAt(100), dimBlue);

    // Positions that are no numbers must not break the drawing.
    strip->AddColor(kGreen, NAN);
    EXPECT_EQ(strip->Stops().size(), 3u);
    EXPECT_EQ(strip->GetColorAt(50), (kit::RgbColor{50, 0, 50, 150}));
    Render(strip);
}

TEST_F(GradientPreViewTest, EqualPositionsAndExactMatching)
{
    const kit::RgbColor older{1, 1, 1, 255};
    const kit::RgbColor newer{2, 2, 2, 255};
    const kit::RgbColor modified{3, 3, 3, 255};
    strip->Reset();
    strip->AddColor(kBlack, 0);
    strip->AddColor(older, 0.5f);
    strip->AddColor(kBlack, 1);
    strip->AddColor(newer, 0.5f);  // goes before the old 0.5 stop
    ASSERT_EQ(Positions(), (std::vector<float>{0, 0.5f, 0.5f, 1}));
    EXPECT_EQ(strip->Stops()[1].color, newer);
    EXPECT_EQ(strip->Stops()[2].color, older);

    strip->ModifyColor(modified, 0.5f);  // the first one only
    EXPECT_EQ(strip->Stops()[1].color, modified);
    EXPECT_EQ(strip->Stops()[2].color, older);

    strip->RemoveColor(0.5f);
    ASSERT_EQ(strip->Stops().size(), 3u);
    EXPECT_EQ(strip->Stops()[1].color, older);

    strip->RemoveColor(0.3f);  // no such stop
    EXPECT_EQ(strip->Stops().size(), 3u);

    // Positions compare exactly: a hair away is another stop.
    const float nearHalf = std::nextafter(0.5f, 1.0f);
    strip->ModifyColor(kRed, nearHalf);
    EXPECT_EQ(Positions(), (std::vector<float>{0, 0.5f, nearHalf, 1}));
    EXPECT_EQ(strip->Stops()[1].color, older);

    strip->AddColor(kRed, 2.0f);  // outside 0..1 is kept as given
    EXPECT_EQ(Positions().back(), 2.0f);
}

TEST_F(GradientPreViewTest, ClickSendsGradientClicked)
{
    Recorder recorder;
    strip->SetTarget(&recorder);
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(30, 8));
    kit::DrainMessages();
    EXPECT_EQ(recorder.codes, (std::vector<uint32_t>{MSG_GRADIENT_CLICKED}));
}

}  // namespace
