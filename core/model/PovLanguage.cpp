/*
 * Holds the texture language as constant tables and answers lookups into them. Small item tables
 * come first, the pattern and warp tables point at them through Of, and the static methods at the
 * end hand out views of tables or pointers to rows. The rows are never copied or changed, so such
 * a pointer stays good for the whole run and calls need no order. A caller usually goes from a
 * keyword to a Pattern with FindPattern or FindWarp, then from its items to one Item with Find or
 * FindKey. The ranges are data only: no method here clamps or checks a value against them.
 */
#include "model/PovLanguage.h"

#include <cmath>
#include <iterator>

namespace {

using Value = PovLanguage::Value;
using Item = PovLanguage::Item;
using Entries = PovLanguage::Entries;
using Pattern = PovLanguage::Pattern;

// Infinity on IEEE platforms, so a plain comparison of any finite value with low and high works
// for unbounded items too, without a special case.
constexpr double kInf = HUGE_VAL;
// A finite sentinel, so == recognises it. It has to be tested for before a default is shown or
// written as a number.
constexpr double kNoDefault = PovLanguage::kNoDefault;
// The three Use bits together (1 | 2 | 4 = 7), for patterns that can stand in a pigment, a normal
// or a texture.
constexpr uint8_t kAll = PovLanguage::kPigment | PovLanguage::kNormal | PovLanguage::kTexture;

// The array is taken by reference so that N is deduced from it and the count follows when a row is
// added. The result points into the array without owning it, so only arrays of static storage may
// be passed.
template <size_t N>
constexpr PovLanguage::Items Of(const Item (&items)[N])
{
    return {items, N};
}

// The items of single patterns, in the order POV-Ray takes them.
const Item kAgate[] = {{"agate_turb", Value::kFloat, 0, kInf, 0, 2, {1.0}}};
// To read a row: brick_size accepts 0 and up, its slider runs from 0.5 to 16, and left out it is
// <8, 3, 4.5>. A default with fewer than three numbers is filled with zeros, so mortar holds {0.5,
// 0, 0} and only the first counts.
const Item kBrick[] = {{"brick_size", Value::kVector, 0, kInf, 0.5, 16, {8, 3, 4.5}},
                       {"mortar", Value::kFloat, 0, kInf, 0, 2, {0.5}}};
const Item kCrackle[] = {{"form", Value::kVector, -kInf, kInf, -2, 2, {-1, 1, 0}},
                         {"metric", Value::kFloat, 0, kInf, 1, 4, {2}},
                         {"offset", Value::kFloat, -kInf, kInf, 0, 1, {0}},
                         {"solid", Value::kFlag, 0, 1, 0, 1, {0}}};
const Item kGradient[] = {{"", Value::kVector, -kInf, kInf, -1, 1, {1, 0, 0}, "direction"}};
// The iterations may reach 2^32-1, which a double holds exactly but an int32_t does not, so a
// value must be limited before it is narrowed. For exterior and interior, low and high bound the
// integer type, and the default is the type and then the factor: exterior {1, 1} means type 1,
// factor 1.
const Item kFractal[] = {{"", Value::kInteger, 1, 4294967295.0, 1, 256, {25}, "iterations"},
                         {"exponent", Value::kInteger, 2, 33, 2, 33, {2}},
                         {"exterior", Value::kTypeAndFactor, 0, 8, 0, 8, {1, 1}},
                         {"interior", Value::kTypeAndFactor, 0, 6, 0, 6, {0, 1}}};
// Two rows have the keyword "", so Find("") stops at the complex number and never gets to the
// iterations. FindKey tells them apart by name. Their order here is the order in which they are
// written.
const Item kJulia[] = {{"", Value::kVector2, -kInf, kInf, -2, 2, {0.353, 0.288}, "complex"},
                       {"", Value::kInteger, 1, 4294967295.0, 1, 256, {30}, "iterations"},
                       {"exponent", Value::kInteger, 2, 33, 2, 33, {2}},
                       {"exterior", Value::kTypeAndFactor, 0, 8, 0, 8, {1, 1}},
                       {"interior", Value::kTypeAndFactor, 0, 6, 0, 6, {0, 1}}};
// The Mandelbrot form; "magnet 1 julia <c>, N" is the other, not held.
const Item kMagnet[] = {{"", Value::kInteger, 1, 2, 1, 2, {1}, "type"},
                        {"mandel", Value::kInteger, 1, 4294967295.0, 1, 256, {30}, "iterations"},
                        {"exterior", Value::kTypeAndFactor, 0, 8, 0, 8, {1, 1}},
                        {"interior", Value::kTypeAndFactor, 0, 6, 0, 6, {0, 1}}};
// A keyword has no meaning outside its table: exterior and interior are plain integers here but a
// type and a factor in mandel, and form is an integer here but a vector in crackle. Look such
// words up in the items of the pattern at hand, not across patterns.
const Item kPavement[] = {{"number_of_sides", Value::kInteger, 3, 6, 3, 6, {3}},
                          {"number_of_tiles", Value::kInteger, 1, 6, 1, 6, {1}},
                          {"pattern", Value::kInteger, 1, 35, 1, 35, {1}},
                          {"exterior", Value::kInteger, 0, 2, 0, 2, {0}},
                          {"interior", Value::kInteger, 0, 2, 0, 2, {0}},
                          {"form", Value::kInteger, 0, 3, 0, 3, {0}}};
const Item kQuilted[] = {{"control0", Value::kFloat, -kInf, kInf, -1, 2, {1}},
                         {"control1", Value::kFloat, -kInf, kInf, -1, 2, {1}}};
// Shared by spiral1 and spiral2. Negative arm counts are accepted, though the slider starts at 1.
const Item kSpiral[] = {{"", Value::kInteger, -kInf, kInf, 1, 20, {4}, "arms"}};
const Item kTiling[] = {{"", Value::kInteger, 1, 27, 1, 27, {1}, "tiling"}};
// FindKeyedPattern lets facets through because this table is not empty; without items, a pattern
// that blends nothing is turned down.
const Item kFacets[] = {{"coords", Value::kFloat, 0, kInf, 0, 2, {0}}, {"size", Value::kFloat, 0, kInf, 0, 2, {0.1}}};
// slope { <direction>, low, high }: which slopes run from 0 to 1. An
// altitude after them POV-Ray 3.7 warns of as experimental.
const Item kSlope[] = {{"", Value::kVector, -kInf, kInf, -1, 1, {0, 1, 0}, "direction", true},
                       {"", Value::kFloat, -kInf, kInf, 0, 1, {0}, "low", false, "high"},
                       {"", Value::kFloat, -kInf, kInf, 0, 1, {1}, "high"}};
// The image itself is no item, so this table alone cannot describe the pattern; FindKeyedPattern
// excludes it by name for that reason.
const Item kImagePattern[] = {{"use_alpha", Value::kFlag, 0, 1, 0, 1, {0}}};

// Every pattern of 3.7. Block patterns take a list of `listLength`; the
// others a map. The object pattern needs an object and is not here.
const Pattern kPatterns[] = {
    {"color", "Color", PovLanguage::kPigment, Entries::kNone, 0, {}, false},
    {"image_map", "Image map", PovLanguage::kPigment, Entries::kImage, 0, {}, false},
    {"bump_map", "Bump map", PovLanguage::kNormal, Entries::kImage, 0, {}, false},
    {"agate", "Agate", kAll, Entries::kMap, 0, Of(kAgate), false},
    {"aoi", "Angle of incidence", kAll, Entries::kMap, 0, {}, false},
    {"average", "Average", kAll, Entries::kOwn, 0, {}, false},
    {"boxed", "Boxed", kAll, Entries::kMap, 0, {}, false},
    {"bozo", "Bozo", kAll, Entries::kMap, 0, {}, false},
    {"brick", "Brick", kAll, Entries::kList, 2, Of(kBrick), false},
    {"bumps", "Bumps", kAll, Entries::kMap, 0, {}, false},
    {"cells", "Cells", kAll, Entries::kMap, 0, {}, false},
    {"checker", "Checker", kAll, Entries::kList, 2, {}, false},
    {"crackle", "Crackle", kAll, Entries::kMap, 0, Of(kCrackle), false},
    {"cubic", "Cubic", kAll, Entries::kList, 6, {}, false},
    {"cylindrical", "Cylindrical", kAll, Entries::kMap, 0, {}, false},
    {"dents", "Dents", kAll, Entries::kMap, 0, {}, false},
    {"facets", "Facets", PovLanguage::kNormal, Entries::kNone, 0, Of(kFacets), false},
    {"gradient", "Gradient", kAll, Entries::kMap, 0, Of(kGradient), false},
    {"granite", "Granite", kAll, Entries::kMap, 0, {}, false},
    {"hexagon", "Hexagon", kAll, Entries::kList, 3, {}, false},
    {"image_pattern", "Image pattern", kAll, Entries::kMap, 0, Of(kImagePattern), false},
    {"julia", "Julia", kAll, Entries::kMap, 0, Of(kJulia), false},
    {"leopard", "Leopard", kAll, Entries::kMap, 0, {}, false},
    {"magnet", "Magnet", kAll, Entries::kMap, 0, Of(kMagnet), false},
    {"mandel", "Mandel", kAll, Entries::kMap, 0, Of(kFractal), false},
    {"marble", "Marble", kAll, Entries::kMap, 0, {}, true},
    {"onion", "Onion", kAll, Entries::kMap, 0, {}, false},
    {"pavement", "Pavement", kAll, Entries::kMap, 0, Of(kPavement), false},
    {"pigment_pattern", "Pigment pattern", kAll, Entries::kMap, 0, {}, false},
    {"planar", "Planar", kAll, Entries::kMap, 0, {}, false},
    {"quilted", "Quilted", kAll, Entries::kMap, 0, Of(kQuilted), false},
    {"radial", "Radial", kAll, Entries::kMap, 0, {}, false},
    {"ripples", "Ripples", kAll, Entries::kMap, 0, {}, false},
    {"slope", "Slope", kAll, Entries::kMap, 0, Of(kSlope), false, true},
    {"spherical", "Spherical", kAll, Entries::kMap, 0, {}, false},
    {"spiral1", "Spiral1", kAll, Entries::kMap, 0, Of(kSpiral), true},
    {"spiral2", "Spiral2", kAll, Entries::kMap, 0, Of(kSpiral), true},
    {"square", "Square", kAll, Entries::kList, 4, {}, false},
    {"tiling", "Tiling", kAll, Entries::kMap, 0, Of(kTiling), false},
    {"triangular", "Triangular", kAll, Entries::kList, 6, {}, false},
    {"waves", "Waves", kAll, Entries::kMap, 0, {}, false},
    {"wood", "Wood", kAll, Entries::kMap, 0, {}, true},
    {"wrinkles", "Wrinkles", kAll, Entries::kMap, 0, {}, false},
};

// Words that render exactly as another entry (measured: spotted is bozo; a
// pigment of bumps is not, so it is no alias).
const std::string_view kAliases[][2] = {
    {"spotted", "bozo"},
    {"colour", "color"},
    {"colour_map", "color_map"},
};

// The defaults agree with the starting values of the fields of the same names in Pigment, and
// should be changed together with them. The wave forms are in a table of their own, so
// Find("sine_wave") on this one gives null.
const Item kModifiers[] = {
    {"turbulence", Value::kVector, 0, kInf, 0, 2, {0}},
    {"octaves", Value::kInteger, 1, 10, 1, 10, {6}},
    {"omega", Value::kFloat, -kInf, kInf, 0, 1, {0.5}},
    {"lambda", Value::kFloat, -kInf, kInf, 0, 5, {2}},
    {"frequency", Value::kFloat, -kInf, kInf, -10, 10, {1}},
    {"phase", Value::kFloat, -kInf, kInf, 0, 1, {0}},
    {"noise_generator", Value::kInteger, 1, 3, 1, 3, {2}},
};

// One of them may follow a pattern: without one, triangle_wave for the
// patterns that say so, ramp_wave for the others. poly_wave's default is
// its exponent when it stands alone.
const Item kWaveForms[] = {
    {"ramp_wave", Value::kFlag, 0, 1, 0, 1, {0}},
    {"triangle_wave", Value::kFlag, 0, 1, 0, 1, {0}},
    {"sine_wave", Value::kFlag, 0, 1, 0, 1, {0}},
    {"scallop_wave", Value::kFlag, 0, 1, 0, 1, {0}},
    {"cubic_wave", Value::kFlag, 0, 1, 0, 1, {0}},
    {"poly_wave", Value::kFloat, -kInf, kInf, 0, 5, {1}},
};

// The leading vector has neither keyword nor name, so its key is "". The ranges of octaves, omega
// and lambda repeat those of kModifiers and have to be kept in step by hand.
const Item kTurbulenceWarp[] = {{"", Value::kVector, 0, kInf, 0, 2, {0}},
                                {"octaves", Value::kInteger, 1, 10, 1, 10, {6}},
                                {"omega", Value::kFloat, -kInf, kInf, 0, 1, {0.5}},
                                {"lambda", Value::kFloat, -kInf, kInf, 0, 5, {2}}};
const Item kRepeatWarp[] = {{"", Value::kVector, -kInf, kInf, -2, 2, {0}},
                            {"offset", Value::kVector, -kInf, kInf, -2, 2, {0}},
                            // any axis not 0 flips, however much
                            {"flip", Value::kVector, -kInf, kInf, 0, 1, {0}}};
// Centre and radius both have the key "", so Find and FindKey can only return the centre. The
// radius has to be reached by its position, which makes the order of the first two rows part of
// the contract.
const Item kBlackHoleWarp[] = {{"", Value::kVector, -kInf, kInf, -2, 2, {0}},  // the centre
                               {"", Value::kFloat, 0, kInf, 0, 4, {0}},        // the radius
                               {"strength", Value::kFloat, -kInf, kInf, 0, 4, {1}},
                               {"falloff", Value::kFloat, -kInf, kInf, 0, 8, {2}},
                               {"inverse", Value::kFlag, 0, 1, 0, 1, {0}},
                               {"repeat", Value::kVector, -kInf, kInf, 0, 4, {0}},
                               {"turbulence", Value::kVector, 0, kInf, 0, 2, {0}}};
// Used by both the cylindrical and the spherical warp, so a change here alters the two of them.
const Item kMappingWarp[] = {{"orientation", Value::kVector, -kInf, kInf, -1, 1, {0, 0, 1}},
                             {"dist_exp", Value::kFloat, -kInf, kInf, -2, 2, {0}}};
const Item kToroidalWarp[] = {{"orientation", Value::kVector, -kInf, kInf, -1, 1, {0, 0, 1}},
                              {"dist_exp", Value::kFloat, -kInf, kInf, -2, 2, {0}},
                              {"major_radius", Value::kFloat, -kInf, kInf, 0, 4, {1}}};
// As in the black hole, the second bare value can be reached only by position: the vector is row
// 0, the float row 1.
const Item kPlanarWarp[] = {{"", Value::kVector, -kInf, kInf, -1, 1, {0, 0, 1}},
                            {"", Value::kFloat, -kInf, kInf, -2, 2, {0}}};

// Warps reuse the Pattern struct, with kNone and a list length of 0, since only their keyword,
// menu name and items matter. They need a table of their own because words recur with another
// meaning: cubic is a list of six entries as a pattern but a warp without items here.
const Pattern kWarps[] = {
    {"turbulence", "Turbulence", kAll, Entries::kNone, 0, Of(kTurbulenceWarp), false},
    {"repeat", "Repeat", kAll, Entries::kNone, 0, Of(kRepeatWarp), false},
    {"black_hole", "Black hole", kAll, Entries::kNone, 0, Of(kBlackHoleWarp), false},
    {"cylindrical", "Cylindrical", kAll, Entries::kNone, 0, Of(kMappingWarp), false},
    {"spherical", "Spherical", kAll, Entries::kNone, 0, Of(kMappingWarp), false},
    {"toroidal", "Toroidal", kAll, Entries::kNone, 0, Of(kToroidalWarp), false},
    {"planar", "Planar", kAll, Entries::kNone, 0, Of(kPlanarWarp), false},
    {"cubic", "Cubic", kAll, Entries::kNone, 0, {}, false},
};

// A single default for a colour is its gray, so ambient {0.1} stands for 0.1 in each channel. For
// reflection and irid the row gives only the outer word; their contents are in kReflection and
// kIrid. A flag or block with default 0 is absent unless written.
const Item kFinishItems[] = {
    {"ambient", Value::kColor, 0, kInf, 0, 1, {0.1}},
    {"emission", Value::kColor, 0, kInf, 0, 1, {0}},
    {"diffuse", Value::kFloat, 0, kInf, 0, 1, {0.6}},  // "albedo" before it, a back side value after
    {"brilliance", Value::kFloat, 0, kInf, 0, 10, {1}},
    {"crand", Value::kFloat, 0, 1, 0, 1, {0}},
    {"phong", Value::kFloat, 0, kInf, 0, 1, {0}},
    {"phong_size", Value::kFloat, 0, kInf, 1, 250, {40}},
    {"specular", Value::kFloat, 0, kInf, 0, 1, {0}},
    {"roughness", Value::kFloat, 0, 1, 0.001, 1, {0.05}},
    {"metallic", Value::kFloat, 0, 1, 0, 1, {0}},  // alone: 1
    {"reflection", Value::kReflection, 0, kInf, 0, 1, {0}},
    {"conserve_energy", Value::kFlag, 0, 1, 0, 1, {0}},
    {"irid", Value::kBlock, 0, 1, 0, 1, {0}},  // IridItems
    {"subsurface", Value::kBlock, 0, 1, 0, 1, {0}},
};

// The two bare colours are told apart by position alone, least first. Defaults are local to the
// table as well: falloff is 1 here but 2 in a black hole warp.
const Item kReflection[] = {
    {"", Value::kColor, 0, kInf, 0, 1, {0}},  // the least reflection
    {"", Value::kColor, 0, kInf, 0, 1, {0}},  // the most, when given: the same otherwise
    {"fresnel", Value::kFloat, 0, 1, 0, 1, {0}},  // on (1) or off
    {"falloff", Value::kFloat, -kInf, kInf, 0, 10, {1}},
    {"exponent", Value::kFloat, -kInf, kInf, 0, 2, {1}},
    {"metallic", Value::kFloat, 0, 1, 0, 1, {0}},
};

// Turbulence is a single float here, while the pattern modifier of the same name is a vector.
const Item kIrid[] = {
    {"", Value::kFloat, 0, kInf, 0, 1, {0}},  // the amount
    {"thickness", Value::kFloat, 0, kInf, 0, 1, {0}},
    {"turbulence", Value::kFloat, 0, kInf, 0, 1, {0}},
};

// bump_size also has a row in kImageItems with the same range and default; the two are separate
// data, so an edit to one leaves the other behind.
const Item kNormalItems[] = {
    {"bump_size", Value::kFloat, -kInf, kInf, -5, 5, {0.5}},  // the amount, also written after the pattern
    {"accuracy", Value::kFloat, 0, kInf, 0.001, 0.1, {0.02}},
    {"no_bump_scale", Value::kFlag, 0, 1, 0, 1, {0}},
};

// "filter all" and "transmit all" are single keywords with a space inside: Find("filter") gives
// null. The kNoDefault of interpolate and gamma lies below their low, so clamping it would turn
// "left out" into a real setting, 2 or 1.
const Item kImageItems[] = {
    {"map_type", Value::kInteger, 0, 7, 0, 7, {0}},
    {"once", Value::kFlag, 0, 1, 0, 1, {0}},
    {"interpolate", Value::kInteger, 2, 4, 2, 4, {kNoDefault}},  // 2 or 4; none when left out
    {"filter all", Value::kFloat, -kInf, kInf, 0, 1, {0}},
    {"transmit all", Value::kFloat, -kInf, kInf, 0, 1, {0}},
    // The file's own when left out; below 1 POV-Ray warns of a suspicious value.
    {"gamma", Value::kFloat, 1, kInf, 1, 3, {kNoDefault}},
    {"premultiplied", Value::kFlag, 0, 1, 0, 1, {0}},
    // A bump map's: of a palette image, POV-Ray takes the colour unless told.
    {"use_color", Value::kFlag, 0, 1, 0, 1, {1}},
    {"use_index", Value::kFlag, 0, 1, 0, 1, {0}},
    {"bump_size", Value::kFloat, -kInf, kInf, -5, 5, {0.5}},  // a bump map's amount
};

}  // namespace

// A linear scan that returns the first match, which matters for tables with several bare values.
// An empty Items has a null first and a count of 0, so the loop does not run and the answer is
// null.
const PovLanguage::Item *PovLanguage::Items::Find(std::string_view keyword) const
{
    for (const Item &item : *this)
        if (keyword == item.keyword)
            return &item;
    return nullptr;
}

// Differs from Find only for items with a name. In magnet, Find("mandel") and
// FindKey("iterations") give the same row, while FindKey("mandel") gives null.
const PovLanguage::Item *PovLanguage::Items::FindKey(std::string_view key) const
{
    for (const Item &item : *this)
        if (key == item.Key())
            return &item;
    return nullptr;
}

// `count` is written unconditionally and must not be null. The order of the rows is the menu
// order, so a new pattern belongs at its place in the alphabet after the first three rows.
const PovLanguage::Pattern *PovLanguage::Patterns(size_t *count)
{
    *count = std::size(kPatterns);
    return kPatterns;
}

const PovLanguage::Pattern *PovLanguage::FindPattern(std::string_view keyword, Use use)
{
    // Aliases have to be resolved first, since the table holds only the main words: "spotted"
    // would otherwise match nothing.
    keyword = Canonical(keyword);
    // The keyword decides and the use is checked afterwards, so bump_map asked for as a pigment
    // gives null, just as an unknown word does. This relies on each keyword having one row.
    for (const Pattern &pattern : kPatterns)
        if (keyword == pattern.keyword)
            return (pattern.uses & use) != 0 ? &pattern : nullptr;
    return nullptr;
}

// Lists (checker), images (image_map) and average are turned down because their entries are not
// kMap. Of the patterns that blend nothing, only one with items passes, and only as a normal:
// facets with kNormal is found, color with kPigment is not.
const PovLanguage::Pattern *PovLanguage::FindKeyedPattern(std::string_view keyword, Use use)
{
    // Aliases and the use are settled here, so the tests below see only a pattern that may stand
    // where it was asked for.
    const Pattern *pattern = FindPattern(keyword, use);
    if (pattern == nullptr || (pattern->entries != Entries::kMap && (pattern->entries != Entries::kNone ||
                                                                     use != kNormal || pattern->items.count == 0)))
        return nullptr;
    // These two take a pigment or an image inside them.
    if (std::string_view(pattern->keyword) == "pigment_pattern" || std::string_view(pattern->keyword) == "image_pattern")
        return nullptr;
    return pattern;
}

// Replaces a word at most once, so an alias must point straight at the main word and not at
// another alias. The result need not name a pattern: "colour_map" becomes "color_map", which has
// no row in kPatterns.
std::string_view PovLanguage::Canonical(std::string_view keyword)
{
    for (const auto &alias : kAliases)
        if (keyword == alias[0])
            return alias[1];
    // This is the caller's own view, not a copy, so it lasts only as long as the characters passed
    // in.
    return keyword;
}

PovLanguage::Items PovLanguage::PatternModifiers() { return Of(kModifiers); }
PovLanguage::Items PovLanguage::WaveForms() { return Of(kWaveForms); }

const PovLanguage::Pattern *PovLanguage::Warps(size_t *count)
{
    *count = std::size(kWarps);
    return kWarps;
}

// Unlike FindPattern it resolves no aliases and takes no use: the word must match exactly, and
// every warp is allowed everywhere.
const PovLanguage::Pattern *PovLanguage::FindWarp(std::string_view keyword)
{
    for (const Pattern &warp : kWarps)
        if (keyword == warp.keyword)
            return &warp;
    return nullptr;
}

PovLanguage::Items PovLanguage::FinishItems() { return Of(kFinishItems); }
PovLanguage::Items PovLanguage::NormalItems() { return Of(kNormalItems); }
PovLanguage::Items PovLanguage::ImageItems() { return Of(kImageItems); }
PovLanguage::Items PovLanguage::ReflectionItems() { return Of(kReflection); }
PovLanguage::Items PovLanguage::IridItems() { return Of(kIrid); }
PovLanguage::Items PovLanguage::BlockItems(std::string_view keyword)
{
    // An empty Items can be iterated and searched like any other, so callers need no null check. A
    // new finish block with numeric items needs a branch here besides its row in kFinishItems.
    return keyword == "irid" ? Of(kIrid) : Items{};
}
