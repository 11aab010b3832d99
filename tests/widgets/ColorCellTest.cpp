/*
 * Checks colour cells in a real window: how a colour of five floats becomes 8-bit values, how a
 * cell is drawn in each state, and what clicks do to it. Every test gets a new window with three
 * cells, none of them in use or on, whose actions append to one shared list. Drawing is checked
 * pixel by pixel on the first cell, so the coordinates depend on its size of 11 by 17: a frame two
 * pixels wide with the colour at 2 to 8 across and 2 to 14 down. Clicks are sent through Qt and
 * the messages drained before anything is compared.
 */
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "Pixels.h"
#include "widgets/ColorCell.h"
#include "kit/Window.h"

namespace {

Color MakeColor(float red, float green, float blue, float filter, float transmit)
{
    Color color;
    color.red = red;
    color.green = green;
    color.blue = blue;
    color.filter = filter;
    color.transmit = transmit;
    return color;
}

class ColorCellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<kit::Window>(kit::Rect(100, 100, 200, 200), "Cells", kit::kTitledWindow);
        for (int i = 0; i < 3; i++) {
            // The frames include both ends, so 10 to 20 is 11 pixels; with steps of 13 the cells
            // stand two pixels apart. Changing the size breaks the pixel coordinates used below.
            cells[i] = new ColorCell(kit::Rect(10 + 13 * i, 10, 20 + 13 * i, 26));  // 11 by 17
            // i is captured by value because the action runs long after the loop has ended.
            cells[i]->SetAction([this, i] { chosen.push_back(cells[i]); });
            window->AddChild(cells[i]);
        }
        window->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void Click(ColorCell *cell, Qt::MouseButton button)
    {
        QTest::mouseClick(cell, button, {}, QPoint(5, 8));
        kit::DrainMessages();
    }

    std::vector<ColorCell *> chosen;  // the cells whose action ran, in order
    std::unique_ptr<kit::Window> window;
    ColorCell *cells[3];
};

TEST_F(ColorCellTest, ColorConversion)
{
    struct Case {
        Color color;
        kit::RgbColor rgb;
    };
    // Channels are scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 127. Filter and
    // transmit touch the alpha alone, so a fully transparent cell keeps its colour values. NaN
    // becomes 0.
    const Case cases[] = {
        {MakeColor(1, 0.5f, 0, 0, 0), {255, 127, 0, 255}},
        {MakeColor(0, 0, 0, 0.2f, 0.6f), {0, 0, 0, 102}},  // 255 - 153, the larger of the two
        {MakeColor(0, 0, 0, 1, 0), {0, 0, 0, 0}},
        {MakeColor(1.5f, -0.5f, 2, 0, 0), {255, 0, 255, 255}},  // clamped, never wrapped
        {MakeColor(1e30f, NAN, 0, 0, 1.5f), {255, 0, 0, 0}},    // no undefined conversions
    };
    for (const Case &c : cases) {
        cells[0]->SetPovColor(c.color);
        EXPECT_EQ(cells[0]->GetColor(), c.rgb);
        // Giving a cell a colour also puts it in use.
        EXPECT_TRUE(cells[0]->used);
    }
    // The model's colour comes back as given, not through 8 bits.
    cells[1]->SetPovColor(MakeColor(0.123456f, 0.5f, 0.999f, 0.01f, 0.3f));
    const Color back = cells[1]->GetPovColor();
    EXPECT_EQ(back.red, 0.123456f);
    EXPECT_EQ(back.blue, 0.999f);
    EXPECT_EQ(back.filter, 0.01f);
    EXPECT_EQ(back.transmit, 0.3f);
}

TEST_F(ColorCellTest, NewCellIsSunkenAndCrossedOut)
{
    ColorCell *cell = cells[0];
    EXPECT_FALSE(cell->used);
    EXPECT_EQ(cell->GetColor(), (kit::RgbColor{0, 0, 0, 255}));
    const kit::RgbColor view = cell->ViewColor();
    const QImage image = Render(cell);
    ASSERT_EQ(image.size(), QSize(11, 17));
    // The centre of 11 by 17. An unused cell shows the view's colour with crossing lines over it,
    // not its black.
    EXPECT_TRUE(PixelIs(image, 5, 8, kit::TintColor(view, kit::kDarken1Tint), 0));  // where the lines cross
    EXPECT_TRUE(PixelIs(image, 3, 8, view, 0));                                     // beside them: no colour
    EXPECT_TRUE(PixelIs(image, 0, 0, kit::TintColor(view, kit::kDarken2Tint), 0));
    EXPECT_TRUE(PixelIs(image, 10, 16, kit::TintColor(view, kit::kDarken2Tint), 0));
    // Dark at the top and light at the bottom of the inner frame makes the cell look sunken.
    EXPECT_TRUE(PixelIs(image, 5, 1, kit::TintColor(view, kit::kDarken1Tint), 0));
    EXPECT_TRUE(PixelIs(image, 5, 15, kit::TintColor(view, kit::kLighten1Tint), 0));
}

TEST_F(ColorCellTest, CellsInUseAreRaisedAndTheOneOnIsRed)
{
    // In use, the frame is tinted from the panel's colour and no longer from the cell's view
    // colour. Light at the top and left, dark at the bottom and right, makes it look raised.
    const kit::RgbColor panel = kit::PanelBackgroundColor();
    const kit::RgbColor red{255, 0, 0, 255};
    ColorCell *cell = cells[0];
    cell->SetPovColor(MakeColor(1, 0.5f, 0, 0, 0));
    QImage image = Render(cell);
    for (int y = 2; y < 15; y++)
        for (int x = 2; x < 9; x++)
            ASSERT_TRUE(PixelIs(image, x, y, kit::RgbColor{255, 127, 0, 255}, 0)) << x << "," << y;
    EXPECT_TRUE(PixelIs(image, 5, 1, kit::TintColor(panel, kit::kLighten2Tint), 0));
    EXPECT_TRUE(PixelIs(image, 1, 8, kit::TintColor(panel, kit::kLighten2Tint), 0));
    EXPECT_TRUE(PixelIs(image, 5, 15, kit::TintColor(panel, kit::kDarken2Tint), 0));
    EXPECT_TRUE(PixelIs(image, 9, 8, kit::TintColor(panel, kit::kDarken2Tint), 0));

    // Switching the cell on turns the shading round and takes red as its base.
    cell->SetValue(kit::kControlOn);
    image = Render(cell);
    EXPECT_TRUE(PixelIs(image, 5, 1, kit::TintColor(red, kit::kDarken2Tint), 0));
    EXPECT_TRUE(PixelIs(image, 5, 15, kit::TintColor(red, kit::kLighten2Tint), 0));
}

TEST_F(ColorCellTest, TranslucentColorShowsTheCheckerboard)
{
    ColorCell *cell = cells[0];
    cell->SetPovColor(MakeColor(0, 0, 1, 0.2f, 0.6f));
    const kit::RgbColor rgb = cell->GetColor();
    ASSERT_EQ(rgb.alpha, 102);
    const QImage image = Render(cell);
    for (int y = 2; y < 15; y++)
        for (int x = 2; x < 9; x++)
            ASSERT_TRUE(PixelIs(image, x, y, Blend(rgb, Checker(x, y)))) << x << "," << y;
    // Guards the loop above: the two points lie on different squares, so the pattern must really
    // show through.
    EXPECT_NE(image.pixel(2, 2), image.pixel(5, 2));
}

TEST_F(ColorCellTest, ClickSelectsWithinTheGroup)
{
    Click(cells[1], Qt::LeftButton);
    EXPECT_EQ(cells[1]->Value(), kit::kControlOn);
    EXPECT_EQ(chosen, (std::vector<ColorCell *>{cells[1]}));

    Click(cells[2], Qt::LeftButton);
    EXPECT_EQ(cells[1]->Value(), kit::kControlOff);
    EXPECT_EQ(cells[2]->Value(), kit::kControlOn);
    EXPECT_FALSE(cells[2]->used);  // a primary click leaves the use alone
}

TEST_F(ColorCellTest, SecondaryClickFlipsUseAndSelects)
{
    ColorCell *cell = cells[0];
    // Puts the cell in use first, so the first secondary click takes it out and the second brings
    // it back. The cell stays on both times: the click flips the use, not the selection.
    cell->SetPovColor(MakeColor(1, 1, 1, 0, 0));
    Click(cell, Qt::RightButton);
    EXPECT_FALSE(cell->used);
    EXPECT_EQ(cell->Value(), kit::kControlOn);
    EXPECT_EQ(chosen, (std::vector<ColorCell *>{cell}));

    Click(cell, Qt::RightButton);
    EXPECT_TRUE(cell->used);
    EXPECT_EQ(cell->Value(), kit::kControlOn);
}

}  // namespace
