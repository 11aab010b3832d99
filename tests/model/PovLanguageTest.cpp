// The description of POV-Ray's texture language against the real povray:
// every pattern parses quietly wherever the table says it can stand, and
// every default the table gives renders exactly as leaving the item out.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "model/Normal.h"
#include "model/Pigment.h"
#include "model/PovLanguage.h"
#include "model/PovText.h"
#include "support/PovrayRender.h"
#include "support/TestPaths.h"
#include "support/TinyBmp.h"

namespace {

using testing_support::InParallel;
using testing_support::LogComplains;
using testing_support::RenderPovray;
using testing_support::TempDir;
using testing_support::TinyBmp;
using testing_support::WorstChannelDifference;
using testing_support::WriteFile;

// What a pattern needs written after its keyword before anything else.
const std::map<std::string, std::string> kBare = {
    {"gradient", "x"},       {"mandel", "30"},   {"julia", "<0.35, 0.3>, 30"}, {"magnet", "1 mandel 30"},
    {"spiral1", "3"},        {"spiral2", "3"},   {"tiling", "1"},              {"slope", "y"},
    {"pigment_pattern", "{ bozo color_map { [0 rgb 0] [1 rgb 1] } }"},
};

// The text lands inside an open texture block, so a caller passes a pigment with or without a
// normal or finish, or a whole pattern of textures without its own texture braces. Camera, light
// and sphere are fixed, so two scenes of one case differ by that text alone.
std::string Scene(const std::string &texture)
{
    return "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n"
           "camera { location <0, 0, -3> look_at <0, 0, 0> }\n"
           "light_source { <-3, 4, -5> color rgb <1, 1, 1> }\n"
           "sphere { <0, 0, 0>, 1 texture { " +
           texture + " } scale 0.9 }\n";
}

std::string ValueText(const PovLanguage::Item &item)
{
    const double *v = item.byDefault;
    switch (item.type) {
    case PovLanguage::Value::kVector:
        return "<" + PovText::Number(float(v[0])) + ", " + PovText::Number(float(v[1])) + ", " +
               PovText::Number(float(v[2])) + ">";
    case PovLanguage::Value::kColor:
        return "rgb " + PovText::Number(float(v[0]));
    case PovLanguage::Value::kFlag:
        return "";
    case PovLanguage::Value::kTypeAndFactor:
        return std::to_string(int(v[0])) + ", " + PovText::Number(float(v[1]));
    default:
        return PovText::Number(float(v[0]));
    }
}

// An item whose default can be written out: it has a keyword, a default,
// and a flag only when present by default. A leading value has none: it is
// always written.
bool Writable(const PovLanguage::Item &item)
{
    if (item.Leading() || item.keyword[0] == '\0' || item.byDefault[0] == PovLanguage::kNoDefault ||
        item.type == PovLanguage::Value::kBlock)
        return false;
    // A flag that is off by default cannot be compared: writing its keyword would turn it on, and
    // the two renders would rightly differ.
    return item.type != PovLanguage::Value::kFlag || item.byDefault[0] == 1.0;
}

// One text to check, with an optional second text that must give the same picture. The constructor
// lets push_back take three strings in braces; the results a and b are filled in by RenderCases().
struct Case {
    Case(std::string label, std::string with, std::string without)
        : label(std::move(label)), with(std::move(with)), without(std::move(without))
    {
    }
    std::string label, with, without;  // without: "" when only `with` is rendered
    testing_support::PovrayResult a, b;
};

// Renders first and judges afterwards. Each job writes to its own element and to files named after
// its index, such as case3a and case3b, so jobs do not touch each other's results. The checks then
// run in order on the calling thread, where SCOPED_TRACE can name the case.
void RenderCases(const TempDir &dir, std::vector<Case> *cases)
{
    InParallel(cases->size(), 8, [&](size_t i) {
        Case &c = (*cases)[i];
        const std::string base = dir.File("case" + std::to_string(i));
        c.a = RenderPovray(Scene(c.with), base + "a", 12, {"+L" + dir.Path()});
        if (!c.without.empty())
            c.b = RenderPovray(Scene(c.without), base + "b", 12, {"+L" + dir.Path()});
    });
    for (const Case &c : *cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.a.status, 0) << c.with << c.a.log;
        EXPECT_FALSE(LogComplains(c.a.log)) << c.with << c.a.log;
        if (!c.without.empty()) {
            // No tolerance: a single channel off by one fails the case, so a default that is
            // merely close to POV-Ray's own is caught if it shows in the picture.
            EXPECT_EQ(WorstChannelDifference(c.a.pixels, c.b.pixels), 0) << c.with << "\nagainst\n" << c.without;
        }
    }
}

// Two entries of a pattern of that kind: a list of whole blocks, or a map
// of bodies.
std::string Entries(const PovLanguage::Pattern &pattern, const std::string &kind)
{
    // For pigments the bodies are bare colours, which suit both a color_map and a list of colours.
    // For textures each body is a whole pigment block, because a texture cannot hold a bare
    // colour.
    const std::string bodies[2] = {kind == "normal" ? "bumps 0.5" : kind == "pigment" ? "rgb <1, 0, 0>" : "pigment { rgb <1, 0, 0> }",
                                   kind == "normal" ? "dents 0.5" : kind == "pigment" ? "rgb <0, 0, 1>" : "pigment { rgb <0, 0, 1> }"};
    // A list repeats the two bodies in turn until listLength is reached. With a length of 3,
    // pigments give red, blue, red separated by commas; normals give "normal { bumps 0.5 }, normal
    // { dents 0.5 }, normal { bumps 0.5 }".
    if (pattern.entries == PovLanguage::Entries::kList) {
        std::string list;
        for (int i = 0; i < pattern.listLength; ++i) {
            const std::string &body = bodies[i % 2];
            list += std::string(i > 0 ? ", " : "") + (kind == "pigment" ? body : kind + " { " + body + " }");
        }
        return list;
    }
    // Colours go into a color_map, the other kinds into a map named after them: "normal" gives
    // "normal_map { [0 bumps 0.5] [1 dents 0.5] }".
    const std::string map = kind == "pigment" ? "color_map" : kind + "_map";
    return map + " { [0 " + bodies[0] + "] [1 " + bodies[1] + "] }";
}

// Builds up to four cases for a pattern: as a pigment, as a normal with and without entries, and
// as a texture. The second text stays empty, so RenderCases() checks the exit status and the log
// but compares no pictures.
TEST(PovLanguage, EveryPatternParsesWhereItCanStand)
{
    size_t count = 0;
    const PovLanguage::Pattern *patterns = PovLanguage::Patterns(&count);
    std::vector<Case> cases;
    for (size_t i = 0; i < count; ++i) {
        const PovLanguage::Pattern &p = patterns[i];
        if (p.entries != PovLanguage::Entries::kMap && p.entries != PovLanguage::Entries::kList)
            continue;  // colours, images and average: their own tests
        // This pattern needs an image block before its entries, and kBare has no text for one.
        if (std::string(p.keyword) == "image_pattern")
            continue;
        // The leading blank is part of the value, so it can follow the keyword directly: gradient
        // gives " x", while bozo, which is not in kBare, gives an empty string.
        const std::string bare = kBare.count(p.keyword) ? " " + kBare.at(p.keyword) : "";
        if (p.uses & PovLanguage::kPigment)
            cases.push_back({std::string(p.keyword) + " pigment",
                             std::string("pigment { ") + p.keyword + bare + " " + Entries(p, "pigment") + " }", ""});
        if (p.uses & PovLanguage::kNormal) {
            // The amount comes before a pattern's own values; magnet's is its type.
            const std::string amount = std::string(p.keyword) == "magnet" ? "" : " 0.6";
            // A pattern's own values take the place of the amount here: bozo becomes "normal {
            // bozo 0.6 }" and gradient becomes "normal { gradient x }".
            cases.push_back({std::string(p.keyword) + " normal",
                             std::string("pigment { rgb 1 } normal { ") + p.keyword + (bare.empty() ? amount : bare) + " }",
                             ""});
            cases.push_back({std::string(p.keyword) + " normal entries",
                             std::string("pigment { rgb 1 } normal { ") + p.keyword + bare + " " +
                                 Entries(p, "normal") + " }",
                             ""});
        }
        // No wrapper is added around this text, because Scene() has already opened the texture
        // block that the pattern stands in.
        if (p.uses & PovLanguage::kTexture)
            cases.push_back({std::string(p.keyword) + " texture",
                             std::string(p.keyword) + bare + " " + Entries(p, "texture"), ""});
    }
    RenderCases(TempDir(), &cases);
}

// Each case writes an item at its table value in one scene and leaves it out of the other. A table
// value that differs from POV-Ray's own default shows up as differing pixels, provided the rest of
// the scene lets the item have an effect.
TEST(PovLanguage, DefaultsRenderAsLeavingTheItemOut)
{
    TempDir dir;
    std::vector<Case> cases;
    // Three distinct colours make a shift in the pattern's value visible as a change of hue
    // anywhere along the map.
    const std::string map = " color_map { [0 rgb <1, 0, 0>] [0.5 rgb <0, 1, 0>] [1 rgb <0, 0, 1>] }";
    size_t count = 0;
    const PovLanguage::Pattern *patterns = PovLanguage::Patterns(&count);
    for (size_t i = 0; i < count; ++i) {
        const PovLanguage::Pattern &p = patterns[i];
        const std::string bare = kBare.count(p.keyword) ? " " + kBare.at(p.keyword) : "";
        for (const PovLanguage::Item &item : p.items) {
            // Items of patterns that cannot be pigments are passed over, since the scenes below
            // are built as pigments.
            if (!Writable(item) || !(p.uses & PovLanguage::kPigment))
                continue;
            const std::string head = std::string("pigment { ") + p.keyword + bare + " " + Entries(p, "pigment");
            cases.push_back({std::string(p.keyword) + " " + item.keyword,
                             head + " " + item.keyword + " " + ValueText(item) + " scale 0.3 }", head + " scale 0.3 }"});
        }
    }
    // The modifiers, with a turbulence that the turbulence values change.
    for (const char *pattern : {"bozo", "marble", "crackle"})
        for (const PovLanguage::Item &item : PovLanguage::PatternModifiers()) {
            // For the turbulence item itself the fixed 0.6 must go. Otherwise the case would
            // compare the default against 0.6 instead of against no turbulence.
            const std::string turbulence = std::string(item.keyword) == "turbulence" ? "" : " turbulence 0.6";
            const std::string head = std::string("pigment { ") + pattern + turbulence;
            // Writable() is not asked here, so an entry added to the modifiers needs a default
            // that ValueText() can write and that means the same as leaving it out.
            cases.push_back({std::string(pattern) + " " + item.keyword,
                             head + " " + item.keyword + " " + ValueText(item) + map + " scale 0.3 }",
                             head + map + " scale 0.3 }"});
        }
    // The wave form a pattern has when none is given, and poly_wave's exponent.
    for (const char *keyword : {"bozo", "marble", "wood", "spiral1", "gradient"}) {
        const PovLanguage::Pattern *p = PovLanguage::FindPattern(keyword, PovLanguage::kPigment);
        const std::string head = std::string("pigment { ") + keyword + (kBare.count(keyword) ? " " + kBare.at(keyword) : "");
        cases.push_back({std::string(keyword) + " wave", head + (p->triangleWave ? " triangle_wave" : " ramp_wave") + map + " }",
                         head + map + " }"});
    }
    // Leaving poly_wave out altogether would fall back to the pattern's own wave form, so both
    // scenes keep the keyword and just one of them gives the exponent.
    const PovLanguage::Item *poly = PovLanguage::WaveForms().Find("poly_wave");
    cases.push_back({"poly_wave", "pigment { bozo poly_wave" + map + " }",
                     "pigment { bozo poly_wave " + ValueText(*poly) + map + " }"});
    // Finish items, with a highlight that roughness and phong_size change.
    for (const PovLanguage::Item &item : PovLanguage::FinishItems()) {
        if (!Writable(item))
            continue;
        const std::string keyword = item.keyword;
        // When phong or specular is the item under test, the base is empty: a 0.5 in the scene
        // without the item would be compared with the item's default and fail.
        const std::string base = keyword == "phong" || keyword == "specular" ? "" : "phong 0.5 specular 0.5 ";
        cases.push_back({"finish " + keyword,
                         "pigment { rgb <1, 0.5, 0> } finish { " + base + keyword + " " + ValueText(item) + " }",
                         "pigment { rgb <1, 0.5, 0> } finish { " + base + "}"});
    }
    for (const PovLanguage::Item &item : PovLanguage::NormalItems())
        if (Writable(item))
            cases.push_back({std::string("normal ") + item.keyword,
                             "pigment { rgb 1 } normal { bumps " + std::string(item.keyword) + " " + ValueText(item) +
                                 " scale 0.2 }",
                             "pigment { rgb 1 } normal { bumps scale 0.2 }"});
    // Image items, on an image map and a bump map of a tiny picture.
    ASSERT_TRUE(WriteFile(dir.File("tile.bmp"), TinyBmp()));
    for (const PovLanguage::Item &item : PovLanguage::ImageItems()) {
        if (!Writable(item))
            continue;
        const std::string keyword = item.keyword;
        // These three keywords belong to bump maps, so they are tried in a normal; the remaining
        // image items are tried in an image_map pigment.
        const bool bump = keyword == "use_index" || keyword == "use_color" || keyword == "bump_size";
        // The image block is left open here so that the item can be added inside it. Both texts
        // below close it before the scale, which belongs to the surrounding pigment or normal.
        const std::string head = std::string(bump ? "pigment { rgb 1 } normal { bump_map" : "pigment { image_map") +
                                 " { bmp \"" + dir.File("tile.bmp") + "\"";
        cases.push_back({"image " + keyword, head + " " + keyword + " " + ValueText(item) + " } scale 0.5 }",
                         head + " } scale 0.5 }"});
    }
    RenderCases(dir, &cases);
}

// The model's kinds are the language's, under the same keywords.
TEST(PovLanguage, TheModelsKindsAreInTheTable)
{
    // The loop turns each kind's number into a keyword through pigmentTypeStrings, so a kind added
    // to the model needs both its string and an entry in the language table that allows pigments.
    for (int i = 0; i < kPigmentTypeCount; ++i)
        EXPECT_NE(PovLanguage::FindPattern(pigmentTypeStrings[i], PovLanguage::kPigment), nullptr)
            << pigmentTypeStrings[i];
    for (int i = 0; i < kNormalTypeCount; ++i)
        if (i != NORMAL_NONE) {
            EXPECT_NE(PovLanguage::FindPattern(normalTypeStrings[i], PovLanguage::kNormal), nullptr)
                << normalTypeStrings[i];
        }
    // An alias is the entry it stands for; a pattern is found only where it can stand.
    EXPECT_EQ(PovLanguage::FindPattern("spotted", PovLanguage::kPigment),
              PovLanguage::FindPattern("bozo", PovLanguage::kPigment));
    // The name is known, but it is no pigment, so the lookup must fail on the use alone. The next
    // line finds the same name as a normal.
    EXPECT_EQ(PovLanguage::FindPattern("facets", PovLanguage::kPigment), nullptr);
    EXPECT_NE(PovLanguage::FindPattern("facets", PovLanguage::kNormal), nullptr);
    EXPECT_EQ(PovLanguage::FindPattern("no_such_pattern", PovLanguage::kPigment), nullptr);
}

}  // namespace
