#pragma once
// One stop of a gradient strip: a colour as drawn (8 bits a channel) and its
// place along the strip, 0 at the left edge and 1 at the right.

#include "kit/Colors.h"

class GradientStop {
public:
    GradientStop(kit::RgbColor color, float pos) : color(color), pos(pos) {}

    kit::RgbColor color;
    float pos;
};
