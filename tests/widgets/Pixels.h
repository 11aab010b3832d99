#pragma once
// Reading what a view drew: render it offscreen and look at single pixels.

#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>

#include "kit/Colors.h"

inline QImage Render(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The alpha pattern's colour at a pixel of the view: black squares at the
// top left of each 8 by 8 tile.
inline bool CheckerIsBlack(int x, int y)
{
    return (x % 8 < 4) == (y % 8 < 4);
}

// `color` laid over `under` with the colour's alpha as weight.
inline kit::RgbColor Blend(kit::RgbColor color, kit::RgbColor under)
{
    auto mix = [&](int c, int u) { return uint8_t((c * color.alpha + u * (255 - color.alpha) + 127) / 255); };
    return kit::RgbColor{mix(color.red, under.red), mix(color.green, under.green), mix(color.blue, under.blue), 255};
}

inline kit::RgbColor Checker(int x, int y)
{
    return CheckerIsBlack(x, y) ? kit::RgbColor{0, 0, 0, 255} : kit::RgbColor{255, 255, 255, 255};
}

// Channels may differ by one from the rounding of the blend.
inline ::testing::AssertionResult PixelIs(const QImage &image, int x, int y, kit::RgbColor expected,
                                          int tolerance = 1)
{
    const QRgb p = image.pixel(x, y);
    if (std::abs(qRed(p) - expected.red) <= tolerance && std::abs(qGreen(p) - expected.green) <= tolerance &&
        std::abs(qBlue(p) - expected.blue) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << qRed(p) << ", " << qGreen(p)
                                         << ", " << qBlue(p) << "), expected (" << int(expected.red) << ", "
                                         << int(expected.green) << ", " << int(expected.blue) << ")";
}
