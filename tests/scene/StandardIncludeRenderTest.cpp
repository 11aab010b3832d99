// Every texture, pigment, normal and finish of POV-Ray's standard include
// files that imports renders, from the model's text and from the exported
// library include used as the original is (finish { F_MetalA }), exactly as
// POV-Ray renders it from the include file itself: a small sphere,
// single-threaded so that the renders are deterministic.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/LibraryInclude.h"
#include "model/Texture.h"
#include "scene/IncludeFolders.h"
#include "scene/TextureImport.h"
#include "support/PovrayRender.h"
#include "support/TestPaths.h"
#include "support/TinyBmp.h"

namespace {

using testing_support::InParallel;
using testing_support::RenderPovray;
using testing_support::TempDir;
using testing_support::WriteFile;
using testing_support::WorstChannelDifference;
using testing_support::WriteFile;

const char *const kIncludes[] = {"textures.inc", "woods.inc", "stones1.inc", "stones2.inc", "metals.inc",
                                 "golds.inc",    "glass.inc", "glass_old.inc", "finish.inc", "skies.inc", "stars.inc", "stoneold.inc"};

// The pixels of `scene` on a small sphere, or "" when POV-Ray failed.
// `globals` come first: a scene of its own gamma passes "". POV-Ray looks
// for files in `folder` too, when one is given.
const char *const kLinearGlobals = "global_settings { assumed_gamma 1.0 }\n";
std::string Render(const std::string &scene, const std::string &base, const std::string &globals = kLinearGlobals,
                   const std::string &folder = "")
{
    std::vector<std::string> args{"+L" + std::string(IncludeFolders::kDefault)};
    if (!folder.empty())
        args.push_back("+L" + folder);
    return RenderPovray("#version 3.7;\n" + globals + scene +
                            "camera { location <0, 0, -3> look_at <0, 0, 0> angle 45 }\n"
                            "light_source { <-3, 4, -5> color rgb <1, 1, 1> }\n"
                            "sphere { <0, 0, 0>, 1 texture { KVN } }\n",
                        base, 24, args)
        .pixels;
}

TEST(StandardIncludeRender, EveryImportedDeclarationRendersLikeTheOriginal)
{
    std::vector<std::string> files = {std::string(IncludeFolders::kDefault) + "/colors.inc"};
    for (const char *include : kIncludes)
        files.push_back(std::string(IncludeFolders::kDefault) + "/" + include);
    TextureImport import({IncludeFolders::kDefault}, {}, WorkingGamma());
    for (const std::string &error : import.ReadFiles(files))
        ASSERT_EQ(error, "");
    std::vector<std::unique_ptr<Texture>> textures = import.TakeTextures();

    struct Case {
        std::string name, original, ours, exported;
        std::string originalPixels, ourPixels, exportedPixels;
    };
    TempDir dir;
    std::vector<Case> cases;
    size_t next = 0;
    for (const TextureImport::Entry &entry : import.Entries()) {
        if (entry.importedAs.empty())
            continue;
        Texture &texture = *textures.at(next++);
        ASSERT_EQ(entry.importedAs, texture.name);
        const std::string file = entry.file.substr(entry.file.rfind('/') + 1);
        const auto use = [&](const std::string &name) {
            switch (entry.kind) {
            case SceneReader::Declaration::kTexture: return name;
            case SceneReader::Declaration::kPigment: return "pigment { " + name + " }";
            case SceneReader::Declaration::kNormal: return "normal { " + name + " }";
            default: return "finish { " + name + " }";
            }
        };
        // A texture's text is its declaration in the export: rendered once.
        const std::string ours = entry.kind == SceneReader::Declaration::kTexture
                                     ? ""
                                     : std::string("#declare KVN =\n") + texture.Text(0);
        cases.push_back({entry.name,
                         "#include \"colors.inc\"\n#include \"" + file + "\"\n#declare KVN = texture { " +
                             use(entry.name) + " }\n",
                         ours,
                         "#include \"" + dir.File("export.inc") + "\"\n#declare KVN = texture { " +
                             use(entry.importedAs) + " }\n",
                         "", "", ""});
    }
    // Every texture, pigment, normal and finish the standard files declare
    // (527 of them) imports.
    for (const TextureImport::Entry &entry : import.Entries())
        EXPECT_TRUE(entry.kind == SceneReader::Declaration::kOther || !entry.importedAs.empty())
            << entry.name << ": " << entry.reason;
    EXPECT_GE(cases.size(), 527u);

    std::vector<Texture *> exported;
    for (const std::unique_ptr<Texture> &texture : textures)
        exported.push_back(texture.get());
    ASSERT_TRUE(LibraryInclude::Write(dir.File("export.inc"), exported, "test"));
    InParallel(cases.size(), 6, [&](size_t i) {
        const std::string base = dir.File("case" + std::to_string(i));
        cases[i].originalPixels = Render(cases[i].original, base + "a");
        if (!cases[i].ours.empty())
            cases[i].ourPixels = Render(cases[i].ours, base + "b");
        cases[i].exportedPixels = Render(cases[i].exported, base + "c");
    });

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.originalPixels.empty()) << c.original;
        for (const auto &[text, pixels] : {std::pair(c.ours, c.ourPixels), std::pair(c.exported, c.exportedPixels)}) {
            if (text.empty())
                continue;
            ASSERT_FALSE(pixels.empty()) << text;
            // One step of 255 is the rounding of a value kept in single precision.
            EXPECT_LE(WorstChannelDifference(pixels, c.originalPixels), 1) << text;
        }
    }
}

// A file's colours, imported, look in Kelvane (rendered with the editor's
// gamma) as they do in that file's scene: under the assumed_gamma the file
// sets, or, when it sets none, in a scene of the editor's gamma that
// includes it. POV-Ray applies the gamma to what the lights, a filter or a
// colour map's blend made of the colours, so the two agree where a colour
// shows as it is: the test lights by ambient alone and its maps step.
TEST(StandardIncludeRender, ImportedColoursLookAsInTheirFilesScene)
{
    struct Case {
        const char *source;  // declares KVN
        WorkingGamma editor;
    };
    const Case cases[] = {
        {"global_settings { assumed_gamma srgb }\n#declare KVN = texture { pigment { rgb <0.5, 0.2, 0.1> } }\n",
         WorkingGamma()},
        {"#declare KVN = texture { pigment { srgb <0.5, 0.2, 0.1> } }\n", WorkingGamma()},
        {"#declare KVN = texture { pigment { srgb <0.5, 0.2, 0.1> } }\n", WorkingGamma::Srgb()},
        {"#declare KVN = texture { pigment { srgbt <0.5, 0.2, 0.1, 0.4> } }\n", WorkingGamma()},
        {"global_settings { assumed_gamma 2.2 }\n"
         "#declare KVN = texture { pigment { checker rgb <0.5, 0.2, 0.1>, srgb <0.2, 0.9, 0.4> } }\n",
         WorkingGamma::Srgb()},
        {"global_settings { assumed_gamma 1.0 }\n"
         "#declare KVN = texture { pigment { gradient x color_map { [0.5 srgb 0.3] [0.5 rgb <0.9, 0.5, 0.2>] } } }\n",
         WorkingGamma::Srgb()},
    };
    TempDir dir;
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source + (" in a scene of " + c.editor.Text()));
        const std::string base = dir.File("gamma" + std::to_string(n++));
        WriteFile(base + ".inc", c.source);
        TextureImport import({}, {}, c.editor);
        ASSERT_EQ(import.ReadFiles({base + ".inc"}).at(0), "");
        std::vector<std::unique_ptr<Texture>> textures = import.TakeTextures();
        ASSERT_EQ(textures.size(), 1u);

        const std::string ambientOnly = "#declare KVN = texture { KVN finish { ambient 1 diffuse 0 } }\n";
        const bool ownGamma = std::string(c.source).find("assumed_gamma") != std::string::npos;
        const std::string theirs =
            Render(c.source + ambientOnly, base + "a", ownGamma ? "" : c.editor.GlobalSettings());
        const std::string ours = Render("#declare KVN =\n" + textures[0]->Text(0) + ambientOnly, base + "b",
                                        c.editor.GlobalSettings());
        ASSERT_FALSE(theirs.empty());
        ASSERT_FALSE(ours.empty()) << textures[0]->Text(0);
        EXPECT_LE(WorstChannelDifference(ours, theirs), 1) << textures[0]->Text(0);
    }
}

// What the reader works out beyond the texture's own text -- defaults,
// macros, a normal after a transform of the texture, bump_size after its
// map, an image beside the file, maps and lists of parts made of
// identifiers and of blocks -- renders as POV-Ray renders the file.
TEST(StandardIncludeRender, WhatTheReaderWorksOutRendersLikeTheOriginal)
{
    const std::string parts =
        "#declare P_Cloud = pigment { bozo color_map { [0 rgb <1, 0.5, 0>] [1 rgb <0, 0, 1>] } scale 0.3 }\n"
        "#declare T_Shiny = texture { pigment { rgb <0.9, 0.8, 0.1> } finish { phong 1 } }\n"
        "#declare N_Bumps = normal { bumps 0.8 scale 0.1 }\n";
    const std::string sources[] = {
        "#declare B = texture { pigment { bozo color_map { [0 rgb 0] [1 rgb 1] } } scale 0.3 }\n"
        "#declare KVN = texture { B normal { bumps 1 scale 0.2 } }\n",
        "#default { finish { ambient 0.4 diffuse 0.3 } }\n#declare KVN = texture { pigment { rgb <1, 0.5, 0> } }\n",
        "default { pigment { rgb <0, 0, 1> } }\n#declare KVN = texture { finish { phong 1 } }\n",
        "#macro P(C) pigment { gradient y color_map { [0 rgb C] [1 rgb 1] } scale 0.5 } #end\n"
        "#declare KVN = texture { P(<1, 0, 0>) }\n",
        "#declare KVN = texture { pigment { image_map { bmp \"tiny.bmp\" } } normal { bump_map { bmp \"tiny.bmp\" } "
        "bump_size 3 } }\n",
        // The values a pattern has right after its keyword, with and without
        // their commas, and a normal's amount after them.
        "#declare KVN = texture { pigment { julia <0.353, 0.288> 30 exponent 3 color_map { [0 rgb 0] [1 rgb <1, 0.5, 0>] } "
        "scale 0.5 } normal { gradient x+y, 0.4 scale 0.2 } }\n",
        "#declare KVN = texture { pigment { magnet 2 mandel 20 interior 1, 2 color_map { [0 rgb 0] [1 rgb 1] } } "
        "normal { tiling 5, 0.3 scale 0.3 } }\n",
        "#declare KVN = texture { pigment { slope { -y, 0.2, 0.7 } color_map { [0 rgb <0, 0, 1>] [1 rgb 1] } } "
        "normal { mandel 30, 0.6 exponent 4 } }\n",
        "#declare KVN = texture { pigment { tiling 12 color_map { [0 rgb 0] [1 rgb 1] } scale 0.3 } "
        "normal { slope y, 0.5 } finish { phong 1 } }\n",
        // A transform before the map moves its entries too.
        parts + "#declare KVN = texture { scale 0.8 pigment { gradient x scale 0.6 pigment_map { [0 P_Cloud] "
                "[0.5 P_Cloud rotate 40*z] [1 checker rgb 1, rgb 0 scale 0.2] } } }\n",
        parts + "#declare T_Map = texture { wood turbulence 0.2 texture_map { [0.3 T_Shiny] [0.6 pigment { P_Cloud } "
                "normal { N_Bumps }] [0.9 T_Shiny finish { phong 0 }] } scale 0.4 }\n"
                "#declare KVN = texture { T_Map rotate 30*x }\n",
        parts + "#declare KVN = texture { checker texture { T_Shiny scale 2 } texture { hexagon texture { T_Shiny } "
                "texture { pigment { P_Cloud } } texture { pigment { rgb 0 } } scale 0.2 } scale 0.5 }\n",
        "#declare KVN = texture { pigment { rgb <0.2, 0.4, 0.8> } finish { emission rgb <0.3, 0.1, 0> "
        "irid { 0.35 thickness 0.5 turbulence 0.2 } phong 0.5 } }\n",
        "#declare KVN = texture { pigment { brick color rgb 1, color rgb <0.7, 0.1, 0> brick_size <0.5, 0.2, 0.3> "
        "mortar 0.05 } }\n",
        parts + "#declare KVN = texture { pigment { square pigment { P_Cloud } pigment { rgb <1, 0, 0> }, pigment { rgb 1 } pigment { "
                "triangular rgb 0, rgb 1, rgb <0, 1, 0>, rgb <1, 0, 1>, rgb 0.5, rgb <0, 0, 1> } scale 0.25 } "
                "normal { checker normal { N_Bumps } normal { dents 0.8 } scale 0.5 } }\n",
        parts + "#declare KVN = texture { pigment { rgb 1 } normal { marble normal_map { [0.3 N_Bumps] "
                "[0.7 wrinkles 1 scale 0.2] } turbulence 0.4 } }\n",
        "#declare KVN = texture { pigment { rgb 1 } normal { boxed 2 slope_map { [0, <0, 1>] [0.5 <1, 0>] "
        "[1 <0, -1>] } scale 0.6 } }\n",
        // Entries start from the defaults, as declared parts do.
        "#default { pigment { rgb <1, 0, 0> turbulence 0.5 } finish { ambient 0.6 } }\n"
        "#declare KVN = texture { checker texture { pigment { gradient y pigment_map { [0 bozo] [1 rgb 1] } } } "
        "texture { pigment { brick pigment { bozo } pigment { rgb 1 } scale 0.2 } finish { phong 1 } } scale 0.5 }\n",
        // Maps declared on their own.
        parts + "#declare PM = pigment_map { [0 P_Cloud] [1 rgb 1] }\n#declare SM = slope_map { [0 <0, 1>] [1 <1, 0>] }\n"
                "#declare TM = texture_map { [0.2 T_Shiny] [0.8 pigment { gradient x pigment_map { PM } } "
                "normal { granite 1 slope_map { SM } }] }\n#declare KVN = texture { onion texture_map { TM } scale 0.5 }\n",
        parts + "#declare KVN = texture { pigment_pattern { P_Cloud } texture_map { [0 pigment { pigment_pattern { "
                "checker rgb 0, rgb 1 scale 0.3 } pigment_map { [0 P_Cloud] [1 rgb 1] } } normal { pigment_pattern { "
                "P_Cloud } 0.7 }] [1 T_Shiny] } }\n",
        parts + "#declare KVN = texture { average texture_map { [1 pigment { average pigment_map { [P_Cloud] "
                "[3 rgb <1, 0, 0>] } } normal { average normal_map { [N_Bumps] [2 dents 1 scale 0.2] } }] "
                "[0.5 T_Shiny] } }\n",
        parts + "#declare KVN = texture { pigment { gradient y pigment_map { [0 P_Cloud] [1 rgb 1] } } } "
                "texture { pigment { hexagon pigment { rgbt 1 } pigment { P_Cloud } pigment { rgbf <0, 0, 1, 0.5> } "
                "scale 0.3 } finish { phong 1 } }\n",
    };
    TempDir dir;
    WriteFile(dir.File("tiny.bmp"), testing_support::TinyBmp());
    struct Result {
        std::string error, text, original, back;
    };
    std::vector<Result> results(std::size(sources));
    InParallel(results.size(), 6, [&](size_t i) {
        const std::string file = dir.File("case" + std::to_string(i) + ".inc");
        WriteFile(file, sources[i]);
        TextureImport import({}, {}, WorkingGamma());
        results[i].error = import.ReadFiles({file}).at(0);
        std::vector<std::unique_ptr<Texture>> textures = import.TakeTextures();
        if (textures.empty() || std::string(textures.back()->name) != "KVN") {
            for (const TextureImport::Entry &entry : import.Entries())
                results[i].error += entry.name + ": " + entry.reason + "\n";
            return;
        }
        results[i].text = textures.back()->Text(0);
        const std::string base = dir.File("render" + std::to_string(i));
        results[i].original = Render(sources[i], base + "a", kLinearGlobals, dir.Path());
        results[i].back = Render("#declare KVN =\n" + results[i].text, base + "b");
    });
    for (size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(sources[i]);
        const Result &r = results[i];
        ASSERT_FALSE(r.text.empty()) << r.error;
        ASSERT_FALSE(r.original.empty());
        ASSERT_FALSE(r.back.empty()) << r.text;
        EXPECT_LE(WorstChannelDifference(r.back, r.original), 1) << r.text;
    }
}

}  // namespace
