#pragma once
// One entry of a color map: a position along the pattern and its color.

#include <cstdint>
#include <string>

#include "kit/Message.h"
#include "model/Color.h"

class ColorMapCell {
public:
    static constexpr uint32_t kArchiveCode = 9;

    float pos = 0.0f;  // nominally 0..1, not enforced
    Color color;

    ColorMapCell() = default;
    ColorMapCell(Color color, float pos);

    // "[ pos color ...]\n" after `indent` TABs.
    std::string Text(signed char indent) const;

    kit::Message Flatten() const;
    int32_t Unflatten(const kit::Message *message);
};
