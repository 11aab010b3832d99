#pragma once
// The working gamma of a scene, `global_settings { assumed_gamma ... }`: how
// POV-Ray reads the numbers of a colour. POV-Ray 3.7's own scenes use 1.0,
// where `rgb 0.5` is half the light of white (a pixel of 188); under srgb
// the numbers are the screen's values (a pixel of 128), as an image editor's
// colour picker shows them. Kelvane renders with the one the user's scenes
// use, so that a texture looks the same in the editor and in the scene.

#include <string>

struct WorkingGamma {
    bool srgb = false;
    double power = 1.0;  // when not srgb

    static WorkingGamma Srgb() { return {true, 1.0}; }
    static WorkingGamma Power(double power) { return {false, power}; }

    // The gamma a setting's text names: "srgb", else 1.0.
    static WorkingGamma FromSetting(const std::string &text);
    // "srgb", "1.0", "2.2": as POV-Ray's assumed_gamma takes it.
    std::string Text() const;
    std::string GlobalSettings() const { return "global_settings { assumed_gamma " + Text() + " }\n"; }

    // A colour component of this gamma as light, and back. Filter and
    // transmit are no colour components: POV-Ray leaves them alone.
    double ToLinear(double component) const;
    double FromLinear(double linear) const;

    bool operator==(const WorkingGamma &other) const
    {
        return srgb == other.srgb && (srgb || power == other.power);
    }
    bool operator!=(const WorkingGamma &other) const { return !(*this == other); }
};
