// The real renderer reads what the model writes: each kind of pigment and
// normal, with every parameter it writes set and once at its defaults, goes
// into a tiny scene that povray renders. Image and bump maps use real image
// files whose paths hold a blank, double quotes and a backslash.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "model/LibraryInclude.h"
#include "model/Texture.h"
#include "support/PovrayRender.h"
#include "support/TestPaths.h"
#include "support/TinyBmp.h"
#include "ModelSamples.h"

namespace {

using testing_support::InParallel;
using testing_support::ReadFile;
using testing_support::RenderPovray;
using testing_support::TempDir;
using testing_support::WriteFile;
using testing_support::TinyBmp;

// The same pixels as a 24-bit uncompressed TGA, rows bottom up.
std::string TinyTga()
{
    // The lengths are given because the data holds zero bytes. Without them std::string would stop
    // at the first zero and the header would be empty. Any change to the bytes must keep the 18
    // and the 12 in step.
    const std::string header("\0\0\2\0\0\0\0\0\0\0\0\0\2\0\2\0\x18\0", 18);
    return header + std::string("\xFF\x00\x00\xFF\xFF\xFF\x00\x00\xFF\x00\xFF\x00", 12);
}

// A scene fragment with the outcome of rendering it. The status stays at -1 until RenderAll() has
// run, so an entry that was never rendered cannot pass for a success.
struct Render {
    std::string label;
    std::string declaration;  // declares KVN, or includes a file that does
    int status = -1;
    std::string log;
};

// Puts each declaration into the same small scene and stores status and log in its own element. It
// checks nothing itself; callers go through the results afterwards. A declaration must leave the
// identifier KVN defined, because the sphere's texture uses it.
void RenderAll(const TempDir &dir, std::vector<Render> *renders)
{
    InParallel(renders->size(), 8, [&](size_t i) {
        Render &r = (*renders)[i];
        // The +L option puts the test's folder on POV-Ray's search path, which is how a
        // declaration can include "library.inc" by its bare name.
        const testing_support::PovrayResult result =
            RenderPovray("#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n" + r.declaration +
                             "camera { location <0, 0, -3> look_at <0, 0, 0> }\n"
                             "light_source { <2, 4, -3> color rgb <1, 1, 1> }\n"
                             "sphere { <0, 0, 0>, 1 texture { KVN } }\n",
                         dir.File("scene" + std::to_string(i)), 16, {"+L" + dir.Path()});
        // An exit status of 0 without any pixels is turned into -2, so that the callers'
        // comparison with 0 also fails when no picture came out. Other statuses pass through
        // unchanged.
        r.status = result.status == 0 && result.pixels.empty() ? -2 : result.status;
        r.log = result.log;
    });
}

// Gives each vector three different values, none of them neutral (0 for rotation and translation,
// 1 for scale). Pigments and normals share it.
void SetTransforms(VectorXYZ *rotate, VectorXYZ *scale, VectorXYZ *translate)
{
    *rotate = VectorXYZ(VECTOR_TEXTURE_ROTATE, 10, 20, 30);
    *scale = VectorXYZ(VECTOR_TEXTURE_SCALE, 0.5f, 0.75f, 1.5f);
    *translate = VectorXYZ(VECTOR_TEXTURE_TRANSLATE, 0.1f, 0.2f, 0.3f);
}

// Gathers the declarations first and renders them all in one go at the end. The image and include
// files must therefore stay in the folder, under the same names, until RenderAll() has returned.
TEST(Render, PovRayReadsEveryKind)
{
    TempDir dir;
    // After C++ has read the escapes, the name is: my "odd" back\slash map.bmp. Copied as it
    // stands into a POV-Ray string, its first quote would end the string early.
    const std::string quoted = dir.File("my \"odd\" back\\slash map.bmp");
    const std::string plain = dir.File("tile.bmp");
    const std::string upper = dir.File("TILE.BMP");  // none of our keywords: POV-Ray goes by the extension
    for (const std::string &path : {quoted, plain, upper})
        ASSERT_TRUE(WriteFile(path, TinyBmp()));

    std::vector<Render> renders;
    // Takes the text at once, so the texture may go out of scope before anything is rendered.
    // Changes made to a texture after this call do not reach the scene.
    auto add = [&](const std::string &label, Texture &texture) {
        renders.push_back({label, std::string("#declare KVN =\n") + texture.Text(0), -1, ""});
    };

    for (int kind = 0; kind < kPigmentTypeCount; ++kind) {
        const std::string name = pigmentTypeStrings[kind];
        Texture rich;
        *rich.pigment = model_samples::Patterned(PigmentType(kind));
        // The assignment above replaces the whole pigment, so the settings below have to come
        // after it or they would be overwritten.
        Pigment &p = *rich.pigment;
        p.color1 = Color(0.9f, 0.2f, 0.1f, 0.3f, 0.2f);
        SetTransforms(&p.rotate, &p.scale, &p.translate);
        ASSERT_TRUE(p.SetImagePath(quoted.c_str()));
        p.mode = 1;
        p.mapType = 1;
        p.interpolate = 2;
        p.mapFilter = 0.3f;
        p.mapTransmit = 0.2f;
        add("pigment " + name, rich);

        Texture plainTexture;
        plainTexture.pigment->type = PigmentType(kind);
        // The path is set for every kind, so that the image map among them has a file to open
        // while its other settings stay at their defaults.
        ASSERT_TRUE(plainTexture.pigment->SetImagePath(plain.c_str()));
        add("default pigment " + name, plainTexture);
    }
    Texture untyped;
    untyped.pigment->type = PIGMENT_IMAGE_MAP;
    ASSERT_TRUE(untyped.pigment->SetImagePath(upper.c_str()));
    add("image map without type keyword", untyped);
    // The type comes from the file name, never from a folder's; a name
    // POV-Ray does not know gets the keyword.
    std::filesystem::create_directory(dir.File("maps.png"));
    // The folder's name ends in .png but the file is a BMP. Taking the type from the first
    // extension in the path would make POV-Ray read the picture in the wrong format.
    const std::string inFolder = dir.File("maps.png/tile.bmp");
    const std::string targa = dir.File("tile.targa");
    ASSERT_TRUE(WriteFile(inFolder, TinyBmp()));
    ASSERT_TRUE(WriteFile(targa, TinyTga()));
    for (const std::string &path : {inFolder, targa}) {
        Texture texture;
        texture.pigment->type = PIGMENT_IMAGE_MAP;
        ASSERT_TRUE(texture.pigment->SetImagePath(path.c_str()));
        texture.normal->type = NORMAL_BUMP_MAP;
        texture.normal->value = 1.0f;
        ASSERT_TRUE(texture.normal->SetImagePath(path.c_str()));
        add("maps of " + path, texture);
    }
    // Neither map has a file yet.
    Texture unchosen;
    unchosen.pigment->type = PIGMENT_IMAGE_MAP;
    unchosen.normal->type = NORMAL_BUMP_MAP;
    unchosen.normal->value = 1.0f;
    // Even with no file chosen, the text must parse and render, because this entry goes through
    // the same checks as the others.
    add("maps without a file", unchosen);

    for (int kind = 0; kind < kNormalTypeCount; ++kind) {
        const std::string name = normalTypeStrings[kind];
        Texture rich;
        Normal &n = *rich.normal;
        n.type = NormalType(kind);
        n.value = 0.6f;
        n.turbulence = 0.4f;
        n.octaves = 3.0f;
        n.omega = 0.6f;
        n.lambda = 2.5f;
        n.frequency = 2.0f;
        n.phase = 0.25f;
        SetTransforms(&n.rotate, &n.scale, &n.translate);
        // As with the pigments, the image settings are made for every kind, not for bump maps
        // alone, so the other kinds are also tried with these values present.
        ASSERT_TRUE(n.SetImagePath(quoted.c_str()));
        n.mode = 1;
        n.mapType = 1;
        n.interpolate = 2;
        n.bumpSize = 2.0f;
        add("normal " + name, rich);

        Texture plainTexture;
        plainTexture.normal->type = NormalType(kind);
        plainTexture.normal->value = 0.5f;  // 0.0 writes no normal at all
        ASSERT_TRUE(plainTexture.normal->SetImagePath(plain.c_str()));
        add("default normal " + name, plainTexture);
    }
    Texture untypedBump;
    untypedBump.normal->type = NORMAL_BUMP_MAP;
    untypedBump.normal->value = 1.0f;
    ASSERT_TRUE(untypedBump.normal->SetImagePath(upper.c_str()));
    add("bump map without type keyword", untypedBump);

    // Every finish value and every transform, the finish's included.
    const std::unique_ptr<Texture> rich = model_samples::RichTexture();
    add("rich texture", *rich);

    // The exported form, two declarations appended to one file.
    const std::string library = dir.File("library.inc");
    Texture first("Wood2");
    // The order matters: "w" starts the file afresh and "a" adds to it. The other way round, the
    // second export would wipe out the first.
    ASSERT_EQ(first.ExportToTextFile(library.c_str(), "w"), 0);
    ASSERT_EQ(rich->ExportToTextFile(library.c_str(), "a"), 0);
    // The scene uses the texture that was appended, so POV-Ray has to get through the first
    // declaration before it reaches the one it needs.
    renders.push_back({"exported library", "#include \"library.inc\"\n#declare KVN = texture { Rich_2 }\n", -1, ""});
    // The whole library, with a name twice: each declaration is its own.
    Texture twin("Rich_2");
    // Two of the three textures are called Rich_2. The scene below refers to both Rich_2 and
    // Rich_2_2, and POV-Ray stops at an undeclared identifier, so both names must be in the
    // written file. The vector just points at the textures; they stay owned by the variables
    // above.
    const std::vector<Texture *> twins = {rich.get(), &first, &twin};
    ASSERT_TRUE(LibraryInclude::Write(dir.File("twins.inc"), twins, "test"));
    renders.push_back({"library with a name twice",
                       "#include \"twins.inc\"\n#declare KVN = texture { Rich_2_2 }\n#declare Other = texture { Rich_2 }\n",
                       -1, ""});

    RenderAll(dir, &renders);
    for (const Render &r : renders) {
        // Keeps the log from the last parsing mark onwards, so that text printed before parsing is
        // neither searched nor shown. If the mark is missing, the whole log is used.
        const size_t parsing = r.log.rfind("[Parsing...]");
        const std::string report = parsing == std::string::npos ? r.log : r.log.substr(parsing);
        EXPECT_EQ(r.status, 0) << r.label << "\n" << r.declaration << report;
        EXPECT_EQ(report.find("Parse Error"), std::string::npos) << r.label << "\n" << report;
    }
}

// Values a file can hold but POV-Ray cannot take: each texture must still
// give text it reads without an error or a warning, and the stored values
// stay as they were.
TEST(Render, OddStoredValuesGiveTextPovRayTakesQuietly)
{
    TempDir dir;
    const std::string tile = dir.File("tile.bmp");
    ASSERT_TRUE(WriteFile(tile, TinyBmp()));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    struct Case {
        std::string label;
        std::function<void(Texture &)> make;
    };
    // The lambdas refer to nan, inf and tile by reference, so they have to be called while those
    // locals exist, as the loop below does.
    const std::vector<Case> cases = {
        {"no numbers", [&](Texture &t) {
             t.pigment->type = PIGMENT_MARBLE;
             t.pigment->turbulence = inf;
             t.pigment->octaves = nan;
             t.pigment->color1.red = nan;
             // The two cells fail in different ways: this one has a usable place but a colour with
             // broken channels, the next one a good colour with no place.
             t.pigment->colorMap->AddColor(Color(inf, 0, nan), 0.2f);
             t.pigment->colorMap->AddColor(Color(1, 1, 1), nan);
             t.normal->type = NORMAL_BUMPS;
             t.normal->value = 0.5f;
             t.normal->phase = -inf;
             t.finish->ambient = nan;
             t.finish->phong = inf;
             t.finish->roughness = nan;
             t.rotate = VectorXYZ(VECTOR_TEXTURE_ROTATE, nan, 1, 2);
             t.scale = VectorXYZ(VECTOR_TEXTURE_SCALE, 2, inf, 2);
         }},
        {"no amount", [&](Texture &t) {
             t.normal->type = NORMAL_WAVES;
             // NaN is not equal to 0.0, so a plain test for a zero amount does not stop it from
             // being written.
             t.normal->value = nan;
         }},
        {"only cells without a place", [&](Texture &t) {
             t.pigment->type = PIGMENT_BOZO;
             // The map is not empty, yet its one cell has no usable position. The writer cannot
             // conclude from the cell count alone that there is something to write.
             t.pigment->colorMap->AddColor(Color(1, 0, 0), nan);
         }},
        {"quilted and image map values", [&](Texture &t) {
             t.pigment->type = PIGMENT_QUILTED;
             t.pigment->control0 = nan;
             t.pigment->control1 = inf;
             t.normal->type = NORMAL_BUMP_MAP;
             t.normal->value = 1.0f;
             ASSERT_TRUE(t.normal->SetImagePath(tile.c_str()));
             t.normal->mapType = 3;
             t.normal->interpolate = 3;
             t.normal->bumpSize = nan;
         }},
        {"image map types", [&](Texture &t) {
             t.pigment->type = PIGMENT_IMAGE_MAP;
             ASSERT_TRUE(t.pigment->SetImagePath(tile.c_str()));
             t.pigment->mapType = 7;
             t.pigment->interpolate = 1;
             t.pigment->mapFilter = nan;
             t.pigment->mapTransmit = -inf;
         }},
        {"image map without a file", [](Texture &t) { t.pigment->type = PIGMENT_IMAGE_MAP; }},
        {"kinds out of range", [](Texture &t) {
             // The pigment's kind is one past the last valid one and the normal's lies below zero.
             // Using either directly as an index into the keyword strings would read outside the
             // array.
             t.pigment->type = PigmentType(kPigmentTypeCount);
             t.normal->type = NormalType(-3);
             t.normal->value = 1.0f;
         }},
        {"zero roughness and scales", [](Texture &t) {
             t.finish->specular = 0.8f;
             t.finish->roughness = 0.0f;
             // Just x and z are zero here, with y at 2, while the pigment's own scale below is
             // zero on all three axes, so both a partly and a wholly flat scale are covered.
             t.scale = VectorXYZ(VECTOR_TEXTURE_SCALE, 0, 2, 0);
             t.pigment->type = PIGMENT_CHECKER;
             t.pigment->scale = VectorXYZ(VECTOR_PIGMENT_SCALE, 0, 0, 0);
         }},
        {"a map too long", [](Texture &t) {
             t.pigment->type = PIGMENT_GRADIENT;
             // The cells come in pairs, black and red at the same place, because i / 2 is an
             // integer division: i = 2 and 3 both give 1 / 500 = 0.002, and the last pair lies at
             // 0.998. A thousand entries are more than POV-Ray accepts in one map.
             for (int i = 0; i < 1000; ++i)
                 t.pigment->colorMap->AddColor(Color(float(i % 2), 0, 0), float(i / 2) / 500.0f);
         }},
        {"endless mandel", [](Texture &t) {
             t.pigment->type = PIGMENT_MANDEL;
             // This case has to stay last in the list: the final check of the test looks for its
             // iteration count in renders.back().
             t.pigment->mandelIterations = INT32_MAX;
         }},
    };
    std::vector<Render> renders;
    for (const Case &c : cases) {
        Texture texture;
        c.make(texture);
        // Taken before Text() is called and compared right after, so a writer that repairs values
        // in the texture itself, rather than just in its output, is noticed.
        const kit::Message stored = texture.Flatten();
        const std::string text = texture.Text(0);
        EXPECT_EQ(texture.Flatten(), stored) << c.label;
        // The search covers the whole text, not just the numbers. An identifier or image path
        // containing "nan" or "inf", such as a folder called info, would fail here as well.
        for (const char *word : {"nan", "inf"})
            EXPECT_EQ(text.find(word), std::string::npos) << c.label << "\n" << text;
        renders.push_back({c.label, "#declare KVN =\n" + text, -1, ""});
    }
    RenderAll(dir, &renders);
    for (const Render &r : renders) {
        const size_t parsing = r.log.rfind("[Parsing...]");
        const std::string report = parsing == std::string::npos ? r.log : r.log.substr(parsing);
        EXPECT_EQ(r.status, 0) << r.label << "\n" << r.declaration << report;
        EXPECT_EQ(report.find("Parse Error"), std::string::npos) << r.label << "\n" << report;
        EXPECT_EQ(report.find("Warning"), std::string::npos) << r.label << "\n" << r.declaration << report;
    }
    // The stored count was INT32_MAX; the text must carry 1000000 instead, while the comparison
    // above has shown that the stored value did not change.
    EXPECT_NE(renders.back().declaration.find("mandel 1000000\n"), std::string::npos);
}

// POV-Ray 3.7 cannot open a file whose name has characters outside ASCII:
// the exported include says so beside the texture, in comment lines that
// no path can end early, and POV-Ray still reads the rest of the file.
TEST(Render, ExportedIncludeTellsWhichImageFilesPovRayCannotOpen)
{
    TempDir dir;
    // A hex escape in C++ takes in every hex digit that follows it. Here the h ends it; a letter
    // from a to f in that place would become part of the byte, and the string would have to be
    // split.
    const std::string umlaut = dir.File("Stroh\xC3\xA4hne.bmp");
    // Written raw into a comment, the first line break would end the comment and the middle line
    // would become scene code that declares Injected. No file of this name is created; only the
    // path is stored.
    const std::string lineEnd = dir.File("b\xC3\xBCmp\n#declare Injected = 1;\n.bmp");
    ASSERT_TRUE(WriteFile(umlaut, TinyBmp()));
    ASSERT_TRUE(WriteFile(dir.File("tile.bmp"), TinyBmp()));
    Texture straw("Straw");
    straw.pigment->type = PIGMENT_IMAGE_MAP;
    ASSERT_TRUE(straw.pigment->SetImagePath(umlaut.c_str()));
    straw.normal->type = NORMAL_BUMP_MAP;
    straw.normal->value = 1.0f;
    ASSERT_TRUE(straw.normal->SetImagePath(lineEnd.c_str()));
    Texture plain("Plain");
    plain.pigment->type = PIGMENT_IMAGE_MAP;
    ASSERT_TRUE(plain.pigment->SetImagePath(dir.File("tile.bmp").c_str()));
    // A path that is not written (the pigment is a plain color) needs no word.
    Texture unused("Unused");
    ASSERT_TRUE(unused.pigment->SetImagePath(umlaut.c_str()));

    const std::string text = LibraryInclude::Text({&straw, &plain, &unused}, "test");
    std::vector<std::string> notes;
    // Collects each comment line that starts with the texture's name, up to its line end. The
    // commented-out declaration is not caught, because "#declare" stands between the slashes and
    // the name.
    for (size_t at = text.find("// Straw"); at != std::string::npos; at = text.find("// Straw", at + 1))
        notes.push_back(text.substr(at, text.find('\n', at) - at));
    // One note for the image map and one for the bump map, with the image map's first. The checks
    // below rely on that order.
    ASSERT_EQ(notes.size(), 2u) << text;
    EXPECT_NE(notes[0].find("image map file \"" + umlaut + "\" has characters outside ASCII"), std::string::npos)
        << notes[0];
    EXPECT_NE(notes[1].find("bump map file"), std::string::npos) << notes[1];
    // Each line break in the path appears as a question mark, which keeps the note on one line,
    // while the characters outside ASCII are kept as they are.
    EXPECT_NE(notes[1].find("b\xC3\xBCmp?#declare Injected = 1;?.bmp"), std::string::npos) << notes[1];
    EXPECT_EQ(text.find("// Plain"), std::string::npos);
    EXPECT_EQ(text.find("// Unused"), std::string::npos);

    // The declaration is kept, commented out, so that POV-Ray does not stop
    // at it; the single-texture export writes the same.
    EXPECT_NE(text.find("// #declare Straw =\n"), std::string::npos);
    // A declaration at the start of a line would be live code and make POV-Ray try to open the
    // file, so it must not occur in that form.
    EXPECT_EQ(text.find("\n#declare Straw"), std::string::npos);
    const std::string single = dir.File("straw.inc");
    ASSERT_EQ(straw.ExportToTextFile(single.c_str(), "w"), 0);
    EXPECT_EQ(ReadFile(single), straw.Declaration("Straw") + "\n");

    // The rest of the file is read, and the line end in the path declared
    // nothing.
    ASSERT_TRUE(WriteFile(dir.File("library.inc"), text));
    // If the path's middle line had become code, Injected would exist and #error would stop the
    // parse with a status other than 0. Using Plain, which was passed after Straw, also shows that
    // POV-Ray reads on past the commented-out texture.
    std::vector<Render> renders = {
        {"include with notes",
         "#include \"library.inc\"\n#ifdef (Injected) #error \"scene code from a path\" #end\n"
         "#declare KVN = texture { Plain }\n",
         -1, ""}};
    RenderAll(dir, &renders);
    EXPECT_EQ(renders[0].status, 0) << renders[0].log;
}

}  // namespace
