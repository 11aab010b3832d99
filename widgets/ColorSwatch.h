#pragma once
// A passive swatch showing one colour with a bevelled edge. A colour that is
// not opaque is split: the left half shows it plain, the right half laid over
// the checkerboard, so the user sees how transparent it is.

#include <cstdint>

#include "kit/Colors.h"
#include "kit/Control.h"

class ColorSwatch : public kit::Control {
public:
    explicit ColorSwatch(kit::Rect frame);

    // Neither redraws: the caller invalidates the swatch.
    void SetColor(kit::RgbColor c);
    void SetColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
    kit::RgbColor GetColor() const { return color; }

    void Draw(QPainter &painter, kit::Rect updateRect) override;

private:
    kit::RgbColor color{0, 0, 0, 255};
};
