// Warps as steps of the ordered transformations: the text each warp of the
// table gets, what POV-Ray would not take, the archive, and every warp
// rendered through the real povray as the same text written by hand.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "model/Texture.h"
#include "model/TransformList.h"
#include "model/Warp.h"
#include "support/PovrayRender.h"
#include "support/TestPaths.h"

namespace {

using testing_support::InParallel;
using testing_support::LogComplains;
using testing_support::RenderPovray;
using testing_support::TempDir;
using testing_support::WorstChannelDifference;

// That warp of the table with every value given, in the table's order.
Warp Make(const char *keyword, const std::vector<float> &values)
{
    Warp warp(PovLanguage::FindWarp(keyword));
    EXPECT_EQ(values.size(), warp.Count()) << keyword;
    for (size_t i = 0; i < values.size() && i < warp.Count(); ++i)
        warp.values[i] = values[i];
    return warp;
}

TEST(Warp, TextFromTheTable)
{
    struct Case {
        Warp warp;
        const char *text;
    };
    const Case cases[] = {
        // Values written bare always, an item of a keyword where it is not
        // POV-Ray's default.
        {Make("turbulence", {1, 0.5f, 0, 3, 0.5f, 2}),
         "\twarp { turbulence <1.000, 0.500, 0.000> octaves 3 }\n"},
        {Make("repeat", {1, 0, 0, 0, 1, 0, 1, 0, 0}),
         "\twarp { repeat <1.000, 0.000, 0.000> offset <0.000, 1.000, 0.000> flip <1.000, 0.000, 0.000> }\n"},
        {Make("black_hole", {0, 0, 0, 1, 1, 2, 1, 0, 0, 0, 0, 0, 0}),
         "\twarp { black_hole <0.000, 0.000, 0.000>, 1.000 inverse }\n"},
        {Make("toroidal", {0, 1, 0, 0, 1.5f}), "\twarp { toroidal orientation <0.000, 1.000, 0.000> major_radius 1.500 }\n"},
        {Make("planar", {0, 1, 0, 0.25f}), "\twarp { planar <0.000, 1.000, 0.000>, 0.250 }\n"},
        {Make("cubic", {}), "\twarp { cubic }\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.warp.Text(1), c.text);

    // What POV-Ray would stop at, or the table does not take, is left out.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<Warp, const char *> refused[] = {
        {Make("repeat", {1, 1, 0, 0, 0, 0, 0, 0, 0}), "a repeat warp that is not along one axis"},
        {Make("repeat", {0, 0, 0, 0, 0, 0, 0, 0, 0}), "a repeat warp that is not along one axis"},
        {Make("turbulence", {0.5f, 0.5f, 0.5f, 2.5f, 0.5f, 2}), "a turbulence warp's octaves that is no whole number"},
        {Make("turbulence", {0.5f, 0.5f, 0.5f, 11, 0.5f, 2}), "a turbulence warp's octaves out of range"},
        {Make("black_hole", {0, 0, 0, -1, 1, 2, 0, 0, 0, 0, 0, 0, 0}), "a black_hole warp's value out of range"},
        {Make("cylindrical", {nan, 0, 1, 0}), "a cylindrical warp's orientation that is no number"},
        // POV-Ray would widen the repeat, and warn: the centre (moved out to
        // the radius) plus the radius and the turbulence must fit.
        {Make("black_hole", {0.2f, 1, 1, 0.5f, 1, 2, 0, 0.99f, 0, 0, 0, 0, 0}),
         "a black_hole warp's repeat too small to hold it"},
        {Make("black_hole", {1, 1, 1, 0.5f, 1, 2, 0, 2, 2.09f, 0, 0, 0.6f, 0}),
         "a black_hole warp's repeat too small to hold it"},
        {Warp(), "no warp"},
    };
    for (const auto &[warp, problem] : refused) {
        EXPECT_EQ(warp.Problem(), problem);
        EXPECT_EQ(warp.Text(0), "");
    }

    // Widened as POV-Ray would widen it, to the next thousandth: then it is
    // taken. An axis it does not repeat along stays as it is.
    Warp hole = Make("black_hole", {1, 1, 1, 0.5f, 1, 2, 0, 2, 2.09f, 0, 0, 0.6f, 0});
    hole.WidenRepeat();
    EXPECT_EQ(hole.Problem(), "");
    EXPECT_EQ(hole.Text(0), "warp { black_hole <1.000, 1.000, 1.000>, 0.500 repeat <2.000, 2.101, 0.000> turbulence "
                            "<0.000, 0.600, 0.000> }\n");
}

// Warps keep their place among the other steps; a plain texture's own list
// writes none (POV-Ray stops at one there), its parts' do.
TEST(Warp, InTheOrderOfTheSteps)
{
    TransformList list;
    list.AddWarp(Make("turbulence", {1, 0.5f, 0, 3, 0.5f, 2}));
    list.AddVector(TransformList::kScale, 2, 2, 2);
    list.AddWarp(Make("repeat", {1, 0, 0, 0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(list.Text(0),
              "warp { turbulence <1.000, 0.500, 0.000> octaves 3 }\n"
              "scale <2.000, 2.000, 2.000>\n"
              "warp { repeat <1.000, 0.000, 0.000> offset <0.000, 1.000, 0.000> flip <1.000, 0.000, 0.000> }\n");
    EXPECT_EQ(list.Text(0, TransformList::Warps::kLeftOut), "scale <2.000, 2.000, 2.000>\n");

    Texture texture("Warped");
    texture.extras.Edit().transforms = list;
    EXPECT_EQ(texture.Text(0).find("warp"), std::string::npos) << texture.Text(0);
    texture.pigment->extras.Edit().transforms = list;
    EXPECT_NE(texture.pigment->Text(0).find("warp { repeat"), std::string::npos);

    // Undo tells warps apart by kind and by every value.
    TransformList other = list;
    EXPECT_EQ(other, list);
    other.steps[2].warp.values[4] = 2;
    EXPECT_NE(other, list);
    other = list;
    other.steps[0].warp = Make("cubic", {});
    EXPECT_NE(other, list);
}

TEST(Warp, ArchiveRoundTripAndForgedSteps)
{
    Texture texture("Warped");
    texture.pigment->type = PIGMENT_BOZO;
    TransformList &steps = texture.pigment->extras.Edit().transforms;
    steps.AddWarp(Make("black_hole", {0.5f, 0.5f, 0, 0.4f, 1.5f, 3, 1, 1, 1, 0, 0.1f, 0.1f, 0}));
    steps.AddVector(TransformList::kRotate, 0, 0, 30);
    steps.AddWarp(Make("cubic", {}));
    texture.normal->type = NORMAL_BUMPS;
    texture.normal->value = 0.5f;
    texture.normal->extras.Edit().transforms.AddWarp(Make("planar", {0, 1, 0, 0.5f}));
    const kit::Message archive = texture.Flatten();
    EXPECT_EQ(archive.what, Texture::kExtendedArchiveCode);
    kit::Message read;
    ASSERT_EQ(read.Unflatten(archive.Flatten()), kit::kOk);
    Texture back;
    ASSERT_EQ(back.Unflatten(&read), 0);
    EXPECT_EQ(back.pigment->extras.Get().transforms, steps);
    EXPECT_EQ(back.Flatten().Flatten(), archive.Flatten());
    EXPECT_EQ(back.Text(0), texture.Text(0));

    // A file is outside input: a warp the table does not know, or values
    // that do not fit the warp, are dropped; the keyword never reaches the
    // text.
    const kit::Message *list = archive.MessageAt("pigment")->MessageAt("transforms");
    ASSERT_NE(list, nullptr);
    for (const auto &[keyword, count] : {std::pair("cubic } sphere { 0, 1", 0), std::pair("black_hole", 12),
                                         std::pair("cubic", 1)}) {
        kit::Message forged(TransformList::kArchiveCode);
        kit::Message step(TransformList::kStepArchiveCode);
        step.AddInt32("kind", TransformList::kWarp);
        step.AddString("warp", keyword);
        for (int i = 0; i < count; ++i)
            step.AddFloat("v", 1);
        forged.AddMessage("step", step);
        TransformList fromForged;
        EXPECT_EQ(fromForged.Unflatten(&forged), 0);
        EXPECT_TRUE(fromForged.empty()) << keyword << " " << count;
    }
}

std::string Scene(const std::string &declaration) { return testing_support::SphereScene(declaration, "KVN"); }

// A checker small enough that every warp moves it visibly.
Texture Checker(std::initializer_list<Warp> warps)
{
    Texture t;
    t.pigment->type = PIGMENT_CHECKER;
    t.pigment->color1 = Color(1, 0, 0);
    t.pigment->color2 = Color(0, 0, 1);
    t.pigment->scale = VectorXYZ(VECTOR_PIGMENT_SCALE, 0.3f, 0.3f, 0.3f);
    for (const Warp &warp : warps)
        t.pigment->extras.Edit().transforms.AddWarp(warp);
    return t;
}

std::string ByHand(const std::string &warps)
{
    return "#declare KVN = texture { pigment { checker rgb <1, 0, 0>, rgb <0, 0, 1> scale 0.3 " + warps +
           " } finish { ambient 0.2 } }\n";
}

TEST(Warp, EveryWarpRendersAsWrittenByHand)
{
    struct Case {
        const char *label;
        Texture texture;
        std::string byHand;
    };
    std::vector<Case> cases;
    cases.push_back({"turbulence", Checker({Make("turbulence", {1, 0.5f, 0, 3, 0.3f, 1.5f})}),
                     ByHand("warp { turbulence <1, 0.5, 0> octaves 3 omega 0.3 lambda 1.5 }")});
    cases.push_back({"repeat", Checker({Make("repeat", {0.5f, 0, 0, 0, 0.3f, 0, 1, 0, 0})}),
                     ByHand("warp { repeat 0.5*x offset 0.3*y flip x }")});
    cases.push_back({"black hole", Checker({Make("black_hole", {0.5f, 0.5f, -1, 0.4f, 1.5f, 1.5f, 1, 1, 1, 0, 0.05f, 0.05f, 0})}),
                     ByHand("warp { black_hole <0.5, 0.5, -1>, 0.4 strength 1.5 falloff 1.5 inverse repeat <1, 1, 0> "
                            "turbulence <0.05, 0.05, 0> }")});
    // A repeat that just holds the hole, which POV-Ray's own sums find a
    // hair short (it widens it and warns): written a hair over, it renders
    // the same without the warning.
    cases.push_back({"black hole, a repeat that just holds it",
                     Checker({Make("black_hole", {0.2f, 0.2f, -1, 0.2f, 3, 1, 1, 0.6f, 0.6f, 0, 0.2f, 0.2f, 0})}),
                     ByHand("warp { black_hole <0.2, 0.2, -1>, 0.2 strength 3 falloff 1 inverse repeat <0.6, 0.6, 0> "
                            "turbulence <0.2, 0.2, 0> }")});
    cases.push_back({"cylindrical", Checker({Make("cylindrical", {0, 1, 0, 1})}),
                     ByHand("warp { cylindrical orientation y dist_exp 1 }")});
    cases.push_back({"spherical", Checker({Make("spherical", {0, 1, 0, 0.5f})}),
                     ByHand("warp { spherical orientation y dist_exp 0.5 }")});
    cases.push_back({"toroidal", Checker({Make("toroidal", {0, 1, 0, 1, 1.5f})}),
                     ByHand("warp { toroidal orientation y dist_exp 1 major_radius 1.5 }")});
    cases.push_back({"planar", Checker({Make("planar", {0, 1, 0, 0.3f})}), ByHand("warp { planar y, 0.3 }")});
    cases.push_back({"cubic", Checker({Make("cubic", {})}), ByHand("warp { cubic }")});

    // The table's defaults are POV-Ray's: left out, they render as given.
    size_t count = 0;
    const PovLanguage::Pattern *warps = PovLanguage::Warps(&count);
    for (size_t w = 0; w < count; ++w) {
        Warp warp(&warps[w]);
        std::string items;
        for (size_t i = 0; i < warps[w].items.count; ++i) {
            const PovLanguage::Item &item = warps[w].items.first[i];
            const bool bare = item.keyword[0] == '\0';
            std::string value;
            for (size_t v = 0; v < Warp::Width(item); ++v)
                value += (v > 0 ? ", " : "") + std::to_string(item.byDefault[Warp::Width(item) == 1 ? 0 : v]);
            if (Warp::Width(item) == 3)
                value = "<" + value + ">";
            if (item.type == PovLanguage::Value::kFlag)
                continue;
            items += (bare && i > 0 ? ", " : " ") + std::string(item.keyword) + (bare ? "" : " ") + value;
        }
        // Something to warp: a turbulence, a repeat along x, a hole in the
        // sphere's front.
        if (std::string(warps[w].keyword) == "turbulence") {
            warp.values = {0.5f, 0.5f, 0.5f, 6, 0.5f, 2};
            items = " <0.5, 0.5, 0.5> octaves 6 omega 0.5 lambda 2";
        } else if (std::string(warps[w].keyword) == "repeat") {
            warp.values[0] = 0.5f;
            items = " 0.5*x offset 0 flip 0";
        } else if (std::string(warps[w].keyword) == "black_hole") {
            warp.values[2] = -1;
            warp.values[3] = 0.9f;
            items = " <0, 0, -1>, 0.9 strength 1 falloff 2 repeat 0 turbulence 0";
        }
        cases.push_back({warps[w].keyword, Checker({warp}),
                         ByHand(std::string("warp { ") + warps[w].keyword + items + " }")});
    }

    // In the order written, among the other steps, and the texture's own
    // transformation after all of the pigment's.
    Texture ordered = Checker({Make("turbulence", {1, 0.5f, 0, 3, 0.5f, 2})});
    ordered.pigment->extras.Edit().transforms.AddVector(TransformList::kScale, 2, 2, 2);
    ordered.pigment->extras.Edit().transforms.AddWarp(Make("repeat", {1, 0, 0, 0, 1, 0, 1, 0, 0}));
    ordered.rotate = VectorXYZ(VECTOR_TEXTURE_ROTATE, 0, 0, 30);
    cases.push_back({"in order", std::move(ordered),
                     "#declare KVN = texture { pigment { checker rgb <1, 0, 0>, rgb <0, 0, 1> scale 0.3 "
                     "warp { turbulence <1, 0.5, 0> octaves 3 } scale 2 warp { repeat x offset y flip x } } "
                     "finish { ambient 0.2 } rotate 30*z }\n"});
    Texture normal;
    normal.pigment->color1 = Color(1, 1, 1);
    normal.normal->type = NORMAL_BUMPS;
    normal.normal->value = 0.8f;
    normal.normal->scale = VectorXYZ(VECTOR_NORMAL_SCALE, 0.2f, 0.2f, 0.2f);
    normal.normal->extras.Edit().transforms.AddWarp(Make("repeat", {0.3f, 0, 0, 0, 0, 0, 1, 0, 0}));
    cases.push_back({"on a normal", std::move(normal),
                     "#declare KVN = texture { pigment { rgb 1 } normal { bumps 0.8 scale 0.2 warp { repeat 0.3*x flip x } } "
                     "finish { ambient 0.2 } }\n"});

    struct Result {
        testing_support::PovrayResult ours, byHand, plain;
        std::string text;
    };
    std::vector<Result> results(cases.size());
    TempDir dir;
    InParallel(cases.size(), 8, [&](size_t i) {
        results[i].text = "#declare KVN =\n" + cases[i].texture.Text(0);
        const std::string base = dir.File("case" + std::to_string(i));
        results[i].ours = RenderPovray(Scene(results[i].text), base + "a", 24);
        results[i].byHand = RenderPovray(Scene(cases[i].byHand), base + "b", 24);
        Texture plain;
        const kit::Message archive = cases[i].texture.Flatten();
        plain.Unflatten(&archive);
        plain.pigment->extras.Edit().transforms.steps.clear();
        plain.normal->extras.Edit().transforms.steps.clear();
        results[i].plain = RenderPovray(Scene("#declare KVN =\n" + plain.Text(0)), base + "c", 24);
    });
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].label);
        const Result &r = results[i];
        ASSERT_FALSE(r.byHand.pixels.empty()) << cases[i].byHand << r.byHand.log;
        ASSERT_FALSE(r.ours.pixels.empty()) << r.text << r.ours.log;
        EXPECT_FALSE(LogComplains(r.ours.log)) << r.text << r.ours.log;
        EXPECT_EQ(WorstChannelDifference(r.ours.pixels, r.byHand.pixels), 0) << r.text << "\nby hand:\n"
                                                                              << cases[i].byHand;
        // The case shows the warp: without it the picture is another.
        EXPECT_GT(WorstChannelDifference(r.ours.pixels, r.plain.pixels), 0) << r.text;
    }
}

}  // namespace
