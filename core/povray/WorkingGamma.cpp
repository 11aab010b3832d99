/*
 * Converts colour components between a scene's gamma and linear light, and writes that gamma as
 * POV-Ray text.
 */
#include "povray/WorkingGamma.h"

#include <cmath>
#include <cstdio>

WorkingGamma WorkingGamma::FromSetting(const std::string &text)
{
    return text == "srgb" ? Srgb() : WorkingGamma();
}

std::string WorkingGamma::Text() const
{
    if (srgb)
        return "srgb";
    char text[32];
    snprintf(text, sizeof text, "%.6g", power);
    std::string result = text;
    // A power of 1 prints as "1" and becomes "1.0"; "2.2" or a number with an exponent stays as it
    // is.
    if (result.find_first_of(".e") == std::string::npos)
        result += ".0";
    return result;
}

// Negative components (a colour darkened below black) keep their sign, as
// the curves are meant for magnitudes.
double WorkingGamma::ToLinear(double c) const
{
    // A negative base with a fractional power would give NaN. With a power of 2, -0.5 becomes 0.25
    // and then -0.25.
    const double a = std::fabs(c);
    const double linear = srgb ? (a <= 0.04045 ? a / 12.92 : std::pow((a + 0.055) / 1.055, 2.4)) : std::pow(a, power);
    return std::copysign(linear, c);
}

double WorkingGamma::FromLinear(double l) const
{
    const double a = std::fabs(l);
    const double c = srgb ? (a <= 0.0031308 ? a * 12.92 : 1.055 * std::pow(a, 1 / 2.4) - 0.055)
                          : std::pow(a, 1 / power);
    return std::copysign(c, l);
}
