// Warps read from POV-Ray text: each keeps its place among the part's
// transformations, with its items, and the model's text renders as the
// declaration read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Texture.h"
#include "povray/WorkingGamma.h"
#include "scene/TextureImport.h"
#include "support/PovrayRender.h"
#include "support/TestPaths.h"

namespace {

using testing_support::InParallel;
using testing_support::LogComplains;
using testing_support::RenderPovray;
using testing_support::TempDir;
using testing_support::WorstChannelDifference;
using testing_support::WriteFile;

std::string Scene(const std::string &declaration) { return testing_support::SphereScene(declaration, "T"); }

TEST(SceneWarp, WarpsKeepTheirOrderAndRenderAsRead)
{
    const std::vector<std::string> declarations = {
        // The order of the example in POV-Ray's manual, and a texture's own
        // transformation after all of them.
        "#declare T = texture { pigment { checker rgb <1, 0, 0>, rgb <0, 0, 1> scale 0.3 "
        "warp { turbulence <1, 0.5, 0> octaves 3 } scale 2 warp { repeat x offset y flip x } } rotate 30*z }",
        // A shear between two warps, octaves as POV-Ray counts them (in
        // whole numbers), a flip of any size, and a normal's warp.
        "#declare T = texture { pigment { checker rgb 1, rgb 0 scale 0.25 rotate 20*y warp { planar } "
        "matrix <1, 0.5, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0> warp { turbulence 0.4 octaves 2.7 } "
        "warp { repeat 0.5*y flip <0, -2, 0> } translate x } "
        "normal { bumps 0.6 scale 0.2 warp { black_hole <0, 0, -1>, 0.9 strength 2 inverse } } }",
        "#declare T = pigment { bozo color_map { [0 rgb 0] [1 rgb 1] } scale 0.2 "
        "warp { spherical orientation y dist_exp 1 } warp { cubic } warp { planar y 0.5 } }",
        // The manual's black hole, whose repeat just holds it.
        "#declare T = texture { pigment { checker rgb 1, rgb 0 scale 0.2 warp { black_hole <0.15, 0.125, 0>, 0.5 "
        "falloff 7 strength 1.0 repeat <1.25, 1.25, 0> turbulence <0.25, 0.25, 0> inverse } } }",
    };
    TempDir dir;
    struct Result {
        std::string reason, text;
        testing_support::PovrayResult ours, original;
    };
    std::vector<Result> results(declarations.size());
    InParallel(declarations.size(), 4, [&](size_t i) {
        const std::string file = dir.File("scene" + std::to_string(i) + ".inc");
        WriteFile(file, declarations[i] + "\n");
        TextureImport import({}, {}, WorkingGamma());
        import.ReadFiles({file});
        std::vector<std::unique_ptr<Texture>> textures = import.TakeTextures();
        for (const TextureImport::Entry &entry : import.Entries())
            results[i].reason += entry.reason;
        if (textures.size() != 1)
            return;
        results[i].text = textures[0]->Declaration("T");
        const std::string base = dir.File("case" + std::to_string(i));
        const std::string use = textures[0]->kind == Texture::kPigment ? "#declare T = texture { pigment { P } }\n" : "";
        const std::string original = use.empty() ? declarations[i] : "#declare P = " + declarations[i].substr(13);
        results[i].ours = RenderPovray(Scene((use.empty() ? results[i].text : textures[0]->Declaration("P")) + use),
                                       base + "a", 32);
        results[i].original = RenderPovray(Scene(original + "\n" + use), base + "b", 32);
    });
    for (size_t i = 0; i < declarations.size(); ++i) {
        SCOPED_TRACE(declarations[i]);
        const Result &r = results[i];
        ASSERT_FALSE(r.text.empty()) << r.reason;
        ASSERT_FALSE(r.original.pixels.empty()) << r.original.log;
        ASSERT_FALSE(r.ours.pixels.empty()) << r.text << r.ours.log;
        EXPECT_FALSE(LogComplains(r.ours.log)) << r.text << r.ours.log;
        EXPECT_EQ(WorstChannelDifference(r.ours.pixels, r.original.pixels), 0) << r.text;
    }
    // The first keeps the steps as written, the texture's rotate its own.
    const std::string &first = results[0].text;
    const size_t turbulence = first.find("warp { turbulence"), scale = first.find("scale <2.000"),
                 repeat = first.find("warp { repeat"), rotate = first.find("rotate <0.000, 0.000, 30.000>");
    EXPECT_LT(turbulence, scale) << first;
    EXPECT_LT(scale, repeat) << first;
    EXPECT_LT(repeat, rotate) << first;
    EXPECT_NE(results[1].text.find("octaves 2 "), std::string::npos) << results[1].text;
}

}  // namespace
