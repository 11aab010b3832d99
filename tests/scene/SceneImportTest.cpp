// POV-Ray text read into the model: snippets and the values they give, the
// ones that must be skipped and why, syntax errors with their line, hostile
// input, and the model's own text read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>

#include "model/Texture.h"
#include "scene/IncludeFolders.h"
#include "scene/TextureImport.h"
#include "support/TestPaths.h"
#include "../model/ModelSamples.h"

using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// What one read leaves behind, kept after the TextureImport that made it is gone. The textures are
// owned here, so a pointer from Find or Entry lasts no longer than the Imported it came from.
struct Imported {
    std::vector<TextureImport::Entry> entries;
    std::vector<std::unique_ptr<Texture>> textures;
    std::string error;

    // Compares with the name the texture was imported under and gives null when there is none,
    // which is also the answer for a declaration that was skipped.
    const Texture *Find(const std::string &name) const
    {
        for (const auto &texture : textures)
            if (name == texture->name)
                return texture.get();
        return nullptr;
    }
    // Looks among the declarations reported, skipped ones included. Find giving null while this
    // gives an entry means that the name was declared but not imported, and the entry's reason
    // says why.
    const TextureImport::Entry *Entry(const std::string &name) const
    {
        for (const auto &entry : entries)
            if (entry.name == name)
                return &entry;
        return nullptr;
    }
};

// Reads `source` as scene.inc in a fresh folder; `files` are written beside
// it (names with a '/' make folders). The folder "lib" is an include folder,
// and so is POV-Ray's own.
Imported Import(const std::string &source, const std::map<std::string, std::string> &files = {})
{
    TempDir dir;
    // Made even when no file goes into it, so that the include folder named below exists in each
    // case.
    std::filesystem::create_directories(dir.File("lib"));
    for (const auto &file : files) {
        // For "lib/a.inc" the parent is the folder "lib", for a plain name it is the temporary
        // folder itself. Folders already there are no error, so several files may share one.
        std::filesystem::create_directories(std::filesystem::path(dir.File(file.first)).parent_path());
        WriteFile(dir.File(file.first), file.second);
    }
    WriteFile(dir.File("scene.inc"), source);
    // The test's own "lib" comes before POV-Ray's folder, which the cases with colors.inc need.
    // The empty list says that no texture name is taken yet, so T stays T.
    TextureImport import({dir.File("lib"), IncludeFolders::kDefault}, {}, WorkingGamma());
    Imported result;
    // ReadFiles gives one error for each file named, in their order, and an empty string for a
    // file that was read.
    result.error = import.ReadFiles({dir.File("scene.inc")}).at(0);
    // Errors begin with the full path, which differs from run to run. With the folder cut off, the
    // tests can compare against a fixed "scene.inc:3: ...". An empty error does not match the
    // prefix and stays empty.
    const std::string prefix = dir.Path() + "/";
    if (result.error.compare(0, prefix.size(), prefix) == 0)
        result.error = result.error.substr(prefix.size());
    result.entries = import.Entries();
    // Hands the textures over to the result, since the importer ends with this function.
    result.textures = import.TakeTextures();
    return result;
}

// Like std::string's fill constructor, but for a text of several characters. A count of zero or
// less gives an empty string.
std::string Repeat(const std::string &text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Filter and transmit are expected to be 0 unless given, so a case that names three values also
// checks that the import did not make the color transparent.
void ExpectColor(const Color &c, float r, float g, float b, float f = 0, float t = 0)
{
    EXPECT_FLOAT_EQ(c.red, r);
    EXPECT_FLOAT_EQ(c.green, g);
    EXPECT_FLOAT_EQ(c.blue, b);
    EXPECT_FLOAT_EQ(c.filter, f);
    EXPECT_FLOAT_EQ(c.transmit, t);
}

// The tolerance is absolute because composed transforms can leave a tiny rest: 1e-7 where 0 is
// meant passes here, while a comparison by float steps would refuse it.
void ExpectVector(const VectorXYZ &v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-5);
    EXPECT_NEAR(v.y, y, 1e-5);
    EXPECT_NEAR(v.z, z, 1e-5);
}

// One snippet and what must hold for it. The check gets a whole Texture even when T is only a
// pigment, a normal or a finish; the parts not declared then hold defaults.
struct ValueCase {
    const char *source;  // declares T
    std::function<void(const Texture &)> check;
};

// Each snippet is imported alone and its T handed to its check. A failed ASSERT in the loop ends
// the whole test, leaving later cases unrun, while one inside a check only leaves that check.
TEST(SceneImport, SnippetsGiveTheirValues)
{
    // Some values in the color cases need working out. A single number fills red, green and blue
    // but not filter; the fourth of four plain numbers is the filter, so <0.2, 0.4, 0.6, 0.8> has
    // filter 0.8. An srgb value is turned into linear light: 0.5 becomes ((0.5 + 0.055) / 1.055) ^
    // 2.4, about 0.214, while 0 and 1 stay as they are.
    const ValueCase cases[] = {
        // Every color form.
        {"#declare T = pigment { color rgb <0.1, 0.2, 0.3> }",
         [](const Texture &t) { ExpectColor(t.pigment->color1, 0.1f, 0.2f, 0.3f); }},
        {"#declare T = pigment { rgbf <1, 0, 0, 0.5> }",
         [](const Texture &t) { ExpectColor(t.pigment->color1, 1, 0, 0, 0.5f); }},
        {"#declare T = pigment { colour rgbt <0, 1, 0, 0.25> }",
         [](const Texture &t) { ExpectColor(t.pigment->color1, 0, 1, 0, 0, 0.25f); }},
        {"#declare T = pigment { color rgbft <0.1, 0.2, 0.3, 0.4, 0.5> }",
         [](const Texture &t) { ExpectColor(t.pigment->color1, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f); }},
        {"#declare T = pigment { color red 1 green 0.5 filter 0.2 }",
         [](const Texture &t) { ExpectColor(t.pigment->color1, 1, 0.5f, 0, 0.2f); }},
        {"#declare T = pigment { color 0.4 }", [](const Texture &t) { ExpectColor(t.pigment->color1, 0.4f, 0.4f, 0.4f); }},
        {"#declare T = pigment { rgb 0.5 }", [](const Texture &t) { ExpectColor(t.pigment->color1, 0.5f, 0.5f, 0.5f); }},
        {"#declare T = pigment { color <0.2, 0.4, 0.6, 0.8> }",
         [](const Texture &t) { ExpectColor(t.pigment->color1, 0.2f, 0.4f, 0.6f, 0.8f); }},
        {"#declare C = rgb <1, 0, 0>;\n#declare T = pigment { C * 0.5 + rgb <0, 0, 0.5> }",
         [](const Texture &t) { ExpectColor(t.pigment->color1, 0.5f, 0, 0.5f); }},
        {"#declare T = pigment { srgb <1, 0.5, 0> }",
         [](const Texture &t) { ExpectColor(t.pigment->color1, 1, float(std::pow(0.5 + 0.055, 2.4) / std::pow(1.055, 2.4)), 0); }},
        {"#include \"colors.inc\"\n#declare T = pigment { Red filter 0.5 }",
         [](const Texture &t) { ExpectColor(t.pigment->color1, 1, 0, 0, 0.5f); }},
        // Pattern syntax.
        {"#declare T = pigment { checker }",  // POV-Ray's own colors
         [](const Texture &t) {
             // A checker without a color list is no error: it gets blue and green, not the colors
             // of a new texture in the editor.
             EXPECT_EQ(t.pigment->type, PIGMENT_CHECKER);
             ExpectColor(t.pigment->color1, 0, 0, 1);
             ExpectColor(t.pigment->color2, 0, 1, 0);
         }},
        {"#declare T = pigment { hexagon color rgb 1, rgb 0.5, rgb 0 }",
         [](const Texture &t) {
             // The word color is optional for each entry of the list, and the entries fill the
             // three colors in the order written.
             ExpectColor(t.pigment->color1, 1, 1, 1);
             ExpectColor(t.pigment->color2, 0.5f, 0.5f, 0.5f);
             ExpectColor(t.pigment->color3, 0, 0, 0);
         }},
        {"#declare T = pigment { gradient <0, 0, 1> }", [](const Texture &t) { EXPECT_EQ(t.pigment->direction, 'z'); }},
        {"#declare T = pigment { mandel 40 }",
         [](const Texture &t) {
             // The bare number after mandel is the iteration count. The kind records that T was
             // declared as a pigment alone, not as a texture.
             EXPECT_EQ(t.pigment->mandelIterations, 40);
             EXPECT_EQ(t.kind, Texture::kPigment);
         }},
        // Layers, bottom to top; a layered identifier's layers come along,
        // after the layer it is.
        {"#declare L = texture { pigment { rgb 0.5 } } texture { pigment { rgbt <1, 0, 0, 0.5> } }\n"
         "#declare T = texture { pigment { rgb 1 } } texture { L } texture { finish { phong 1 } }",
         [](const Texture &t) {
             // T itself is the bottom layer and the list holds those above it, so four layers give
             // a list of three: the two of L at 0 and 1, then the finish layer at 2.
             ASSERT_EQ(t.extras.Get().layers.size(), 3u);
             ExpectColor(t.pigment->color1, 1, 1, 1);
             ExpectColor(t.extras.Get().layers[0]->pigment->color1, 0.5f, 0.5f, 0.5f);
             ExpectColor(t.extras.Get().layers[1]->pigment->color1, 1, 0, 0, 0, 0.5f);
             EXPECT_EQ(t.extras.Get().layers[2]->finish->phong, 1.0f);
             // L's upper layer has moved into T's own list. Were it still attached to L's lower
             // layer too, it would be there twice.
             EXPECT_TRUE(t.extras.Get().layers[0]->extras.Get().layers.empty());
         }},
        // The language's items beyond the model's fields; a later value
        // stands instead of an earlier one, as in POV-Ray.
        {"#declare T = pigment { bozo turbulence <0.1, 0.2, 0.3> sine_wave cubic_wave agate_turb 0.5 }",
         [](const Texture &t) {
             // The expected text runs on to the closing brace, so nothing may follow cubic_wave.
             // The wave forms exclude one another, and the later one wins. Turbulence with unequal
             // parts is written as a vector, not squeezed into one number.
             EXPECT_NE(t.pigment->Text(0).find("\tturbulence <0.100, 0.200, 0.300>\n\tcubic_wave\n}"), std::string::npos)
                 << t.pigment->Text(0);
             EXPECT_EQ(t.pigment->Text(0).find("sine_wave"), std::string::npos);
             EXPECT_EQ(t.pigment->Text(0).find("agate_turb"), std::string::npos);  // bozo has none
         }},
        {"#declare T = pigment { bozo turbulence <0.1, 0.2, 0.3> turbulence 0.4 poly_wave }",
         [](const Texture &t) {
             // The plain number replaces the vector given before it, so only one turbulence is
             // written. A poly_wave without an exponent gets 1.
             EXPECT_NE(t.pigment->Text(0).find("\tturbulence 0.400\n\tpoly_wave 1.000\n"), std::string::npos)
                 << t.pigment->Text(0);
         }},
        {"#declare T = finish { ambient rgb <0.1, 0.2, 0.3> reflection { rgb <0.5, 0, 0> } }",
         [](const Texture &t) {
             // The whole text is compared, so a leftover would show: a colored ambient must
             // replace the plain "ambient 0.100" line, not join it. A reflection with one color is
             // written with that color as both of its ends.
             EXPECT_EQ(t.finish->Text(0),
                       "finish {\n\tdiffuse 0.600\n\troughness 0.050\n\tambient color rgb <0.100, 0.200, 0.300>\n"
                       "\treflection { color rgb <0.500, 0.000, 0.000>, color rgb <0.500, 0.000, 0.000> }\n}\n");
         }},
        {"#declare T = finish { reflection { 0.1, 1.0 fresnel on metallic } conserve_energy }",
         [](const Texture &t) {
             // Two plain numbers become two grey colors, 0.1 and 1.0. Here "fresnel on" and a bare
             // "metallic" are both written as 1.000, and the ambient, diffuse and roughness lines
             // come from the defaults, as the snippet gives none.
             EXPECT_EQ(t.finish->Text(0),
                       "finish {\n\tambient 0.100\n\tdiffuse 0.600\n\troughness 0.050\n"
                       "\treflection { color rgb <0.100, 0.100, 0.100>, color rgb <1.000, 1.000, 1.000> fresnel 1.000 "
                       "metallic 1.000 }\n\tconserve_energy\n}\n");
         }},
        {"#declare T = finish { reflection { 0.2 } conserve_energy off }",
         [](const Texture &t) { EXPECT_TRUE(t.finish->items.empty()); }},
        // A scale along axes a later rotation turns is kept as a matrix.
        {"#declare T = pigment { bozo scale <1, 3, 1> rotate 45*z }",
         [](const Texture &t) {
             // The first three numbers are the x axis turned by 45 degrees, (0.7071, 0.7071, 0).
             // The next three are the y axis, first stretched by 3 and then turned: 3 * (-0.7071,
             // 0.7071, 0) = (-2.1213, 2.1213, 0). The last three are the translation, here zero.
             ASSERT_EQ(t.pigment->extras.Get().transforms.steps.size(), 1u);
             EXPECT_EQ(t.pigment->extras.Get().transforms.steps[0].kind, TransformList::kMatrix);
             EXPECT_NE(t.pigment->Text(0).find("\tmatrix <0.70710677, 0.70710677, 0.000, -2.1213202, 2.1213202, 0.000, 0.000, 0.000, 1.000, 0.000, 0.000, 0.000>\n"), std::string::npos)
                 << t.pigment->Text(0);
         }},
        {"#declare T = pigment { spotted }", [](const Texture &t) { EXPECT_EQ(t.pigment->type, PIGMENT_BOZO); }},
        {"#declare T = pigment { mandel 5000 }", [](const Texture &t) { EXPECT_EQ(t.pigment->mandelIterations, 5000); }},
        {"#declare T = pigment { checker frequency 2 phase 0.5 }",
         [](const Texture &t) { EXPECT_NE(t.pigment->Text(0).find("frequency 2.000\n\tphase 0.500"), std::string::npos); }},
        {"#declare T = finish { phong 1 }", [](const Texture &t) { EXPECT_EQ(t.kind, Texture::kFinish); }},
        {"#declare T = normal { bumps 0.3 }", [](const Texture &t) { EXPECT_EQ(t.kind, Texture::kNormal); }},
        {"#declare T = texture { finish { phong 1 } }", [](const Texture &t) { EXPECT_EQ(t.kind, Texture::kTexture); }},
        {"#declare T = pigment { spiral2 3 }", [](const Texture &t) { EXPECT_EQ(t.pigment->numberOfArms, 3); }},
        {"#declare T = pigment { quilted control0 0.5 control1 0.25 }",
         [](const Texture &t) {
             EXPECT_FLOAT_EQ(t.pigment->control0, 0.5f);
             EXPECT_FLOAT_EQ(t.pigment->control1, 0.25f);
         }},
        {"#declare M = color_map { [0 rgb 0] [1 rgb 1] }\n"
         "#declare T = pigment { wood color_map { M } turbulence <0.3, 0.3, 0.3> octaves 3 }",
         [](const Texture &t) {
             // The map comes through the identifier M. A turbulence vector with three equal parts
             // fits the single field and is stored there, unlike <0.1, 0.2, 0.3> above.
             ASSERT_EQ(t.pigment->colorMap->cells.size(), 2u);
             EXPECT_FLOAT_EQ(t.pigment->turbulence, 0.3f);
             EXPECT_FLOAT_EQ(t.pigment->octaves, 3.0f);
         }},
        {"#declare T = pigment { bozo colour_map { [0.0, 0.5 color rgb 1 color rgb 0] [0.5 0.9 rgb 0.2 color rgb 0.3] } }",
         [](const Texture &t) {
             // The older form gives a range and two colors per entry, and each becomes two cells:
             // [0.0, 0.5 white black] is white at 0.0 and black at 0.5. Two entries therefore make
             // four cells, and cells 1 and 3 are the ends of the ranges. The comma between the
             // positions may be left out.
             const auto &cells = t.pigment->colorMap->cells;
             ASSERT_EQ(cells.size(), 4u);
             EXPECT_FLOAT_EQ(cells[1].pos, 0.5f);
             ExpectColor(cells[1].color, 0, 0, 0);
             EXPECT_FLOAT_EQ(cells[3].pos, 0.9f);
         }},
        {"#declare T = pigment { image_map { png \"wall.png\" once map_type 1 interpolate 2 filter all 0.5 } }",
         [](const Texture &t) {
             // Only the file name is compared, because the stored path leads into the temporary
             // folder. No wall.png is there, and that does not stop the import.
             EXPECT_EQ(t.pigment->type, PIGMENT_IMAGE_MAP);
             EXPECT_EQ(std::filesystem::path(t.pigment->imagePath).filename(), "wall.png");
             EXPECT_EQ(t.pigment->mode, 1);
             EXPECT_EQ(t.pigment->interpolate, 2);
             EXPECT_FLOAT_EQ(t.pigment->mapFilter, 0.5f);
         }},
        // Normals and finishes.
        {"#declare T = normal { bumps scale 0.2 }",
         [](const Texture &t) {
             // The single number of scale counts for all three axes. The black pigment shows that
             // a normal declared alone still comes with a pigment to look at.
             EXPECT_EQ(t.normal->type, NORMAL_BUMPS);
             EXPECT_FLOAT_EQ(t.normal->value, 0.5f);  // POV-Ray's amount when none is given
             ExpectVector(t.normal->scale, 0.2f, 0.2f, 0.2f);
             ExpectColor(t.pigment->color1, 0, 0, 0);
             EXPECT_FLOAT_EQ(t.finish->ambient, 0.1f);  // POV-Ray's defaults, not the editor's
         }},
        {"#declare T = normal { bump_map { gif \"b.gif\" bump_size 2 } }",
         [](const Texture &t) {
             // A bump_size inside the image block and one after it, as in the next case, end in
             // the same field.
             EXPECT_EQ(t.normal->type, NORMAL_BUMP_MAP);
             EXPECT_FLOAT_EQ(t.normal->bumpSize, 2.0f);
         }},
        {"#declare T = normal { bump_map { gif \"b.gif\" } bump_size 3 }",
         [](const Texture &t) { EXPECT_FLOAT_EQ(t.normal->bumpSize, 3.0f); }},
        // The items of an image and of a normal that have no field: the
        // last of use_color and use_index is the one taken, premultiplied off
        // is POV-Ray's own.
        {"#declare T = normal { bump_map { png \"b.png\" gamma 1.8 premultiplied off use_color use_index use_colour }"
         " accuracy 0.05 no_bump_scale }",
         [](const Texture &t) {
             // Items from inside the image block and from after it share one list, yet the text
             // must put them back where they belong: gamma and use_color with the image, accuracy
             // outside.
             const PatternItems &items = t.normal->extras.Get().items;
             ASSERT_NE(items.Find("gamma"), nullptr);
             EXPECT_FLOAT_EQ(items.Find("gamma")->values[0], 1.8f);
             EXPECT_FALSE(items.Has("premultiplied"));
             EXPECT_TRUE(items.Has("use_color"));
             EXPECT_FALSE(items.Has("use_index"));
             ASSERT_NE(items.Find("accuracy"), nullptr);
             EXPECT_FLOAT_EQ(items.Find("accuracy")->values[0], 0.05f);
             EXPECT_TRUE(items.Has("no_bump_scale"));
             const std::string text = t.Text(0);
             EXPECT_NE(text.find("b.png\" gamma 1.800 use_color "), std::string::npos) << text;
             EXPECT_NE(text.find("accuracy 0.050"), std::string::npos) << text;
         }},
        {"#declare T = pigment { image_map { png \"a.png\" premultiplied on gamma 2.2 interpolate 2 } }",
         [](const Texture &t) {
             // The snippet gives premultiplied before gamma and the text has them the other way
             // round, so the order written does not follow the source.
             EXPECT_TRUE(t.pigment->extras.Get().items.Has("premultiplied"));
             const std::string text = t.Text(0);
             EXPECT_NE(text.find("a.png\" gamma 2.200 premultiplied on "), std::string::npos) << text;
         }},
        {"#declare T = finish { ambient rgb 0.3 diffuse 0.7 metallic phong 0.5 phong_size 20 reflection { 0.2 } }",
         [](const Texture &t) {
             // Greys are stored as plain numbers: "rgb 0.3" becomes ambient 0.3 and the reflection
             // block becomes 0.2. A metallic without a number means 1.
             EXPECT_FLOAT_EQ(t.finish->ambient, 0.3f);
             EXPECT_FLOAT_EQ(t.finish->diffuse, 0.7f);
             EXPECT_FLOAT_EQ(t.finish->metallic, 1.0f);
             EXPECT_FLOAT_EQ(t.finish->phong, 0.5f);
             EXPECT_FLOAT_EQ(t.finish->phongSize, 20.0f);
             EXPECT_FLOAT_EQ(t.finish->reflection, 0.2f);
         }},
        // Transforms, composed where that is exact, at both levels.
        {"#declare T = pigment { bozo scale 2 rotate 90*y translate x }",
         [](const Texture &t) {
             // A scale equal on all axes gives the same result before or after a rotation, so the
             // three steps fit the fields exactly and no matrix is needed.
             ExpectVector(t.pigment->rotate, 0, 90, 0);
             ExpectVector(t.pigment->scale, 2, 2, 2);
             ExpectVector(t.pigment->translate, 1, 0, 0);
         }},
        {"#declare T = pigment { bozo translate <1, 2, 3> scale <2, 0.5, 0.5> rotate 30*x rotate 40*x }",
         [](const Texture &t) {
             // Two turns about the same axis add up, 30 + 40 = 70. The scale is equal along y and
             // z, the axes that a turn about x mixes, so it may change places with the rotation
             // without loss.
             ExpectVector(t.pigment->rotate, 70, 0, 0);
             ExpectVector(t.pigment->scale, 2, 0.5f, 0.5f);
         }},
        {"#declare T = texture { pigment { bozo scale 0.5 } normal { dents 0.3 } scale 3 rotate 10*z }",
         [](const Texture &t) {
             // Transforms of the texture stay in the texture's own fields and are not multiplied
             // into its parts: the pigment keeps 0.5, although with the texture's 3 it is seen at
             // 1.5.
             ExpectVector(t.scale, 3, 3, 3);
             ExpectVector(t.rotate, 0, 0, 10);
             ExpectVector(t.pigment->scale, 0.5f, 0.5f, 0.5f);
             ExpectVector(t.normal->scale, 1, 1, 1);
             EXPECT_FLOAT_EQ(t.normal->value, 0.3f);
         }},
        {"#declare Tr = transform { scale 2 translate y }\n#declare T = pigment { agate transform Tr transform { Tr inverse } }",
         [](const Texture &t) {
             // The inverse undoes both steps, last one first: take 1 off y, then halve. What is
             // left is no transform at all, not two that cancel when rendered.
             ExpectVector(t.pigment->scale, 1, 1, 1);
             ExpectVector(t.pigment->translate, 0, 0, 0);
         }},
        // Identifiers and what is added to them.
        {"#declare P = pigment { marble scale 2 }\n#declare F = finish { phong 1 }\n"
         "#declare B = texture { pigment { P turbulence 0.5 } finish { F } }\n"
         "#declare T = texture { B finish { diffuse 0.4 } }",
         [](const Texture &t) {
             // Each use of an identifier starts from what it holds and changes only what is added.
             // T's finish block sets diffuse and leaves the phong that came from F by way of B.
             EXPECT_EQ(t.pigment->type, PIGMENT_MARBLE);
             EXPECT_FLOAT_EQ(t.pigment->turbulence, 0.5f);
             ExpectVector(t.pigment->scale, 2, 2, 2);
             EXPECT_FLOAT_EQ(t.finish->phong, 1.0f);
             EXPECT_FLOAT_EQ(t.finish->diffuse, 0.4f);
         }},
        // A normal given after a transform of the texture is not moved by it.
        {"#declare B = texture { pigment { bozo } scale 2 }\n#declare T = texture { B normal { bumps 1 } }",
         [](const Texture &t) {
             // The products are tested, not the fields, because the split is open: the texture may
             // hold 2 and the normal 0.5, or the texture 1 and the pigment 2. What must hold is
             // that the normal is seen at 1 and the pigment at 2.
             EXPECT_NEAR(t.normal->scale.x * t.scale.x, 1.0f, 1e-6);
             EXPECT_NEAR(t.pigment->scale.x * t.scale.x, 2.0f, 1e-6);
         }},
        {"#declare P = pigment { rgb 0.5 }\n#declare T = texture { P scale 2 }",
         [](const Texture &t) { ExpectColor(t.pigment->color1, 0.5f, 0.5f, 0.5f); }},
        // Expressions.
        {"#declare A = 2;\n#declare V = <1, 2, 3> * A;\n"
         "#declare T = finish { phong V.y + pow(2, 3) - (A > 1 ? 1 : 0) diffuse vlength(<3, 4, 0>) / 10 "
         "brilliance max(1, 2, 3) + select(-1, 2, 3) + int(2.7) + mod(7, 3) roughness -(-0.5) * !0 }",
         [](const Texture &t) {
             // V is <2, 4, 6>, so phong is 4 + 8 - 1 = 11 and diffuse is 5 / 10. For brilliance
             // max gives 3, select takes its second argument for a negative first one, int cuts
             // 2.7 to 2 and mod leaves 1: 3 + 2 + 2 + 1 = 8. Roughness is 0.5 * 1, as !0 is 1.
             EXPECT_FLOAT_EQ(t.finish->phong, 11.0f);
             EXPECT_FLOAT_EQ(t.finish->diffuse, 0.5f);
             EXPECT_FLOAT_EQ(t.finish->brilliance, 8.0f);
             EXPECT_FLOAT_EQ(t.finish->roughness, 0.5f);
         }},
        // Conditions and loops.
        {"#version 3.5;\n#if (version >= 3.5) #declare G = 1; #elseif (1) #declare G = 2; #else #declare G = 3; #end\n"
         "#ifdef (G) #ifndef (G) #declare G = 4; #end #end\n"
         "#switch (G) #case (0) #declare H = 0; #break #range (1, 2) #declare H = 0.25; #break #else #declare H = 1; #end\n"
         "#declare S = 0; #declare I = 0; #while (I < 4) #declare S = S + I; #declare I = I + 1; #end\n"
         "#for (J, 1, 3) #declare S = S + J; #end\n"
         "#declare T = finish { phong G diffuse H brilliance S }",
         [](const Texture &t) {
             // The version test holds, so G is 1, and the #ifndef inside the #ifdef cannot change
             // it. The #switch passes case 0 and takes the range from 1 to 2, so H is 0.25. The
             // #while adds 0 + 1 + 2 + 3 and the #for, whose end counts too, 1 + 2 + 3: S is 12.
             EXPECT_FLOAT_EQ(t.finish->phong, 1.0f);
             EXPECT_FLOAT_EQ(t.finish->diffuse, 0.25f);
             EXPECT_FLOAT_EQ(t.finish->brilliance, 12.0f);
         }},
        // Macros are stepped over, comments and strings read as POV-Ray does.
        {"#macro M(A) #if (A) pigment { rgb A } #end #end\n"
         "/* a /* nested */ comment with #declare T = 1; */ // and #declare T = 2;\n"
         "#declare S = \"a \\\"quoted\\\" } name\";\n#declare T = pigment { rgb 1 }",
         [](const Texture &t) { ExpectColor(t.pigment->color1, 1, 1, 1); }},
        // Macros are called: their bodies flow into what follows the call.
        {"#macro Gray(V) rgb V #end\n#macro P(C) pigment { Gray(C) } #end\n#declare T = P(0.25)",
         [](const Texture &t) { ExpectColor(t.pigment->color1, 0.25f, 0.25f, 0.25f); }},
        {"#macro Half(A) #local H = A / 2; H #end\n#ifdef (Half) #declare T = finish { phong Half(0.5) + 0.25 } #end",
         [](const Texture &t) { EXPECT_FLOAT_EQ(t.finish->phong, 0.5f); }},
        {"#include \"colors.inc\"\n#declare T = pigment { rgb CHSL2RGB(<240, 1, 0.25>) }",
         [](const Texture &t) { ExpectColor(t.pigment->color1, 0, 0, 0.5f); }},
        // Defaults, with # and without, for what follows; a part declared
        // alone keeps POV-Ray's own for the rest.
        {"#declare A = pigment { rgb 1 }\n#default { finish { ambient 0 diffuse 0.8 } }\n"
         "#declare T = texture { pigment { A } }",
         [](const Texture &t) {
             // T gives no finish of its own, so both values can only have come from the #default
             // before it.
             EXPECT_FLOAT_EQ(t.finish->ambient, 0.0f);
             EXPECT_FLOAT_EQ(t.finish->diffuse, 0.8f);
         }},
        {"default { pigment { rgb <1, 0, 0> } }\n#declare T = texture { finish { phong 1 } }",
         [](const Texture &t) { ExpectColor(t.pigment->color1, 1, 0, 0); }},
        {"#default { finish { ambient 0 } }\n#declare T = pigment { rgb 1 }",
         [](const Texture &t) { EXPECT_FLOAT_EQ(t.finish->ambient, 0.1f); }},
        // What cannot be read outside a declaration skips only what depends on it.
        {"#if (frame_number > 1) #declare A = 1; #else #declare B = 2; #end\n#\n"
         "#include concat(\"lib/\", \"a.inc\")\n#declare T = pigment { rgb 1 }",
         [](const Texture &t) { ExpectColor(t.pigment->color1, 1, 1, 1); }},
        // String functions, as in the names of included files.
        {"#declare S = concat(\"v\", str(2.5, -5, 2));\n"
         "#declare T = finish { phong strlen(S) / 10 + val(substr(S, 2, 5)) diffuse asc(chr(65)) / 100 }",
         [](const Texture &t) {
             // The negative length makes str fill up with zeros: "02.50", so S is "v02.50". Its
             // length 6 gives 0.6 and the five characters from the second on give 2.5, together
             // 3.1. The character 65 turned to text and back gives 65 / 100.
             EXPECT_FLOAT_EQ(t.finish->phong, 3.1f);
             EXPECT_FLOAT_EQ(t.finish->diffuse, 0.65f);
         }},
        {"#include concat(\"lib/\", strlwr(\"A\"), \".inc\")\n#declare T = pigment { B }",
         [](const Texture &t) { ExpectColor(t.pigment->color1, 0.25f, 0.5f, 0.75f); }},
        // #include beside the file, then in the include folders, in chains.
        {"#include \"lib/a.inc\"\n#declare T = pigment { B }",
         [](const Texture &t) { ExpectColor(t.pigment->color1, 0.25f, 0.5f, 0.75f); }},
    };
    // Written for each case, used or not. The file a.inc names b.inc without a folder, so B is
    // only found if the search begins beside the file that has the #include, not beside scene.inc.
    const std::map<std::string, std::string> files = {
        {"lib/a.inc", "#include \"b.inc\"\n"},
        {"lib/b.inc", "#declare B = rgb <0.25, 0.5, 0.75>;\n"},
    };
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.source);
        const Imported imported = Import(c.source, files);
        ASSERT_EQ(imported.error, "");
        const Texture *texture = imported.Find("T");
        // The message tells apart a T that was read but skipped, with its reason, from one the
        // reader never saw.
        ASSERT_NE(texture, nullptr) << (imported.Entry("T") ? imported.Entry("T")->reason : "not declared");
        c.check(*texture);
    }
}

// A texture that is valid POV-Ray but does not fit the model is not an error of the file: the
// error stays empty, no texture T comes out, and the entry for T says what was in the way.
TEST(SceneImport, WhatTheModelCannotHoldIsSkippedWithTheReason)
{
    // Each level of maps one identifier deeper: T is one level too deep.
    std::string deep = "#declare P0 = pigment { rgb 1 }\n";
    // P1 blends P0, P2 blends P1 and so on, each adding one level, up to the deepest the model
    // holds.
    for (int i = 1; i <= PartNesting::kMaxNesting; ++i)
        deep += "#declare P" + std::to_string(i) + " = pigment { bozo pigment_map { [0 P" + std::to_string(i - 1) +
                "] [1 rgb 0] } }\n";
    // P16 is written out, as is the 16 in the expected reason. Both have to follow a change of
    // kMaxNesting: with a smaller limit P16 would not be declared, with a larger one T would be
    // accepted.
    deep += "#declare T = pigment { bozo pigment_map { [0 P16] [1 rgb 0] } }";
    // Each pair is a source and a part of the reason expected for T. The first source points into
    // the string deep, which must therefore stay unchanged until the loop is done.
    const std::pair<const char *, const char *> cases[] = {
        {deep.c_str(), "parts nested deeper than 16 levels"},
        {"#declare L = texture { pigment { rgb 1 } } texture { pigment { rgbt 1 } }\n"
         "#declare T = texture { gradient x texture_map { [0 L] [1 pigment { rgb 0 }] } }",
         "a layered texture in a pattern of textures"},
        {"#declare M = normal_map { [0 bumps 1] [1 dents 1] }\n#declare T = pigment { bozo pigment_map { M } }",
         "uses M, which is no pigment map"},
        {"#declare T = texture { checker texture { pigment { rgb 1 } } texture { pigment { rgb 0 } } finish { phong 1 } }",
         "a finish in a pattern of textures"},
        {"#declare L = texture { pigment { rgb 1 } } texture { pigment { rgbt 1 } }\n"
         "#declare T = texture { L finish { phong 1 } }",
         "changes to a layered texture"},
        {"#declare T = texture { pigment { rgb 1 } } texture { pigment { bozo warp { turbulence 0.5 wobble 1 } } }",
         "wobble in a turbulence warp"},
        {"#declare T = texture { pigment { rgb 1 } texture_map { [0 pigment { rgb 0 }] } }", "a texture map"},
        {"#declare T = texture { material_map { png \"m.png\" texture { pigment { rgb 1 } } } }", "a material map"},
        {"#declare T = pigment { bozo warp { repeat <1, 1, 0> } }", "a repeat warp that is not along one axis"},
        {"#declare T = pigment { bozo warp { turbulence 0.5 octaves 12 } }", "a turbulence warp's octaves out of range"},
        {"#declare T = normal { bumps warp { spin } }", "a warp of spin"},
        // POV-Ray stops at a warp in a plain texture.
        {"#declare T = texture { pigment { bozo } warp { cubic } }", "warp in a texture"},
        {"#declare T = pigment { brick }", "the pattern brick"},
        {"#declare T = pigment { magnet 1 julia <0.3, 0.2>, 30 }", "the pattern magnet julia"},
        {"#declare T = pigment { tiling 30 }", "a tiling outside what POV-Ray takes"},
        {"#declare T = pigment { slope { <0, 0, 0> } }", "a direction outside what POV-Ray takes"},
        {"#declare T = pigment { mandel 1000001 }", "more than 1000000 iterations"},
        {"#declare T = pigment { checker rgb 1, rgb 0 turbulence 0.5 }", "turbulence on checker"},
        {"#declare T = pigment { image_map { png \"map.tga\" } }", "an image of type png"},
        {"#declare T = pigment { image_map { png \"a.png\" gamma 0.8 } }", "a gamma outside what POV-Ray takes"},
        {"#declare T = pigment { image_map { png \"a.png\" gamma srgb } }", "gamma in an image map"},
        {"#declare T = normal { slope { y, 0, 0.5 altitude y } }",
         "the pattern slope with more in its block than the model holds"},
        {"#declare T = finish { diffuse albedo 0.6 }", "diffuse albedo"},
        {"#declare T = finish { subsurface { translucency 0.3 } }", "subsurface in a finish"},
        {"#declare T = pigment { color Undeclared_Color }", "uses Undeclared_Color, which is not declared"},
        {"#declare T = pigment { rgb rand(seed(1)) }", "random numbers"},
        {"#declare T = pigment { bozo color_map { Undeclared_Map } }", "uses Undeclared_Map, which is not declared"},
        {"#if (clock_delta > 0) #declare T = pigment { rgb 1 } #end",
         "declared under a #if that depends on the render (clock_delta)"},
        {"#declare R = seed(1);\n#while (rand(R) < 0.5) #declare T = pigment { rgb 1 } #end",
         "declared under a #while that uses POV-Ray's random numbers (rand)"},
        {"#declare T = pigment { rgb 1 # }", "a lone #"},
        {"#include concat(\"a\", str(rand(seed(1)), 0, 0), \".inc\")\n#declare T = pigment { Sand }",
         "uses Sand, which is not declared"},
        {"#default { finish { subsurface { translucency 0.3 } } }\n#declare T = texture { pigment { rgb 1 } }", "subsurface in a finish"},
        {"#declare T = sphere { 0, 1 pigment { rgb 1 } }", "an object (sphere), not a texture"},
        // Every reason, not only the first.
        {"#declare T = texture { pigment { bozo warp { black_hole 0, -1 } } finish { subsurface { translucency 0.3 } } }",
         "a black_hole warp's value out of range; subsurface in a finish"},
        {"#declare T = texture { pigment { mandel 1000001 } finish { phong 1e300 } }",
         "more than 1000000 iterations; a phong out of the model's range"},
        {"#declare T = 1 + 2;", "a float, not a texture"},
        {"#macro U(M) #if (M) merge { #else union { #end sphere { 0, 1 } } #end\n#declare T = U(no)",
         "an object (union), not a texture"},
        {"#declare T = color_map { [0 rgb 1] }", "a color map, not a texture"},
    };
    // Every source has to declare T on its last line, with no line break after it, because the
    // line expected is worked out from the source.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        const Imported imported = Import(c.first);
        ASSERT_EQ(imported.error, "");
        for (const auto &texture : imported.textures)
            EXPECT_STRNE(texture->name, "T");
        const TextureImport::Entry *entry = imported.Entry("T");
        ASSERT_NE(entry, nullptr);
        // A search, not a comparison: the reason may say more, as when several are joined by
        // semicolons.
        EXPECT_NE(entry->reason.find(c.second), std::string::npos) << entry->reason;
        EXPECT_EQ(entry->line, int(std::count(c.first, c.first + strlen(c.first), '\n')) + 1);
    }
}

// Unlike a declaration that is merely skipped, a syntax error discards the whole file, even a
// texture that was complete before the error.
TEST(SceneImport, ASyntaxErrorSaysWhereAndImportsNothingOfTheFile)
{
    const std::pair<const char *, const char *> cases[] = {
        {"#declare A = texture { pigment { rgb 1 } }\n#declare T = texture {\n pigment { rgb 1 }\n",
         "scene.inc:3: Expected '}' to close the texture"},
        {"#declare A = texture { pigment { rgb 1 } }\n#if (1)\n#declare T = 1;\n", "scene.inc:2: No #end closes this #if"},
        {"#declare = 3;", "scene.inc:1: Expected an identifier after #declare"},
        {"\n#frobnicate", "scene.inc:2: Unknown directive #frobnicate"},
        {"#declare T = pigment { bozo\n color_map { } }", "scene.inc:2: A color_map needs at least one entry"},
        {"#declare T = 1;\n/* open", "scene.inc:2: No */ closes the comment begun here"},
        {"\n\n#include \"missing.inc\"", "scene.inc:3: Cannot find the include file \"missing.inc\""},
        {"#error \"Stop here\"", "scene.inc:1: Stop here"},
        {"#declare T = finish {\n phong 1 scale 2 }", "scene.inc:2: A finish takes no scale"},
        {"#declare T = pigment { rgb <1, 2 }", "scene.inc:1: Expected '>', found '}'"},
        {"#declare T = pigment { rgb 1 }\n}", "scene.inc:2: A '}' that no '{' opened"},
        {"sphere { 0, 1\n", "scene.inc:1: No '}' closes this '{'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        const Imported imported = Import(c.first);
        // Only the beginning is compared, so a message may go on after the expected text.
        EXPECT_EQ(imported.error.substr(0, strlen(c.second)), c.second);
        // In the first two cases A is a good texture declared before the error, so empty lists
        // show that it was dropped with the rest.
        EXPECT_TRUE(imported.entries.empty());
        EXPECT_TRUE(imported.textures.empty());
    }
}

// Each of these inputs has to come back from Import as an error with its own text. A crash or a
// read without end would take the test program with it, so the limits are tried far beyond their
// values.
TEST(SceneImport, HostileInputEndsInAnErrorWithoutHarm)
{
    // An include loop.
    EXPECT_NE(Import("#include \"lib/a.inc\"", {{"lib/a.inc", "#include \"b.inc\""}, {"lib/b.inc", "#include \"a.inc\""}})
                  .error.find("includes itself"),
              std::string::npos);
    // Nesting that would overflow the stack.
    EXPECT_NE(Import("#declare T = " + std::string(100000, '(') + "1" + std::string(100000, ')') + ";")
                  .error.find("Nested too deeply"),
              std::string::npos);
    // Nesting without brackets: each minus takes the rest as its operand, so the depth grows by
    // one a character and needs the same limit as parentheses do.
    EXPECT_NE(Import("#declare T = " + std::string(100000, '-') + "1;").error.find("Nested too deeply"),
              std::string::npos);
    // Each conditional stands in the middle of the one before it, so all 10000 are open before the
    // first colon is reached.
    EXPECT_NE(Import("#declare T = " + Repeat("1 ? ", 10000) + "1" + Repeat(" : 0", 10000) + ";")
                  .error.find("Nested too deeply"),
              std::string::npos);
    // Here directives nest, not operators: the value of each #declare begins with another
    // #declare.
    EXPECT_NE(Import(Repeat("#declare A = ", 100000) + "1;").error.find("Nested too deeply"), std::string::npos);
    // The arguments nest in the source itself, so the depth is reached while the calls are being
    // read. The next case is the reverse: a source that is flat, with a macro that calls itself,
    // stopped by the separate limit on calls.
    EXPECT_NE(Import("#macro M(A) A #end\n#declare T = " + Repeat("M(", 100000) + "1" + Repeat(")", 100000))
                  .error.find("Nested too deeply"),
              std::string::npos);
    EXPECT_NE(Import("#macro M(A) M(A) #end\n#declare T = M(1);").error.find("Macros called more than 64 deep"),
              std::string::npos);
    // A value cut off by the end of its file, that goes on in another.
    EXPECT_NE(Import("#include \"lib/a.inc\"\n#include \"lib/b.inc\"\n",
                     {{"lib/a.inc", "#declare A = 1;\n#declare B = 2;\n#declare G ="}, {"lib/b.inc", "rgb Undeclared"}})
                  .error.find("The value of G cannot be read"),
              std::string::npos);
    // Declarations that would hold more memory than any texture file needs.
    {
        // A source of less than 1 MB that grows when it is read: each of the 30000 declarations is
        // T again with its 256 map entries, 7.68 million entries in all. A limit on the size of
        // the file alone would let it pass.
        std::string big = "#declare M = color_map { ";
        // The positions run from 0 to 255/256, rising and below 1, so the map itself is valid and
        // the memory limit is the only thing left to object.
        for (int i = 0; i < 256; ++i)
            big += "[" + std::to_string(i / 256.0) + " rgb " + std::to_string(i % 2) + "] ";
        big += "}\n#declare T = texture { pigment { bozo color_map { M } } }\n";
        for (int i = 0; i < 30000; ++i)
            big += "#declare A" + std::to_string(i) + " = texture { T }\n";
        EXPECT_NE(Import(big).error.find("The file declares more than 256 MB"), std::string::npos);
    }
    // A loop that never ends, one that steps over much each time, and a
    // file larger than any texture file.
    EXPECT_NE(Import("#while (1) #end").error.find("loop"), std::string::npos);
    // The loop's body is skipped, so almost nothing is carried out, but it has to be read past on
    // every turn. One pigment is 11 tokens and 400 of them are 4400 a turn, which reaches 50
    // million after some 11,400 turns. The limit therefore has to count skipped tokens too.
    EXPECT_NE(Import("#while (1) #if (0) " + Repeat("pigment { rgb <1, 2, 3> } ", 400) + "#end #end")
                  .error.find("takes too long to read (more than 50 million tokens"),
              std::string::npos);
    // Spaces, 17 MB of them, hold nothing that could be wrong but their amount. The file is
    // included, so the size limit must hold there as well as for the file named.
    EXPECT_NE(Import("#include \"lib/big.inc\"", {{"lib/big.inc", std::string(17u << 20, ' ')}}).error.find("larger"),
              std::string::npos);

    // File directives are stepped over, never run.
    TempDir dir;
    // An absolute path in this test's own folder, so the check at the end looks exactly where
    // #fopen would have written.
    const std::string out = dir.File("written.txt");
    const Imported imported =
        Import("#fopen F \"" + out + "\" write\n#write (F, \"#declare X = 1;\")\n#fclose F\n"
               "#debug concat(\"a\", \"b\")\n#declare T = pigment { rgb 1 }");
    // The directives are no error either: the texture after them is imported as if they were not
    // there.
    EXPECT_EQ(imported.error, "");
    EXPECT_NE(imported.Find("T"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(out));
}

// A declaration whose value is an undeclared word is skipped alone, wherever
// it stands: last in the file, or followed by another declaration.
TEST(SceneImport, AnUndeclaredWordSkipsOnlyItsDeclaration)
{
    // The three sources differ in what follows the unknown word: nothing at all, a directive on
    // the next line, and one on the same line. In none may the reader take what follows for a part
    // of A's value.
    for (const char *source : {"#declare A = B", "#declare A = T_Stone1\n#declare T = pigment { rgb 1 }",
                               "#declare T = pigment { rgb 1 }\n#declare A = T_Stone1 #declare B = 2;"}) {
        SCOPED_TRACE(source);
        const Imported imported = Import(source);
        EXPECT_EQ(imported.error, "");
        ASSERT_NE(imported.Entry("A"), nullptr);
        EXPECT_NE(imported.Entry("A")->reason.find("which is not declared"), std::string::npos)
            << imported.Entry("A")->reason;
    }
    // Skipping A must not swallow the declaration after it.
    EXPECT_NE(Import("#declare A = T_Stone1\n#declare T = pigment { rgb 1 }").Find("T"), nullptr);
}

// A read on another thread is stopped by its time limit or by a cancel, and
// tells how far it has got on the way.
TEST(SceneImport, AReadEndsAtItsTimeLimitOrWhenCancelled)
{
    TempDir dir;
    const std::string loop = dir.File("loop.inc"), other = dir.File("other.inc");
    // Long enough that neither the time limit nor the cancel can come too late: 200000 turns of
    // the loop, if nothing stops it.
    WriteFile(loop, "#declare I = 0;\n#while (I < 200000)\n#declare P = pigment { rgb I }\n#declare I = I + 1;\n#end\n");
    WriteFile(other, "#declare T = pigment { rgb 1 }\n");
    {
        TextureImport import({}, {}, WorkingGamma());
        import.SetTimeLimit(std::chrono::seconds(0));
        // With a limit of 0 seconds the loop is stopped on the way and the error names the line
        // reached. The second file is still read without an error, so one file running out of time
        // does not end the whole read.
        const auto errors = import.ReadFiles({loop, other});
        EXPECT_NE(errors.at(0).find("loop.inc:4: The file takes too long to read (more than 0 s)"), std::string::npos)
            << errors.at(0);
        EXPECT_EQ(errors.at(1), "");
    }
    TextureImport import({}, {}, WorkingGamma());
    // The values are shares of the whole list. With two files the first one covers 0 to 0.5, which
    // is why its first report must lie between the two.
    std::vector<double> progress;
    import.SetProgress([&](double done) {
        // Cancels at the first report, from inside ReadFiles, so the importer must allow Cancel to
        // be called while it is reading.
        progress.push_back(done);
        import.Cancel();
    });
    const auto errors = import.ReadFiles({loop, other});
    EXPECT_TRUE(import.Cancelled());
    EXPECT_NE(errors.at(0).find("Cancelled"), std::string::npos) << errors.at(0);
    // A file not begun when the cancel came has no line to name, only its path. Unlike the time
    // limit above, a cancel ends the remaining files as well.
    EXPECT_EQ(errors.at(1), other + ": Cancelled");
    EXPECT_TRUE(import.Entries().empty());
    ASSERT_GE(progress.size(), 2u);
    EXPECT_GT(progress[0], 0.0);
    EXPECT_LT(progress[0], 0.5);
    // The report for the end of the first file still comes, and none for the second, which was not
    // read.
    EXPECT_DOUBLE_EQ(progress.back(), 0.5);
}

// POV-Ray finds an image where it renders the file read, beside the file
// naming it, then in the include folders; the texture keeps where.
TEST(SceneImport, ImagePathsAreStoredAbsolute)
{
    TempDir dir;
    std::filesystem::create_directories(dir.File("inc"));
    std::filesystem::create_directories(dir.File("lib"));
    // Empty files are enough: the import looks for the place of an image and does not need its
    // content.
    for (const char *image : {"beside.png", "inc/next.png", "lib/far.png"})
        WriteFile(dir.File(image), "");
    // The image next.png is beside this file but not beside scene.pov, so N is right only if the
    // folder of the including file is not the only one tried.
    WriteFile(dir.File("inc/parts.inc"), "#declare N = pigment { image_map { png \"next.png\" } }\n");
    WriteFile(dir.File("scene.pov"),
              "#include \"inc/parts.inc\"\n#declare A = pigment { image_map { png \"beside.png\" } }\n"
              "#declare B = normal { bump_map { png \"far.png\" } }\n"
              "#declare C = pigment { image_map { png \"missing.png\" } }\n"
              "#declare D = pigment { image_map { \"/elsewhere/abs.png\" } }\n");
    TextureImport import({dir.File("lib")}, {}, WorkingGamma());
    // The file parts.inc is read twice, by name and through the #include. If that gave a second N
    // under another name, the map below would have one entry too many.
    ASSERT_EQ(import.ReadFiles({dir.File("inc/parts.inc"), dir.File("scene.pov")}), (std::vector<std::string>{"", ""}));
    std::map<std::string, std::string> paths;
    // B is a normal alone, so its pigment is no image map and the path is taken from its normal.
    for (const auto &texture : import.TakeTextures())
        paths[texture->name] = texture->pigment->type == PIGMENT_IMAGE_MAP ? texture->pigment->imagePath
                                                                          : texture->normal->imagePath;
    // The image missing.png is nowhere, and C gets the path it would have beside the file read.
    // D's path is absolute already and is kept, although no such file is there.
    EXPECT_EQ(paths, (std::map<std::string, std::string>{{"N", dir.File("inc/next.png")},
                                                         {"A", dir.File("beside.png")},
                                                         {"B", dir.File("lib/far.png")},
                                                         {"C", dir.File("missing.png")},
                                                         {"D", "/elsewhere/abs.png"}}));
}

TEST(SceneImport, NamesAlreadyTakenAreKeptApart)
{
    TempDir dir;
    WriteFile(dir.File("a.inc"), "#declare Jade = pigment { rgb 1 }\n#declare Jade_2 = pigment { rgb 0 }\n");
    // The second argument lists the names already in use, which an imported texture must not
    // repeat.
    TextureImport import({}, {"Jade"}, WorkingGamma());
    ASSERT_EQ(import.ReadFiles({dir.File("a.inc")}).at(0), "");
    ASSERT_EQ(import.Entries().size(), 2u);
    EXPECT_EQ(import.Entries()[0].importedAs, "Jade_2");
    // The first Jade has just become Jade_2, so the file's own Jade_2 finds its name taken. The
    // ending is added to the whole name, which gives Jade_2_2 and not Jade_3.
    EXPECT_EQ(import.Entries()[1].importedAs, "Jade_2_2");
    EXPECT_EQ(TextureImport::Line(import.Entries()[0]), dir.File("a.inc") + ":1: imported Jade as Jade_2");
}

TEST(SceneImport, FilesReadInOrderUseWhatTheOnesBeforeDeclare)
{
    TempDir dir;
    WriteFile(dir.File("colors.inc"), "#declare Sand = rgb <0.9, 0.8, 0.5>;\n");
    // Lost is complete, but the missing value of X makes the file fail, so Lost must not turn up
    // in the list below.
    WriteFile(dir.File("broken.inc"), "#declare Lost = pigment { rgb 1 }\n#declare X = ;\n");
    // Sand is not declared here or in an included file. It is known only because colors.inc was
    // read before.
    WriteFile(dir.File("stones.inc"), "#include \"more.inc\"\n#declare Stone = pigment { Sand }\n");
    // By the time this file is read by its own name, More exists and the #ifndef skips the
    // declaration. The texture from the first reading has to survive that.
    WriteFile(dir.File("more.inc"), "#ifndef (More) #declare More = pigment { Sand * 0.5 } #end\n");
    TextureImport import({}, {}, WorkingGamma());
    // The order matters: colors.inc must come before the files that use Sand, and more.inc after
    // stones.inc, so that the guard is met on its second reading.
    const auto errors = import.ReadFiles(
        {dir.File("colors.inc"), dir.File("broken.inc"), dir.File("stones.inc"), dir.File("more.inc")});
    EXPECT_EQ(errors[0], "");
    EXPECT_EQ(errors[1], dir.File("broken.inc") + ":2: Expected a value, found ';'");
    EXPECT_EQ(errors[2], "");
    std::vector<std::string> imported;
    // An entry that gave no texture has an empty importedAs and is left out here.
    for (const auto &entry : import.Entries())
        if (!entry.importedAs.empty())
            imported.push_back(entry.importedAs);
    // more.inc, named too, keeps what stones.inc made it declare.
    EXPECT_EQ(imported, (std::vector<std::string>{"More", "Stone"}));
}

// Collects textures of every kind, writes them all into one source, reads that back and compares
// the texts. A value that is written in a form the reader takes differently shows as a difference
// in the second text.
TEST(SceneImport, WhatTheModelWritesReadsBackAsTheSameText)
{
    std::vector<std::unique_ptr<Texture>> originals;
    for (int kind = 0; kind < kPigmentTypeCount; ++kind) {
        auto texture = std::make_unique<Texture>(("P" + std::to_string(kind)).c_str());
        *texture->pigment = model_samples::Patterned(PigmentType(kind));
        // The space and the quotes inside the name test that the path is escaped when written and
        // unescaped when read.
        texture->pigment->SetImagePath("/maps/wall \"old\".png");
        // Different values on the three axes, so that axes exchanged on the way would show.
        texture->pigment->rotate = VectorXYZ(VECTOR_PIGMENT_ROTATE, 10, 20, 30);
        texture->pigment->scale = VectorXYZ(VECTOR_PIGMENT_SCALE, 2, 3, 4);
        // The last value is smaller than the three decimals used for most numbers in the texts
        // above can show, so small values take part in the round trip too.
        texture->pigment->translate = VectorXYZ(VECTOR_PIGMENT_TRANSLATE, 0.1f, 0.2f, 0.0004f);
        originals.push_back(std::move(texture));
    }
    for (int kind = 0; kind < kNormalTypeCount; ++kind) {
        auto texture = model_samples::RichTexture();
        // Each sample gets its own name, because all are declared in one source and looked up by
        // name afterwards.
        texture->SetName(("N" + std::to_string(kind)).c_str());
        texture->normal->type = NormalType(kind);
        originals.push_back(std::move(texture));
    }
    // Every map pattern of the language table that a part holds by its
    // keyword, with each of its items off its default: a pattern added to
    // the table is written, read back and archived with no other change.
    size_t count = 0;
    const PovLanguage::Pattern *patterns = PovLanguage::Patterns(&count);
    for (size_t i = 0; i < count; ++i) {
        for (const PovLanguage::Use use : {PovLanguage::kPigment, PovLanguage::kNormal}) {
            const bool pigment = use == PovLanguage::kPigment;
            // A pattern of a kind of the model's own is read back as that kind.
            const char *const *own = pigment ? pigmentTypeStrings : normalTypeStrings;
            const int ownCount = pigment ? kPigmentTypeCount : kNormalTypeCount;
            // Passes over a pattern that cannot be used by its keyword in this part, and one that
            // the model has a kind of its own for, since that would come back as the other kind.
            if (PovLanguage::FindKeyedPattern(patterns[i].keyword, use) == nullptr ||
                std::find_if(own, own + ownCount, [&](const char *k) { return std::string(k) == patterns[i].keyword; }) !=
                    own + ownCount)
                continue;
            // The same keyword may serve for a pigment and for a normal, so the prefix keeps the
            // two declarations apart.
            auto texture = std::make_unique<Texture>((std::string(pigment ? "TP_" : "TN_") + patterns[i].keyword).c_str());
            PatternExtras *extras = nullptr;
            if (pigment) {
                texture->pigment->type = PIGMENT_TABLE_PATTERN;
                texture->pigment->colorMap->AddColor(Color(1, 0, 0), 0);
                texture->pigment->colorMap->AddColor(Color(0, 0, 1), 1);
                extras = &texture->pigment->extras.Edit();
            } else {
                texture->normal->type = NORMAL_TABLE_PATTERN;
                // Not the 0.5 a normal gets when no amount is given, so an amount lost in writing
                // or reading would show.
                texture->normal->value = 0.4f;
                extras = &texture->normal->extras.Edit();
            }
            // The type only says that the pattern comes from the table; this keyword says which
            // one it is.
            extras->pattern = patterns[i].keyword;
            for (const PovLanguage::Item &item : patterns[i].items) {
                // The slider's upper end: inside what POV-Ray takes, and no default.
                const float values[3] = {float(item.sliderHigh), float(item.sliderHigh), float(item.sliderHigh)};
                // How many of the three values count: none for a flag, which is simply there,
                // three for a vector, two for a pair, and one for the rest.
                const uint8_t width = item.type == PovLanguage::Value::kFlag     ? 0
                                      : item.type == PovLanguage::Value::kVector ? 3
                                      : item.type == PovLanguage::Value::kTypeAndFactor ||
                                              item.type == PovLanguage::Value::kVector2
                                          ? 2
                                                                                        : 1;
                // Stops the test if an item is refused, as a texture without it would still match
                // its own copy and the gap would go unseen.
                ASSERT_TRUE(extras->items.Set(std::string(item.Key()), values, width)) << item.Key();
            }
            // What the library file holds comes back as it was.
            Texture archived;
            const kit::Message message = texture->Flatten();
            ASSERT_EQ(archived.Unflatten(&message), 0);
            EXPECT_EQ(archived.Text(1), texture->Text(1));
            // Two texts that both lack the pattern would be equal as well, so the keyword itself
            // is looked for.
            EXPECT_NE(texture->Text(1).find(std::string("\t") + patterns[i].keyword), std::string::npos)
                << texture->Text(1);
            // Has to come last, because the texture pointer is empty once it has been moved into
            // the list.
            originals.push_back(std::move(texture));
        }
    }
    // Every way a pattern blends parts, as the text panel reads it back.
    for (std::unique_ptr<Texture> &texture : model_samples::PatternsOfParts())
        originals.push_back(std::move(texture));
    std::string source;
    for (const auto &texture : originals)
        source += std::string("#declare ") + texture->name + " =\n" + texture->Text(1) + "\n";
    // One read for all of them, so it also shows that no declaration disturbs the ones after it. A
    // syntax error in any text fails the whole test at the next line.
    const Imported imported = Import(source);
    ASSERT_EQ(imported.error, "");
    for (const auto &original : originals) {
        SCOPED_TRACE(original->name);
        const Texture *back = imported.Find(original->name);
        ASSERT_NE(back, nullptr) << imported.Entry(original->name)->reason;
        EXPECT_EQ(std::string(const_cast<Texture *>(back)->Text(1)), original->Text(1));
    }
}

TEST(SceneImport, IncludeFoldersComeFromPovRaysConfiguration)
{
    // One line for each form: a comment after a semicolon is ignored, quotes are taken off, the
    // key is found in small letters and with spaces around the equals sign, a carriage return at
    // the end is dropped, and +L works too. Width is no folder. The order of the lines is kept.
    EXPECT_EQ(IncludeFolders::FromConfiguration("; Library_Path=/not\nLibrary_Path=\"/usr/share/povray-3.7\"\n"
                                                "library_path = /opt/inc\r\n+L/home/ann/inc\nWidth=320\n"),
              (std::vector<std::string>{"/usr/share/povray-3.7", "/opt/inc", "/home/ann/inc"}));
    TempDir home;
    std::filesystem::create_directories(home.File(".povray/3.7"));
    // The first folder exists and the second does not, so the result shows which of the two Find
    // lets through.
    WriteFile(home.File(".povray/3.7/povray.ini"), "Library_Path=" + home.Path() + "\nLibrary_Path=/no/such/folder\n");
    const std::vector<std::string> folders = IncludeFolders::Find(home.Path());
    ASSERT_FALSE(folders.empty());
    // The folder from the configuration in the home folder comes first, whatever else is found on
    // the machine after it.
    EXPECT_EQ(folders[0], home.Path());
    EXPECT_EQ(std::count(folders.begin(), folders.end(), "/no/such/folder"), 0);
}

}  // namespace

namespace {

// Directives whose conditions run into the end of the file.
TEST(SceneImport, DirectivesCutOffByTheEndOfTheFileAreErrors)
{
    // Conditions of 0 and of 1 take different ways, one skipping the body and one reading it, and
    // both must notice the end of the file. The last source is the reverse: an #else that no #if
    // opened.
    for (const char *source : {"#if (0)", "#if (1)", "#while (0)", "#switch (1)", "#switch (1) #case (1)",
                               "#for (I, 0, 1)", "#ifdef (A)", "#macro M()", "#declare A = 1; #else"}) {
        SCOPED_TRACE(source);
        // Only that there is an error is asked, not its wording, so messages may change without
        // touching this test.
        EXPECT_NE(Import(source).error, "");
    }
}

}  // namespace
