/*
 * Computes lighter and darker shades of a colour and converts between RgbColor and QColor.
 */
#include "kit/Colors.h"

#include <QColor>
#include <algorithm>
#include <cmath>

namespace kit {

RgbColor PanelBackgroundColor() { return RgbColor{216, 216, 216, 255}; }

RgbColor MenuSelectionBackgroundColor() { return TintColor(PanelBackgroundColor(), kDarken2Tint); }

RgbColor TintColor(RgbColor color, float tint)
{
    // Lightening moves each channel towards 255 by (1 - tint) of the way,
    // darkening towards 0 by (tint - 1).
    auto channel = [tint](uint8_t c) {
        // For a channel of 216, tint 0.385 gives 255 - 39 * 0.385, rounded to 240, and tint 1.295
        // gives 216 * 0.705, rounded to 152.
        const float value = tint < 1 ? 255 - (255 - c) * tint : c * (2 - tint);
        // A tint above 2 makes the darkened value negative, which is held at 0.
        return uint8_t(std::clamp(std::lround(value), 0L, 255L));
    };
    return RgbColor{channel(color.red), channel(color.green), channel(color.blue), color.alpha};
}

QColor ToQColor(RgbColor color) { return QColor(color.red, color.green, color.blue, color.alpha); }

RgbColor FromQColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return RgbColor{uint8_t(rgb.red()), uint8_t(rgb.green()), uint8_t(rgb.blue()), uint8_t(rgb.alpha())};
}

}  // namespace kit
