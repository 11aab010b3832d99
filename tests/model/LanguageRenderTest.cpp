// Every pattern the model holds, every pattern modifier and every finish,
// normal and image item it holds: the model's text renders through the real
// povray pixel for pixel as the same texture written by hand. The cases are
// rendered as spheres side by side, sixteen to a picture, so that the whole
// table costs a few runs.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "model/PovText.h"
#include "model/Texture.h"
#include "support/PovrayRender.h"
#include "support/TestPaths.h"
#include "support/TinyBmp.h"

namespace {

using testing_support::InParallel;
using testing_support::LogComplains;
using testing_support::RenderPovray;
using testing_support::TempDir;
using testing_support::WriteFile;

// One sphere of the comparison. The function changes a fresh default Texture, whose text is then
// rendered against the body written by hand. The label names the case when a check fails.
struct Case {
    std::string label;
    std::function<void(Texture &)> make;
    std::string byHand;  // the texture's body
};

// The same two stops that SetPattern adds to a pigment; change both together. The leading space
// lets the text follow a keyword directly.
const char kMap[] = " color_map { [0 rgb <1, 0, 0>] [1 rgb <0, 0, 1>] }";
// The model's default finish, by hand.
const char kFinish[] = " finish { ambient 0.2 }";

// The part of that pattern, by its keyword: a kind of the model's own where
// it has one, else the table's; a pigment with the map above, a normal of
// amount 0.5.
void SetPattern(Texture &t, bool pigment, const std::string &keyword)
{
    if (pigment) {
        // The table kind is set first as the fallback, and the loop replaces it only when the
        // keyword is one of the model's own names. A keyword unknown to the model therefore stays
        // a table pattern.
        t.pigment->type = PIGMENT_TABLE_PATTERN;
        for (int i = 0; i < kPigmentTypeCount; ++i)
            if (keyword == pigmentTypeStrings[i])
                t.pigment->type = PigmentType(i);
        // Only a table pattern needs its keyword stored; for the model's own kinds the type
        // already says it.
        if (t.pigment->type == PIGMENT_TABLE_PATTERN)
            t.pigment->extras.Edit().pattern = keyword;
        t.pigment->colorMap->AddColor(Color(1, 0, 0), 0);
        t.pigment->colorMap->AddColor(Color(0, 0, 1), 1);
    } else {
        t.normal->type = NORMAL_TABLE_PATTERN;
        for (int i = 0; i < kNormalTypeCount; ++i)
            if (keyword == normalTypeStrings[i])
                t.normal->type = NormalType(i);
        if (t.normal->type == NORMAL_TABLE_PATTERN)
            t.normal->extras.Edit().pattern = keyword;
        // The hand-written normals carry the same amount, either as bump_size 0.5 or as a number
        // right after the keyword.
        t.normal->value = 0.5f;
    }
}

PatternItems &Items(Texture &t, bool pigment)
{
    return pigment ? t.pigment->extras.Edit().items : t.normal->extras.Edit().items;
}

// ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper: the test
// is marked failed, but the caller goes on with its next line. An empty list passes a count of 0,
// which is how a flag such as solid is set.
void Set(PatternItems &items, const char *key, std::vector<float> values)
{
    ASSERT_TRUE(items.Set(key, values.data(), uint8_t(values.size()))) << key;
}

// A pattern, with its items as the model holds them and as written by hand
// after the keyword, as a pigment and as a normal.
struct PatternCase {
    // The two flags at the end choose the parts the row is tried on, so a row with both set gives
    // two spheres. The hand text starts with the keyword itself, because some patterns take their
    // values right behind it, as in "julia <0.3, 0.5>, 40".
    const char *keyword;
    std::vector<std::pair<const char *, std::vector<float>>> items;
    const char *byHand;  // the keyword and its items
    bool pigment, normal;
};

// A keyword has separate rows where its two parts hold a value differently. A mandel pigment gets
// 25 iterations without any item, while the mandel normal is given its 40 as an item. Rows without
// items also pin down defaults: an untouched julia pigment must render as "julia <0.353, 0.288>,
// 30".
const PatternCase kPatterns[] = {
    {"agate", {{"agate_turb", {0.4f}}}, "agate agate_turb 0.4", true, true},
    {"aoi", {}, "aoi", true, true},
    {"boxed", {}, "boxed", true, true},
    {"bozo", {}, "bozo", true, true},
    {"bumps", {}, "bumps", true, true},
    {"cells", {}, "cells", true, true},
    {"crackle", {{"form", {1, 0, 0}}, {"metric", {1}}, {"offset", {0.25f}}, {"solid", {}}},
     "crackle form <1, 0, 0> metric 1 offset 0.25 solid", true, true},
    {"cylindrical", {}, "cylindrical", true, true},
    {"dents", {}, "dents", true, true},
    {"facets", {{"coords", {0.5f}}}, "facets coords 0.5", false, true},
    {"gradient", {{"direction", {1, 1, 0}}}, "gradient <1, 1, 0>", true, true},
    {"granite", {}, "granite", true, true},
    {"julia", {{"complex", {0.3f, 0.5f}}, {"iterations", {40}}, {"exponent", {3}}, {"exterior", {2, 0.5f}},
               {"interior", {1, 2}}},
     "julia <0.3, 0.5>, 40 exponent 3 exterior 2, 0.5 interior 1, 2", true, true},
    {"julia", {}, "julia <0.353, 0.288>, 30", true, false},
    {"leopard", {}, "leopard", true, true},
    {"magnet", {{"type", {2}}, {"iterations", {20}}, {"exterior", {2, 0.5f}}}, "magnet 2 mandel 20 exterior 2, 0.5",
     true, true},
    {"mandel", {{"exponent", {3}}, {"interior", {1, 2}}}, "mandel 25 exponent 3 interior 1, 2", true, false},
    {"mandel", {{"iterations", {40}}, {"exponent", {3}}}, "mandel 40 exponent 3", false, true},
    {"marble", {}, "marble", true, true},
    {"onion", {}, "onion", true, true},
    {"pavement", {{"number_of_sides", {4}}, {"number_of_tiles", {3}}, {"pattern", {2}}, {"exterior", {1}},
                  {"interior", {1}}, {"form", {2}}},
     "pavement number_of_sides 4 number_of_tiles 3 pattern 2 exterior 1 interior 1 form 2", true, true},
    {"planar", {}, "planar", true, true},
    {"quilted", {{"control0", {0.5f}}, {"control1", {0.25f}}}, "quilted control0 0.5 control1 0.25", false, true},
    {"radial", {}, "radial", true, true},
    {"ripples", {}, "ripples", true, true},
    {"slope", {{"direction", {0, 0, 1}}}, "slope <0, 0, 1>", true, true},
    {"slope", {{"direction", {0, 0, 1}}, {"low", {0.25f}}, {"high", {0.75f}}}, "slope { <0, 0, 1>, 0.25, 0.75 }",
     true, true},
    // A range of no width POV-Ray ignores, with a warning: the model writes none.
    {"slope", {{"direction", {0, 0, 1}}, {"low", {0.5f}}, {"high", {0.5f}}}, "slope <0, 0, 1>", true, false},
    {"spherical", {}, "spherical", true, true},
    {"spiral1", {}, "spiral1 4", true, false},
    {"spiral2", {{"arms", {6}}}, "spiral2 6", false, true},
    {"tiling", {{"tiling", {7}}}, "tiling 7", true, true},
    {"waves", {}, "waves", true, true},
    {"wood", {}, "wood", true, true},
    {"wrinkles", {}, "wrinkles", true, true},
};

std::vector<Case> PatternCases()
{
    std::vector<Case> cases;
    for (const PatternCase &p : kPatterns)
        for (const bool pigment : {true, false}) {
            if (!(pigment ? p.pigment : p.normal))
                continue;
            // The scale of 0.4 fits more of the pattern on a sphere of radius 0.45, and the
            // function below sets the same scale on the model. A normal gets a plain white
            // pigment, so that only its shading makes the picture.
            const std::string hand = pigment ? std::string("pigment { ") + p.byHand + kMap + " scale 0.4 }" + kFinish
                                             : std::string("pigment { rgb 1 } normal { ") + p.byHand +
                                                   " bump_size 0.5 scale 0.4 }" + kFinish;
            // The function runs after PatternCases has returned, so it captures the row and the
            // flag by value.
            cases.push_back({std::string(p.keyword) + (pigment ? " pigment" : " normal"),
                             [p, pigment](Texture &t) {
                                 SetPattern(t, pigment, p.keyword);
                                 for (const auto &[key, values] : p.items)
                                     Set(Items(t, pigment), key, values);
                                 // A reference, so that the assignment reaches the part inside the
                                 // texture and not a copy.
                                 VectorXYZ &scale = pigment ? t.pigment->scale : t.normal->scale;
                                 scale = VectorXYZ(VECTOR_TEXTURE_SCALE, 0.4f, 0.4f, 0.4f);
                                 if (!pigment)
                                     t.pigment->color1 = Color(1, 1, 1);
                             },
                             hand});
        }
    // The patterns of the model's own with their own fields.
    cases.push_back({"quilted pigment", [](Texture &t) {
                         // Here the two controls come from the pigment's own fields; the quilted
                         // normal in the table gets them as items.
                         SetPattern(t, true, "quilted");
                         t.pigment->control0 = 0.5f;
                         t.pigment->control1 = 0.25f;
                     },
                     std::string("pigment { quilted control0 0.5 control1 0.25") + kMap + " }" + kFinish});
    cases.push_back({"gradient pigment along an axis", [](Texture &t) {
                         SetPattern(t, true, "gradient");
                         // The direction field names a single axis by its letter. The table's
                         // gradient row covers the other way, a vector held as an item.
                         t.pigment->direction = 'z';
                     },
                     std::string("pigment { gradient z") + kMap + " }" + kFinish});
    cases.push_back({"spiral1 pigment arms", [](Texture &t) {
                         SetPattern(t, true, "spiral1");
                         // An untouched spiral1 pigment renders with 4 arms, as the table expects,
                         // so 7 shows that the field reaches the text.
                         t.pigment->numberOfArms = 7;
                     },
                     std::string("pigment { spiral1 7") + kMap + " }" + kFinish});
    cases.push_back({"checker", [](Texture &t) {
                         // The type is set directly because SetPattern would also add a color map,
                         // while checker and hexagon take their colors from the pigment's color
                         // fields.
                         t.pigment->type = PIGMENT_CHECKER;
                         t.pigment->color1 = Color(1, 0, 0);
                         t.pigment->color2 = Color(0, 0, 1);
                     },
                     std::string("pigment { checker rgb <1, 0, 0>, rgb <0, 0, 1> }") + kFinish});
    cases.push_back({"hexagon", [](Texture &t) {
                         t.pigment->type = PIGMENT_HEXAGON;
                         t.pigment->color1 = Color(1, 0, 0);
                         t.pigment->color2 = Color(0, 1, 0);
                         t.pigment->color3 = Color(0, 0, 1);
                         t.pigment->scale = VectorXYZ(VECTOR_PIGMENT_SCALE, 0.3f, 0.3f, 0.3f);
                     },
                     std::string("pigment { hexagon rgb <1, 0, 0>, rgb <0, 1, 0>, rgb <0, 0, 1> scale 0.3 }") + kFinish});
    return cases;
}

// The modifiers and wave forms on a pattern that shows them.
std::vector<Case> ModifierCases()
{
    // Left open on purpose: each case adds the map, its modifier and the closing brace. Only
    // pixels are compared, so the modifiers need not stand in the order in which the model writes
    // them.
    const std::string head = "pigment { bozo turbulence 0.6";
    auto bozo = [](Texture &t) {
        SetPattern(t, true, "bozo");
        t.pigment->turbulence = 0.6f;
    };
    // The cases capture the bozo helper by value, since they are called long after this function
    // has returned.
    std::vector<Case> cases = {
        {"turbulence by axis", [](Texture &t) {
             // Starts from SetPattern and not from the helper, so that the turbulence by axis is
             // the only one set.
             SetPattern(t, true, "bozo");
             Set(Items(t, true), "turbulence", {0.2f, 0.8f, 0.1f});
         },
         std::string("pigment { bozo turbulence <0.2, 0.8, 0.1>") + kMap + " }" + kFinish},
        {"octaves", [bozo](Texture &t) { bozo(t); t.pigment->octaves = 2; }, head + kMap + " octaves 2 }" + kFinish},
        {"omega", [bozo](Texture &t) { bozo(t); t.pigment->omega = 0.8f; }, head + kMap + " omega 0.8 }" + kFinish},
        {"lambda", [bozo](Texture &t) { bozo(t); t.pigment->lambda = 3.5f; }, head + kMap + " lambda 3.5 }" + kFinish},
        {"frequency", [bozo](Texture &t) { bozo(t); t.pigment->frequency = 3; }, head + kMap + " frequency 3 }" + kFinish},
        {"phase", [bozo](Texture &t) { bozo(t); t.pigment->phase = 0.3f; }, head + kMap + " phase 0.3 }" + kFinish},
        {"noise_generator", [bozo](Texture &t) { bozo(t); Set(Items(t, true), "noise_generator", {1}); },
         head + kMap + " noise_generator 1 }" + kFinish},
        {"a normal's modifiers",
         [](Texture &t) {
             SetPattern(t, false, "bumps");
             t.pigment->color1 = Color(1, 1, 1);
             t.normal->turbulence = 0.5f;
             t.normal->octaves = 3;
             t.normal->frequency = 2;
         },
         std::string("pigment { rgb 1 } normal { bumps 0.5 turbulence 0.5 octaves 3 frequency 2 }") + kFinish},
        {"a normal's accuracy and no_bump_scale",
         [](Texture &t) {
             SetPattern(t, false, "marble");
             t.pigment->color1 = Color(1, 1, 1);
             // One item with a value and one flag, on a scaled normal, because no_bump_scale makes
             // a difference only where a scale is applied.
             Set(Items(t, false), "accuracy", {0.2f});
             Set(Items(t, false), "no_bump_scale", {});
             t.normal->scale = VectorXYZ(VECTOR_TEXTURE_SCALE, 0.3f, 0.3f, 0.3f);
         },
         std::string("pigment { rgb 1 } normal { marble 0.5 accuracy 0.2 no_bump_scale scale 0.3 }") + kFinish},
    };
    // The wave forms come from the model's own table, so one added there gets its case here
    // without an edit.
    for (const PovLanguage::Item &wave : PovLanguage::WaveForms()) {
        // Any wave form that is not a plain flag is given an exponent of 2.5, in the model and in
        // the hand text alike.
        const bool exponent = wave.type != PovLanguage::Value::kFlag;
        cases.push_back({wave.keyword,
                         [keyword = std::string(wave.keyword), exponent](Texture &t) {
                             // No direction is set, so the "gradient x" written by hand also
                             // checks the default axis. A frequency of 2 repeats the wave twice
                             // per unit, which brings its shape into view.
                             SetPattern(t, true, "gradient");
                             t.pigment->frequency = 2;
                             if (exponent)
                                 Set(Items(t, true), keyword.c_str(), {2.5f});
                             else
                                 Set(Items(t, true), keyword.c_str(), {});
                         },
                         std::string("pigment { gradient x") + kMap + " frequency 2 " + wave.keyword +
                             (exponent ? " 2.5" : "") + " }" + kFinish});
    }
    return cases;
}

// The finish's items, its fields and those of its list, with a highlight
// and a light where they show.
std::vector<Case> FinishCases()
{
    // The pointer to a member lets a single function below set whichever field the row names.
    struct Field {
        const char *keyword;
        float Finish::*field;
        float value;
    };
    const Field fields[] = {
        {"ambient", &Finish::ambient, 0.4f},     {"diffuse", &Finish::diffuse, 0.9f},
        {"brilliance", &Finish::brilliance, 3},  {"phong", &Finish::phong, 0.8f},
        {"phong_size", &Finish::phongSize, 10},  {"specular", &Finish::specular, 0.7f},
        {"roughness", &Finish::roughness, 0.2f}, {"metallic", &Finish::metallic, 0.5f},
        {"reflection", &Finish::reflection, 0.5f}, {"crand", &Finish::crand, 0.25f},
    };
    std::vector<Case> cases;
    for (const Field &f : fields) {
        const std::string keyword = f.keyword;
        // These three only shape or tint a highlight, so without one their cases would match
        // whatever the model wrote. phong_size needs a phong highlight; roughness and metallic get
        // a specular one.
        const bool highlight = keyword == "phong_size" || keyword == "roughness" || keyword == "metallic";
        std::string finish = " finish {";
        // Ambient is left out of its own case, or it would stand there twice. For roughness the
        // pieces add up to " finish { ambient 0.2 specular 1 roughness 0.200 }". Other fields
        // aren't written by hand, so the values the model writes for them have to match POV-Ray's
        // defaults.
        finish += keyword == "ambient" ? "" : " ambient 0.2";
        finish += highlight ? std::string(keyword == "phong_size" ? " phong 1" : " specular 1") : "";
        finish += " " + keyword + " " + PovText::Number(f.value) + " }";
        cases.push_back({"finish " + keyword,
                         [f, highlight, keyword](Texture &t) {
                             // Orange rather than white, because metallic gives the highlight the
                             // color of the surface, and on white that would not show.
                             t.pigment->color1 = Color(1, 0.5f, 0);
                             if (highlight)
                                 (keyword == "phong_size" ? t.finish->phong : t.finish->specular) = 1;
                             (*t.finish).*f.field = f.value;
                         },
                         "pigment { rgb <1, 0.5, 0> }" + finish});
    }
    cases.push_back({"finish colored ambient and emission",
                     [](Texture &t) {
                         // Five values make a color: red, green, blue, filter, transmit. With the
                         // last two at 0 it is the plain rgb of the hand text.
                         const float gold[5] = {0.3f, 0.2f, 0.05f, 0, 0};
                         t.finish->items.Edit().Add("ambient", gold, 5);
                         t.finish->items.Edit().Add("emission", gold, 5);
                     },
                     "pigment { rgb 0 } finish { ambient rgb <0.3, 0.2, 0.05> emission rgb <0.3, 0.2, 0.05> }"});
    cases.push_back({"finish reflection range and conserve_energy",
                     [](Texture &t) {
                         t.pigment->color1 = Color(0.2f, 0.4f, 0.8f);
                         // Ten values: the darkest color, the brightest color, then fresnel,
                         // falloff, exponent and metallic. Each color is a grey, which the hand
                         // text can write as one number, 0.1 and 0.8.
                         const float range[10] = {0.1f, 0.1f, 0.1f, 0.8f, 0.8f, 0.8f, 1, 2, 1.5f, 0.5f};
                         t.finish->items.Edit().Add("reflection", range, 10);
                         // A flag, so the count is 0 and the array is passed only to fill the
                         // argument.
                         t.finish->items.Edit().Add("conserve_energy", range, 0);
                     },
                     "pigment { rgb <0.2, 0.4, 0.8> } finish { ambient 0.2 reflection { 0.1, 0.8 fresnel 1 falloff 2 "
                     "exponent 1.5 metallic 0.5 } conserve_energy }"});
    return cases;
}

// The image and bump map items, on a tiny picture.
std::vector<Case> ImageCases(const std::string &image)
{
    // Both texts stop inside the braces of the map, so a case first adds its items and then closes
    // two levels. The bump text already holds the white pigment that the function for bump maps
    // sets.
    const std::string map = "image_map { bmp \"" + image + "\"";
    const std::string bump = "pigment { rgb 1 } normal { bump_map { bmp \"" + image + "\"";
    auto imageMap = [image](Texture &t) {
        t.pigment->type = PIGMENT_IMAGE_MAP;
        t.pigment->SetImagePath(image.c_str());
    };
    auto bumpMap = [image](Texture &t) {
        t.pigment->color1 = Color(1, 1, 1);
        t.normal->type = NORMAL_BUMP_MAP;
        // The hand text names no separate amount, so the value is 1 and bump_size alone sets the
        // relief.
        t.normal->value = 1;
        t.normal->SetImagePath(image.c_str());
    };
    return {
        {"image map_type", [imageMap](Texture &t) { imageMap(t); t.pigment->mapType = 1; },
         "pigment { " + map + " map_type 1 } }" + kFinish},
        {"image once", [imageMap](Texture &t) { imageMap(t); t.pigment->mode = 1; },
         "pigment { " + map + " once } scale 0.5 }" + kFinish},
        {"image interpolate", [imageMap](Texture &t) { imageMap(t); t.pigment->interpolate = 2; },
         "pigment { " + map + " interpolate 2 } }" + kFinish},
        {"image filter and transmit all",
         [imageMap](Texture &t) {
             imageMap(t);
             // Different values for the two, so that a mix-up of filter and transmit would change
             // the picture.
             t.pigment->mapFilter = 0.5f;
             t.pigment->mapTransmit = 0.25f;
         },
         "pigment { " + map + " filter all 0.5 transmit all 0.25 } }" + kFinish},
        {"bump map bump_size", [bumpMap](Texture &t) { bumpMap(t); t.normal->bumpSize = 3; },
         bump + " bump_size 3 } }" + kFinish},
        {"bump map interpolate and once",
         [bumpMap](Texture &t) {
             bumpMap(t);
             t.normal->interpolate = 4;
             t.normal->mode = 1;
         },
         bump + " once interpolate 4 } }" + kFinish},
        // The file's items follow its name.
        {"image gamma and premultiplied",
         [imageMap](Texture &t) {
             imageMap(t);
             t.pigment->mapType = 1;
             Set(Items(t, true), "gamma", {2.2f});
             Set(Items(t, true), "premultiplied", {});
         },
         "pigment { " + map + " gamma 2.2 premultiplied on map_type 1 } }" + kFinish},
        {"bump map gamma and use_color",
         [bumpMap](Texture &t) {
             bumpMap(t);
             // Added before gamma, although gamma has to come first in the text because it belongs
             // to the file. The model must place the items by what they belong to, not by the
             // order of adding.
             Set(Items(t, false), "use_color", {});
             Set(Items(t, false), "gamma", {1.8f});
         },
         bump + " gamma 1.8 use_color } }" + kFinish},
    };
}

// Cells of 16 pixels, `side` by `side`: a sphere of each texture, lit
// alike, casting no shadow on the others.
std::string Scene(const std::vector<std::string> &textures, int side)
{
    // The camera looks at the middle of the grid and spans `side` units each way, so one unit is
    // one cell. With an orthographic view there is no perspective, and each sphere sits in its
    // cell alike.
    const std::string centre = std::to_string(side / 2.0);
    std::string scene = "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n"
                        "camera { orthographic location <" + centre + ", " + centre + ", -10> look_at <" + centre +
                        ", " + centre + ", 0> right x*" + std::to_string(side) + " up y*" + std::to_string(side) +
                        " }\nlight_source { <-30, 40, -50> color rgb <1, 1, 1> }\n";
    for (size_t i = 0; i < textures.size(); ++i) {
        // Cells are filled from left to right and from the top down. POV-Ray's y axis points up,
        // so the row is subtracted: with side 4, texture 5 is in column 1 and row 1, and its
        // centre is at <1.5, 2.5>.
        const int column = int(i) % side, row = int(i) / side;
        // A radius of 0.45 leaves a gap of 0.05 on each side, which keeps a sphere out of its
        // neighbours' cells. no_shadow and no_reflection keep one texture from changing how
        // another looks, so a difference stays in the cell of its own case.
        scene += "sphere { <" + std::to_string(column + 0.5) + ", " + std::to_string(side - row - 0.5) +
                 ", 0>, 0.45 texture { " + textures[i] + " } no_shadow no_reflection }\n";
    }
    return scene;
}

// The worst difference of one channel inside the cell of case `i`.
int CellDifference(const std::string &a, const std::string &b, int side, size_t i)
{
    // Must agree with the picture width of side * 16 that the test asks for, and the column and
    // row below with the layout in Scene.
    const int cell = 16, width = side * cell;
    const int column = int(i) % side, row = int(i) / side;
    int worst = 0;
    for (int y = row * cell; y < (row + 1) * cell; ++y)
        for (int x = column * cell; x < (column + 1) * cell; ++x)
            for (int c = 0; c < 3; ++c) {
                // Three bytes to a pixel, rows from the top. With side 4 the picture is 64 pixels
                // wide, so case 5 starts at x 16, y 16, which is byte (16 * 64 + 16) * 3 = 3120.
                // Both strings have to hold the whole picture, as nothing here checks their
                // length.
                const size_t at = size_t((y * width + x) * 3 + c);
                // Through uint8_t first, because char may be signed: 0xFF against 0x00 would then
                // count as 1 instead of 255.
                worst = std::max(worst, std::abs(int(uint8_t(a[at])) - int(uint8_t(b[at]))));
            }
    return worst;
}

TEST(LanguageRender, WhatTheModelHoldsRendersAsWrittenByHand)
{
    TempDir dir;
    // Written before any rendering, since the image cases name this file in their scene text.
    ASSERT_TRUE(WriteFile(dir.File("tile.bmp"), testing_support::TinyBmp()));
    std::vector<Case> cases = PatternCases();
    // The order of joining gives each case its index, and from that follow its picture and its
    // cell.
    for (std::vector<Case> more : {ModifierCases(), FinishCases(), ImageCases(dir.File("tile.bmp"))})
        cases.insert(cases.end(), more.begin(), more.end());

    const int side = 4;
    const size_t perPicture = size_t(side * side);
    // Rounded up, so a last picture that is only partly filled is rendered too: 16 cases need (16
    // + 15) / 16 = 1 picture, 17 need 2.
    const size_t pictures = (cases.size() + perPicture - 1) / perPicture;
    // The two lists run in parallel: the same index is the same case and the same cell in both
    // renderings.
    struct Picture {
        std::vector<std::string> ours, byHand;
        testing_support::PovrayResult oursResult, byHandResult;
    };
    // Given its full size before the jobs start and not resized later, so the references the jobs
    // take stay valid.
    std::vector<Picture> rendered(pictures);
    for (size_t i = 0; i < cases.size(); ++i) {
        // A new texture for each case, so no setting carries over from the one before.
        Texture texture;
        cases[i].make(texture);
        std::string text = texture.Text(0);
        // Its body: the text inside "texture { ... }".
        text = text.substr(text.find('{') + 1);
        // The last brace is the one that closes the texture, so the nested braces of pigment,
        // normal and finish survive. Scene puts its own "texture { }" around the body.
        text = text.substr(0, text.rfind('}'));
        rendered[i / perPicture].ours.push_back(text);
        rendered[i / perPicture].byHand.push_back(cases[i].byHand);
    }
    // Two jobs to a picture: even numbers render the model's text, odd ones the hand text, so job
    // 5 is picture 2 by hand. Each job writes a result of its own and uses a base name of its own,
    // so they need no lock.
    InParallel(pictures * 2, 6, [&](size_t job) {
        Picture &p = rendered[job / 2];
        const std::string base = dir.File("picture" + std::to_string(job));
        if (job % 2 == 0)
            p.oursResult = RenderPovray(Scene(p.ours, side), base, side * 16);
        else
            p.byHandResult = RenderPovray(Scene(p.byHand, side), base, side * 16);
    });
    for (size_t i = 0; i < cases.size(); ++i) {
        const Picture &p = rendered[i / perPicture];
        const size_t cell = i % perPicture;
        SCOPED_TRACE(cases[i].label);
        // The hand text is checked first, so a mistake in the table shows up as such and isn't
        // blamed on the model. One bad texture can cost the picture of all its cases, and without
        // pixels there is nothing to compare, hence the ASSERT.
        ASSERT_FALSE(p.byHandResult.pixels.empty()) << p.byHandResult.log;
        ASSERT_FALSE(p.oursResult.pixels.empty()) << p.oursResult.log;
        // The allowed difference is 0: both spheres have the same place, camera and light, so any
        // deviation comes from the texture text.
        EXPECT_EQ(CellDifference(p.oursResult.pixels, p.byHandResult.pixels, side, cell), 0)
            << p.ours[cell] << "\nby hand:\n" << cases[i].byHand;
    }
    // Equal pixels would not reveal text that POV-Ray merely warns about and ignores, so the logs
    // of the model's scenes are checked as well. The logs of the hand-written scenes are not.
    for (const Picture &p : rendered)
        EXPECT_FALSE(LogComplains(p.oursResult.log)) << p.oursResult.log << Scene(p.ours, side);
}

}  // namespace
