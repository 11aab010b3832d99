#pragma once
// A pigment or a normal as a POV-Ray file builds it, before it is held by
// the model: every value POV-Ray would use, so that what the model cannot
// hold can be told instead of approximated.

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "scene/SceneReasons.h"
#include "scene/SceneTransform.h"

using SceneColor = std::array<double, 5>;  // red, green, blue, filter, transmit

// An item of the language the part has beyond its plain values (a colored
// ambient, a turbulence that differs by axis, a wave form), as the model
// keeps it: its keyword and its values.
struct SceneItem {
    std::string keyword;
    std::vector<double> values;
};

// Sets `keyword` to `values`, or takes it away (`values` null), in `items`.
inline void SetSceneItem(std::vector<SceneItem> *items, const std::string &keyword, const std::vector<double> *values)
{
    for (auto at = items->begin(); at != items->end();)
        at = at->keyword == keyword ? items->erase(at) : at + 1;
    if (values != nullptr)
        items->push_back({keyword, *values});
}

struct SceneEntry;

// A warp as read: the table's keyword (PovLanguage::Warps), its values in
// the model's places for them (Warp::Offset), and the part's transformation
// when it came; what the part is given after it comes after the warp.
struct SceneWarp {
    std::string keyword;
    std::vector<double> values;
    SceneTransform before;
};

struct ScenePattern {
    // POV-Ray's keyword: "" is a plain color (pigment) or no normal;
    // "image_map" and "bump_map" the two image maps.
    std::string pattern;
    SceneColor color{};            // a plain pigment's color
    std::vector<SceneColor> list;  // checker and hexagon colors
    std::vector<std::pair<double, SceneColor>> colorMap;
    double amount = 0.5;  // a normal's bump amount; a bump map's bump_size
    double turbulence = 0.0, octaves = 6.0, omega = 0.5, lambda = 2.0, frequency = 1.0, phase = 0.0;
    std::array<double, 3> gradient{1.0, 0.0, 0.0};
    double iterations = 25.0, arms = 4.0, control0 = 1.0, control1 = 1.0;
    // Image and bump maps.
    std::string imageType, imagePath;  // the path absolute
    bool once = false;
    double mapType = 0.0, interpolate = 0.0, filterAll = 0.0, transmitAll = 0.0;
    std::vector<SceneItem> items;
    // A pigment map or list of pigments, a normal map or list of normals, in
    // file order; the transforms of each are its own (the part's apply to
    // them too, wherever they are written).
    std::vector<SceneEntry> entries;
    std::vector<SceneEntry> source;  // pigment_pattern's pigment, when it is one (its value unused)
    std::vector<std::array<double, 3>> slopeMap;  // [value, <height, slope>]
    // Levels of entries below it, and the parts it is made of, itself
    // included: what bounds nesting, and copies of identifiers.
    int depth = 0;
    size_t parts = 1;
    SceneTransform transform;  // everything applied to it, texture level included
    std::vector<SceneWarp> warps;  // in the order read
    std::string unsupported;   // what the model cannot hold (SceneReasons), or ""

    void Refuse(const std::string &reason) { AddReason(&unsupported, reason); }
    // Counts `part`, an entry or pigment_pattern's pigment, and its reasons.
    void Took(const ScenePattern &part)
    {
        depth = std::max(depth, part.depth + 1);
        parts += part.parts;
        Refuse(part.unsupported);
    }
};

struct SceneEntry {
    double value = 0.0;  // in a map; average's weight; unused in a list
    ScenePattern part;
};
