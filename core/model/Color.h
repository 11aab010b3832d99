#pragma once
// A POV-Ray color: red, green, blue, filter and transmit, nominally 0..1 and
// never clamped. A plain value, passed and returned by copy.

#include <cstdint>
#include <string>

#include "kit/Message.h"

class Color {
public:
    static constexpr uint32_t kArchiveCode = 7;

    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float filter = 0.0f;
    float transmit = 0.0f;

    Color() = default;
    Color(float red, float green, float blue, float filter = 0.0f, float transmit = 0.0f);

    // "color rgb <r, g, b>" (or rgbf, rgbt, rgbft when filter or transmit is
    // non-zero), after `indent` TABs and without a line end.
    std::string Text(signed char indent) const;

    kit::Message Flatten() const;
    // 0, or -1 (and nothing changed) when the message is not a color.
    int32_t Unflatten(const kit::Message *message);
};
