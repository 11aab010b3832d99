/*
 * Converts a model colour into the 8-bit one that views paint, with the same clamp for channels
 * and opacity.
 */
#include "widgets/DisplayColor.h"

#include <algorithm>

uint8_t DisplayChannel(float value)
{
    // Negated so that NaN lands here too.
    if (!(value > 0))
        return 0;
    if (value >= 1)
        return 255;
    return uint8_t(double(value) * 255);
}

kit::RgbColor DisplayColor(const Color &color)
{
    const float clear = std::max(color.filter, color.transmit);
    return kit::RgbColor{DisplayChannel(color.red), DisplayChannel(color.green), DisplayChannel(color.blue),
                         uint8_t(255 - DisplayChannel(clear))};
}
