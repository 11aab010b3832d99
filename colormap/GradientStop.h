#pragma once
// One stop of a gradient strip: an 8-bit colour and its place along the
// strip, 0 at the left edge and 1 at the right.

#include "kit/Colors.h"

class GradientStop {
public:
    GradientStop(kit::RgbColor color, float pos) : color(color), pos(pos) {}

    kit::RgbColor color;
    float pos;
};
