#pragma once
// Colours as the program writes them (8-bit channels) and the few system
// colours the interface is drawn with.

#include <cstdint>

class QColor;

namespace kit {

struct RgbColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;

    bool operator==(const RgbColor &o) const {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    bool operator!=(const RgbColor &o) const { return !(*this == o); }
};

// Tints for TintColor: below 1 lightens towards white, above 1 darkens
// towards black.
constexpr float kLightenMaxTint = 0.0f;
constexpr float kLighten2Tint = 0.385f;
constexpr float kLighten1Tint = 0.590f;
constexpr float kNoTint = 1.0f;
constexpr float kDarken1Tint = 1.147f;
constexpr float kDarken2Tint = 1.295f;
constexpr float kDarken3Tint = 1.407f;
constexpr float kDarken4Tint = 1.555f;
constexpr float kDarkenMaxTint = 2.0f;

RgbColor PanelBackgroundColor();          // (216, 216, 216)
RgbColor MenuSelectionBackgroundColor();
RgbColor TintColor(RgbColor color, float tint);  // keeps alpha

QColor ToQColor(RgbColor color);
RgbColor FromQColor(const QColor &color);

}  // namespace kit
