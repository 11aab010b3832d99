// Every texture, pigment, normal and finish of POV-Ray's standard include
// files that imports renders, from the model's text and from the exported
// library include used as the original is (finish { F_MetalA }), exactly as
// POV-Ray renders it from the include file itself: a small sphere,
// single-threaded so that the renders are deterministic.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/LibraryInclude.h"
#include "model/Texture.h"
#include "scene/IncludeFolders.h"
#include "scene/TextureImport.h"
#include "support/PovrayRender.h"
#include "support/TestPaths.h"

namespace {

using testing_support::InParallel;
using testing_support::RenderPovray;
using testing_support::TempDir;
using testing_support::WriteFile;
using testing_support::WorstChannelDifference;

const char *const kIncludes[] = {"textures.inc", "woods.inc", "stones1.inc", "stones2.inc", "metals.inc",
                                 "golds.inc",    "glass.inc", "glass_old.inc", "finish.inc", "skies.inc", "stars.inc", "stoneold.inc"};

// The pixels of `scene` on a small sphere, or "" when POV-Ray failed.
// `globals` come first: a scene of its own gamma passes "".
std::string Render(const std::string &scene, const std::string &base,
                   const std::string &globals = "global_settings { assumed_gamma 1.0 }\n")
{
    return RenderPovray("#version 3.7;\n" + globals + scene +
                            "camera { location <0, 0, -3> look_at <0, 0, 0> angle 45 }\n"
                            "light_source { <-3, 4, -5> color rgb <1, 1, 1> }\n"
                            "sphere { <0, 0, 0>, 1 texture { KVN } }\n",
                        base, 24, {"+L" + std::string(IncludeFolders::kDefault)})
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
    // All the declarations the standard files hold that the model can (518
    // of them); fewer means the reader or the mapping lost some.
    EXPECT_GE(cases.size(), 518u);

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

}  // namespace
