#pragma once
// A colour of the model as the views draw it. POV-Ray takes channels beyond
// 0..1 (a light of 1.5, a negative one): a view can only show them clamped,
// and never wraps them; the model keeps the value.

#include <cstdint>

#include "kit/Colors.h"
#include "model/Color.h"

// `value` clamped to 0..1, scaled to 0..255 and truncated; what is no number
// is 0.
uint8_t DisplayChannel(float value);
// The channels so, and the opacity that the larger of filter and transmit
// leaves.
kit::RgbColor DisplayColor(const Color &color);
