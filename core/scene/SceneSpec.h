#pragma once
// What a declaration says, as POV-Ray would build it: the parts of a texture
// with every transformation in the order given. Kept apart from the model so
// that what the model cannot hold can be told and never approximated.

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using SceneColor = std::array<double, 5>;  // red, green, blue, filter, transmit

struct SceneStep {
    enum Kind { kRotate, kScale, kTranslate };
    Kind kind = kTranslate;
    std::array<double, 3> v{};
    bool textureLevel = false;  // given on the texture, not on the part
};

struct ScenePattern {
    std::string pattern;  // POV-Ray's keyword; "" is a plain color (pigment) or no normal
    SceneColor color{};   // a plain pigment's color
    std::vector<SceneColor> list;  // checker and hexagon colors as given
    std::vector<std::pair<double, SceneColor>> colorMap;
    double amount = 0.5;  // a normal's bump amount
    double turbulence = 0.0, octaves = 6.0, omega = 0.5, lambda = 2.0, frequency = 1.0, phase = 0.0;
    std::array<double, 3> gradient{1.0, 0.0, 0.0};
    double iterations = 25, arms = 0, control0 = 1.0, control1 = 1.0;
    // Image and bump maps.
    std::string imagePath;
    double once = 0, mapType = 0, interpolate = 0, filterAll = 0, transmitAll = 0, bumpSize = 0.5;
    std::vector<SceneStep> steps;
    std::string unsupported;  // the first thing the model cannot hold
};

struct SceneFinish {
    double ambient = 0.1, diffuse = 0.6, brilliance = 1.0, phong = 0.0, phongSize = 40.0, specular = 0.0,
           roughness = 0.05, metallic = 0.0, reflection = 0.0, crand = 0.0;
    std::string unsupported;
};

struct SceneTexture {
    ScenePattern pigment;
    ScenePattern normal;
    SceneFinish finish;
    std::string unsupported;
};
