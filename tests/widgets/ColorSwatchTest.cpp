/*
 * Renders a colour swatch offscreen and checks its pixels: one flat area for an opaque colour, two
 * parts for a translucent one. The fixture puts a fresh swatch into a shown window before each
 * test. The tests then set a colour, grab an image, compare the inner pixels and leave the
 * outermost ones to a shared bevel check.
 */
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "Pixels.h"
#include "kit/Window.h"
#include "widgets/ColorSwatch.h"

namespace {

class ColorPreViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<kit::Window>(kit::Rect(100, 100, 200, 200), "Swatch", kit::kTitledWindow);
        swatch = new ColorSwatch(kit::Rect(10, 10, 50, 30));  // R = 40, B = 20
        window->AddChild(swatch);
        window->Show();
    }

    // Top and left edges light, bottom and right edges dark.
    void ExpectBevel(const QImage &image, kit::RgbColor color)
    {
        // The edges are tints of the swatch's own colour. PixelIs looks at red, green and blue
        // only, so a translucent colour can be passed as it is.
        kit::RgbColor light = kit::TintColor(color, kit::kLighten2Tint);
        kit::RgbColor dark = kit::TintColor(color, kit::kDarken2Tint);
        EXPECT_TRUE(PixelIs(image, 0, 0, light, 0));
        EXPECT_TRUE(PixelIs(image, 30, 0, light, 0));
        EXPECT_TRUE(PixelIs(image, 0, 20, light, 0));
        // The bottom left corner belongs to the light edge, so the dark one starts at column 1.
        EXPECT_TRUE(PixelIs(image, 1, 20, dark, 0));
        EXPECT_TRUE(PixelIs(image, 30, 20, dark, 0));
        EXPECT_TRUE(PixelIs(image, 40, 1, dark, 0));
        EXPECT_TRUE(PixelIs(image, 40, 20, dark, 0));
    }

    std::unique_ptr<kit::Window> window;
    ColorSwatch *swatch;
};

TEST_F(ColorPreViewTest, StartsOpaqueBlack)
{
    EXPECT_EQ(swatch->GetColor(), (kit::RgbColor{0, 0, 0, 255}));
    swatch->SetColor(1, 2, 3, 4);
    EXPECT_EQ(swatch->GetColor(), (kit::RgbColor{1, 2, 3, 4}));
}

TEST_F(ColorPreViewTest, OpaqueColorFillsEverything)
{
    const kit::RgbColor color{200, 100, 50, 255};
    swatch->SetColor(color);
    const QImage image = Render(swatch);
    ASSERT_EQ(image.size(), QSize(41, 21));
    for (int y = 1; y < 20; y++)
        for (int x = 1; x < 40; x++)
            ASSERT_TRUE(PixelIs(image, x, y, color, 0));
    ExpectBevel(image, color);
}

TEST_F(ColorPreViewTest, TranslucentColorSplitsAtTheMiddle)
{
    // 254 is one step below opaque and must still split.
    for (uint8_t alpha : {0, 128, 254}) {
        SCOPED_TRACE(int(alpha));
        const kit::RgbColor color{255, 0, 0, alpha};
        swatch->SetColor(color);
        const QImage image = Render(swatch);
        // Left part 0..20 plain, right part 21..40 over the checkerboard
        // (aligned to the swatch's origin, not to the part).
        for (int y = 1; y < 20; y++) {
            for (int x = 1; x <= 20; x++)
                ASSERT_TRUE(PixelIs(image, x, y, kit::RgbColor{255, 0, 0, 255}, 0)) << x << "," << y;
            // With alpha 128, pixel (21, 1) lies on a white square (21 % 8 = 5, 1 % 8 = 1) and
            // blends to (255, 127, 127).
            for (int x = 21; x < 40; x++)
                ASSERT_TRUE(PixelIs(image, x, y, Blend(color, Checker(x, y)))) << x << "," << y;
        }
        ExpectBevel(image, color);
    }
}

}  // namespace
