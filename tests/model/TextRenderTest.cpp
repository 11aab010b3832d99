// What the model holds renders as the model says: each case builds a
// texture, and its text renders through the real povray pixel for pixel
// as the same texture written by hand, without a warning.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/Texture.h"
#include "support/PovrayRender.h"
#include "support/TestPaths.h"

namespace {

using testing_support::InParallel;
using testing_support::LogComplains;
using testing_support::RenderPovray;
using testing_support::TempDir;
using testing_support::WorstChannelDifference;

// The text under test and the hand-written text both go through this one wrapper, so the scene
// around them is identical and a differing pixel has to come from the declaration. The scene takes
// the texture by the name KVN, so a declaration passed in here must define that name.
std::string Scene(const std::string &declaration) { return testing_support::SphereScene(declaration, "KVN"); }

// The model's default finish, by hand.
const char kFinish[] = " finish { ambient 0.2 }";

// Red at 0 to blue at 1, with direction and finish left at their defaults. That is why the hand
// texts built on it spell out "gradient x" and, where a case leaves the finish alone, append
// kFinish.
Texture Gradient()
{
    Texture t;
    t.pigment->type = PIGMENT_GRADIENT;
    t.pigment->colorMap->AddColor(Color(1, 0, 0), 0);
    t.pigment->colorMap->AddColor(Color(0, 0, 1), 1);
    return t;
}

// Sets color1 alone and leaves the type at its default, so the result stands for a bare colour in
// a map or list. It comes as a unique_ptr so that it can be passed straight to an entry list's
// Add.
std::unique_ptr<Pigment> Plain(float r, float g, float b)
{
    auto p = std::make_unique<Pigment>();
    p->color1 = Color(r, g, b);
    return p;
}

std::unique_ptr<Texture> Solid(float r, float g, float b)
{
    // The finish stays at the model's default, which is why the hand texts give "finish { ambient
    // 0.2 }" even to entries that merely set a colour here.
    auto t = std::make_unique<Texture>();
    t->pigment = Plain(r, g, b);
    return t;
}

// A pigment, normal or texture's pattern of the table, by its keyword.
template <class Part>
void TablePattern(Part *part, const char *keyword, decltype(Part::type) kind)
{
    // Two settings belong together: the type says merely that the pattern comes from the table,
    // and the keyword in the extras says which one. Part is deduced from the pointer alone, and
    // the kind must then fit that part's own type field. For a texture's pattern the caller passes
    // the texture's pigment.
    part->type = kind;
    part->extras.Edit().pattern = keyword;
}

struct Case {
    const char *label;
    // A function instead of a finished texture, so that the parallel loop below builds the texture
    // inside the job that uses it and no two jobs share one.
    std::function<Texture()> make;
    std::string byHand;  // declares KVN
    // The model's declaration (as exported), not its texture text.
    bool declared = false;
};

TEST(TextRender, TheModelsTextRendersAsWrittenByHand)
{
    const std::vector<Case> cases = {
        {"colour map out of order, read back",
         [] {
             Texture t;
             t.pigment->type = PIGMENT_GRADIENT;
             // The cells are assigned as a whole, with 0.6 before 0.4, so the map holds exactly
             // this order. Sorting them, whether in the text or in the archive, would give a
             // different map from the one written by hand.
             t.pigment->colorMap->cells = {ColorMapCell(Color(1, 0, 0), 0), ColorMapCell(Color(0, 1, 0), 0.6f),
                                           ColorMapCell(Color(0, 0, 1), 0.4f), ColorMapCell(Color(1, 1, 1), 1)};
             // The round trip through the archive makes this case check the stored order as well
             // as the written one.
             const kit::Message archive = t.Flatten();
             Texture back;
             back.Unflatten(&archive);
             return back;
         },
         std::string("#declare KVN = texture { pigment { gradient x color_map { [0 rgb <1, 0, 0>] [0.6 rgb <0, 1, 0>] "
                     "[0.4 rgb <0, 0, 1>] [1 rgb 1] } }") + kFinish + " }\n"},
        {"checker frequency and phase",
         [] {
             Texture t;
             t.pigment->type = PIGMENT_CHECKER;
             t.pigment->color1 = Color(1, 0, 0);
             t.pigment->color2 = Color(0, 0, 1);
             // Frequency, phase and scale are three separate fields that act on the same pattern,
             // so dropping or mixing up one of them moves the squares and shows in the pixels.
             t.pigment->frequency = 2;
             t.pigment->phase = 0.25f;
             t.pigment->scale = VectorXYZ(VECTOR_PIGMENT_SCALE, 0.3f, 0.3f, 0.3f);
             return t;
         },
         std::string("#declare KVN = texture { pigment { checker rgb <1, 0, 0>, rgb <0, 0, 1> frequency 2 phase 0.25 "
                     "scale 0.3 }") + kFinish + " }\n"},
        {"mandel beyond the editor's range",
         [] {
             Texture t = Gradient();
             t.pigment->type = PIGMENT_MANDEL;
             t.pigment->mandelIterations = 5000;
             return t;
         },
         std::string("#declare KVN = texture { pigment { mandel 5000 color_map { [0 rgb <1, 0, 0>] [1 rgb <0, 0, 1>] } }") +
             kFinish + " }\n"},
        {"scale then rotate on the pigment",
         [] {
             Texture t = Gradient();
             // The scale field comes first, then the list in the order it was filled. Order
             // matters here: (0, 1, 0) becomes (0, 0.5, 0), then (0, 1.5, 0), and the rotation
             // takes it to about (-1.06, 1.06, 0). With the rotation before the uneven scale it
             // would end near (-0.35, 1.06, 0).
             t.pigment->scale = VectorXYZ(VECTOR_PIGMENT_SCALE, 0.5f, 0.5f, 0.5f);
             t.pigment->extras.Edit().transforms.AddVector(TransformList::kScale, 1, 3, 1);
             t.pigment->extras.Edit().transforms.AddVector(TransformList::kRotate, 0, 0, 45);
             return t;
         },
         std::string("#declare KVN = texture { pigment { gradient x color_map { [0 rgb <1, 0, 0>] [1 rgb <0, 0, 1>] } "
                     "scale 0.5 scale <1, 3, 1> rotate 45*z }") + kFinish + " }\n"},
        {"a shear on the texture, after its own transforms",
         [] {
             Texture t = Gradient();
             t.rotate = VectorXYZ(VECTOR_TEXTURE_ROTATE, 0, 30, 0);
             // The twelve numbers are three rows of the matrix followed by the shift. This one
             // adds half of x to y and 0.25 to x, so (1, 0, 0) goes to (1.25, 0.5, 0). No rotation
             // or scaling alone gives that, and it has to follow the rotation held in the
             // texture's own field.
             t.extras.Edit().transforms.AddMatrix({1, 0.5f, 0, 0, 1, 0, 0, 0, 1, 0.25f, 0, 0});
             return t;
         },
         std::string("#declare KVN = texture { pigment { gradient x color_map { [0 rgb <1, 0, 0>] [1 rgb <0, 0, 1>] } }") +
             kFinish + " rotate 30*y matrix <1, 0.5, 0, 0, 1, 0, 0, 0, 1, 0.25, 0, 0> }\n"},
        {"the language's items beside the fields",
         [] {
             Texture t = Gradient();
             t.pigment->type = PIGMENT_MARBLE;
             t.pigment->turbulence = 0.4f;
             const float axes[3] = {0.2f, 0.6f, 0.1f};
             // The turbulence field already holds 0.4, yet the hand text has just the vector: an
             // item of the same keyword takes the place of the field. The ambient item below does
             // the same to the finish's default ambient.
             t.pigment->extras.Edit().items.Add("turbulence", axes, 3);
             // A count of 0 makes the item a bare keyword. The array is passed merely because the
             // parameter needs something to point at, as with conserve_energy below.
             t.pigment->extras.Edit().items.Add("sine_wave", axes, 0);
             // Red, green, blue, then filter and transmit. The last two are zero, so plain rgb
             // says the same by hand.
             const float gold[5] = {0.3f, 0.2f, 0.05f, 0, 0};
             t.finish->items.Edit().Add("ambient", gold, 5);
             // The first six numbers are two colours, grey 0.05 and then gold, which the hand text
             // gives as the two ends of the reflection range.
             const float range[10] = {0.05f, 0.05f, 0.05f, 0.3f, 0.2f, 0.05f, 1, 1, 1, 0};
             t.finish->items.Edit().Add("reflection", range, 10);
             t.finish->items.Edit().Add("conserve_energy", range, 0);
             return t;
         },
         "#declare KVN = texture { pigment { marble turbulence <0.2, 0.6, 0.1> sine_wave color_map { [0 rgb <1, 0, 0>] "
         "[1 rgb <0, 0, 1>] } } finish { ambient rgb <0.3, 0.2, 0.05> reflection { 0.05, rgb <0.3, 0.2, 0.05> fresnel } "
         "conserve_energy } }\n"},
        {"an iridescent finish",
         [] {
             Texture t = Gradient();
             // Amount 0.6 and thickness 0.3; the third number is zero, and the hand text has
             // nothing for it. That text also states diffuse 0.6 and roughness 0.05, the values
             // the model writes for a default finish.
             const float irid[3] = {0.6f, 0.3f, 0.0f};
             t.finish->items.Edit().Add("irid", irid, 3);
             return t;
         },
         std::string("#declare KVN = texture { pigment { gradient x color_map { [0 rgb <1, 0, 0>] [1 rgb <0, 0, 1>] } }") +
             " finish { ambient 0.2 diffuse 0.6 roughness 0.05 irid { 0.6 thickness 0.3 } } }\n"},
        {"layers, bottom to top",
         [] {
             Texture t = Gradient();
             auto layer = std::make_unique<Texture>();
             layer->pigment->type = PIGMENT_BOZO;
             // The last two arguments are filter and transmit, so this layer runs from opaque
             // white at 0 to fully clear at 1. The gradient beneath shows through the clear parts,
             // and a lost layer or a wrong order of layers changes the picture.
             layer->pigment->colorMap->AddColor(Color(1, 1, 1, 0, 0), 0);
             layer->pigment->colorMap->AddColor(Color(0, 0, 0, 0, 1), 1);
             layer->pigment->scale = VectorXYZ(VECTOR_PIGMENT_SCALE, 0.3f, 0.3f, 0.3f);
             layer->finish->phong = 1;
             t.extras.Edit().layers.push_back(std::move(layer));
             return t;
         },
         std::string("#declare KVN = texture { pigment { gradient x color_map { [0 rgb <1, 0, 0>] [1 rgb <0, 0, 1>] } }") +
             kFinish + " }\ntexture { pigment { bozo color_map { [0 rgb 1] [1 rgbt <0, 0, 0, 1>] } scale 0.3 } "
             "finish { ambient 0.2 phong 1 } }\n"},
        {"a pigment entry, declared as a pigment with the texture's transforms",
         [] {
             Texture t = Gradient();
             t.kind = Texture::kPigment;
             // Three sources of transformation meet in one pigment block: the pigment's own scale,
             // then the texture's rotation, then the texture's list. The uneven scale at the end
             // makes a swap with the rotation visible.
             t.pigment->scale = VectorXYZ(VECTOR_PIGMENT_SCALE, 0.5f, 0.5f, 0.5f);
             t.rotate = VectorXYZ(VECTOR_TEXTURE_ROTATE, 0, 0, 30);
             t.extras.Edit().transforms.AddVector(TransformList::kScale, 1, 2, 1);
             return t;
         },
         "#declare KVN = texture { pigment { gradient x color_map { [0 rgb <1, 0, 0>] [1 rgb <0, 0, 1>] } scale 0.5 "
         "rotate 30*z scale <1, 2, 1> } }\n",
         true},
        {"a normal entry, declared as a normal",
         [] {
             Texture t;
             t.kind = Texture::kNormal;
             t.normal->type = NORMAL_BUMPS;
             t.normal->value = 0.8f;
             // The scale sits on the texture and the normal has none, so the 0.2 inside the normal
             // block by hand shows that a declared part takes over the texture's transformation.
             t.scale = VectorXYZ(VECTOR_TEXTURE_SCALE, 0.2f, 0.2f, 0.2f);
             return t;
         },
         "#declare KVN = texture { pigment { rgb 1 } normal { bumps 0.8 scale 0.2 } }\n", true},
        {"a pigment map out of order, an entry with a map of its own",
         [] {
             // The base brings a colour map along, but the hand text has just the pigment_map:
             // once there are entries, they are written in place of the colours.
             Texture t = Gradient();
             EntryList<Pigment> &map = t.pigment->extras.Edit().parts.pigments;
             // Positions are added as 0.6, 0.2, 1 and must stay in that order, as with the colour
             // map cells in an earlier case.
             map.Add(0.6f, Plain(0, 0, 1));
             // The entry is finished before the next Add to the same list, so the case does not
             // depend on whether the reference outlives that call. The other cases keep to this
             // order too.
             Pigment &inner = map.Add(0.2f);
             inner.type = PIGMENT_GRADIENT;
             inner.direction = 'y';
             inner.extras.Edit().parts.pigments.Add(0, Plain(1, 1, 0));
             inner.extras.Edit().parts.pigments.Add(1, Plain(0, 1, 0));
             inner.scale = VectorXYZ(VECTOR_PIGMENT_SCALE, 0.4f, 0.4f, 0.4f);
             map.Add(1, Plain(1, 1, 1));
             // The outer scale reaches into the entries: the inner gradient, scaled by 0.4 itself,
             // ends up at 0.4 * 0.7 = 0.28 in the scene.
             t.pigment->scale = VectorXYZ(VECTOR_PIGMENT_SCALE, 0.7f, 0.7f, 0.7f);
             return t;
         },
         std::string("#declare KVN = texture { pigment { gradient x pigment_map { [0.6 rgb <0, 0, 1>] "
                     "[0.2 gradient y pigment_map { [0 rgb <1, 1, 0>] [1 rgb <0, 1, 0>] } scale 0.4] [1 rgb 1] } "
                     "scale 0.7 }") + kFinish + " }\n"},
        {"checker and brick of pigments, brick with its size and mortar",
         [] {
             Texture t;
             t.pigment->type = PIGMENT_CHECKER;
             EntryList<Pigment> &list = t.pigment->extras.Edit().parts.pigments;
             // Patterns that take a plain list, such as checker and brick, go by the order of the
             // entries and not by a position, so 0 is passed as the value and the hand text shows
             // none.
             Pigment &brick = list.Add(0);
             TablePattern(&brick, "brick", PIGMENT_TABLE_PATTERN);
             brick.extras.Edit().parts.pigments.Add(0, Plain(1, 0, 0));
             brick.extras.Edit().parts.pigments.Add(0, Plain(1, 1, 1));
             const float size[3] = {0.5f, 0.2f, 0.3f}, mortar = 0.05f;
             brick.extras.Edit().items.Add("brick_size", size, 3);
             brick.extras.Edit().items.Add("mortar", &mortar, 1);
             brick.turbulence = 0.2f;
             list.Add(0, Plain(0, 0, 1));
             t.pigment->scale = VectorXYZ(VECTOR_PIGMENT_SCALE, 0.8f, 0.8f, 0.8f);
             return t;
         },
         std::string("#declare KVN = texture { pigment { checker pigment { brick pigment { rgb <1, 0, 0> } "
                     "pigment { rgb 1 } brick_size <0.5, 0.2, 0.3> mortar 0.05 turbulence 0.2 } "
                     "pigment { rgb <0, 0, 1> } scale 0.8 }") + kFinish + " }\n"},
        {"a colour list of six for cubic",
         [] {
             Texture t;
             TablePattern(t.pigment.get(), "cubic", PIGMENT_TABLE_PATTERN);
             // Six different colours, so that a swapped face shows: i = 3 gives <1, 1, 0.75> and i
             // = 5 gives <1, 0, 1.25>. The last one also checks that a component above 1 is
             // written as it is.
             for (int i = 0; i < 6; ++i)
                 t.pigment->extras.Edit().parts.pigments.Add(0, Plain(i & 1, (i >> 1) & 1, i / 4.0f));
             return t;
         },
         std::string("#declare KVN = texture { pigment { cubic rgb <0, 0, 0>, rgb <1, 0, 0.25>, rgb <0, 1, 0.5>, "
                     "rgb <1, 1, 0.75>, rgb <0, 0, 1>, rgb <1, 0, 1.25> }") + kFinish + " }\n"},
        {"a texture map whose entries have normals, finishes and their own transforms",
         [] {
             Texture t;
             // A texture has no pattern field of its own. With entries in the texture list, the
             // pigment's type and turbulence serve as the pattern of the texture itself, and no
             // pigment block is written at that level.
             t.pigment->type = PIGMENT_WOOD;
             t.pigment->turbulence = 0.3f;
             EntryList<Texture> &map = t.extras.Edit().textures;
             Texture &shiny = map.Add(0.3f, Solid(0.8f, 0.5f, 0.2f));
             shiny.finish->phong = 1;
             Texture &bumpy = map.Add(0.7f, Solid(0.2f, 0.2f, 0.6f));
             bumpy.normal->type = NORMAL_BUMPS;
             bumpy.normal->value = 0.6f;
             // This scale belongs to the entry and is written inside its brackets, while the 0.5
             // below applies to the map as a whole.
             bumpy.scale = VectorXYZ(VECTOR_TEXTURE_SCALE, 0.2f, 0.2f, 0.2f);
             t.scale = VectorXYZ(VECTOR_TEXTURE_SCALE, 0.5f, 0.5f, 0.5f);
             return t;
         },
         "#declare KVN = texture { wood turbulence 0.3 texture_map { [0.3 pigment { rgb <0.8, 0.5, 0.2> } "
         "finish { ambient 0.2 phong 1 }] [0.7 pigment { rgb <0.2, 0.2, 0.6> } normal { bumps 0.6 } "
         "finish { ambient 0.2 } scale 0.2] } scale 0.5 }\n"},
        {"checker of textures, one of them a hexagon of textures",
         [] {
             Texture t;
             t.pigment->type = PIGMENT_CHECKER;
             EntryList<Texture> &list = t.extras.Edit().textures;
             Texture &hexagon = list.Add(0);
             hexagon.pigment->type = PIGMENT_HEXAGON;
             for (int i = 0; i < 3; ++i)
                 hexagon.extras.Edit().textures.Add(0, Solid(i == 0, i == 1, i == 2));
             hexagon.scale = VectorXYZ(VECTOR_TEXTURE_SCALE, 0.1f, 0.1f, 0.1f);
             // Add returns the entry as stored in the list, so the finish is changed in place
             // after the texture has been handed over.
             list.Add(0, Solid(1, 1, 1)).finish->ambient = 0.6f;
             // Here the scale is on the pigment, in the wood case above on the texture. Both end
             // up as a scale of the patterned texture, since its pigment is written as the
             // pattern.
             t.pigment->scale = VectorXYZ(VECTOR_PIGMENT_SCALE, 0.5f, 0.5f, 0.5f);
             return t;
         },
         "#declare KVN = texture { checker texture { hexagon texture { pigment { rgb <1, 0, 0> } finish { ambient 0.2 } } "
         "texture { pigment { rgb <0, 1, 0> } finish { ambient 0.2 } } texture { pigment { rgb <0, 0, 1> } "
         "finish { ambient 0.2 } } scale 0.1 } texture { pigment { rgb 1 } finish { ambient 0.6 } } scale 0.5 }\n"},
        {"a normal map, a list of normals, a slope map",
         [] {
             Texture t;
             // The default pigment is black, which would leave the surface without any of the
             // shading by which a normal shows. White makes a wrong normal visible.
             t.pigment->color1 = Color(1, 1, 1);
             TablePattern(t.normal.get(), "checker", NORMAL_TABLE_PATTERN);
             // The hand text gives no amount for the checker: the strength comes from the listed
             // normals, here 1 for the bumps and 2 for boxed.
             t.normal->value = 0.5f;
             EntryList<Normal> &list = t.normal->extras.Edit().parts.normals;
             Normal &mapped = list.Add(0);
             mapped.type = NORMAL_MARBLE;
             mapped.value = 1;
             Normal &bumps = mapped.extras.Edit().parts.normals.Add(0.2f);
             bumps.type = NORMAL_BUMPS;
             bumps.value = 1;
             bumps.scale = VectorXYZ(VECTOR_NORMAL_SCALE, 0.1f, 0.1f, 0.1f);
             // A default normal as an entry still needs a line in the map, or the 0.2 entry would
             // cover the whole range. By hand it is "bumps 0".
             mapped.extras.Edit().parts.normals.Add(0.8f);  // flat
             Normal &sloped = list.Add(0);
             TablePattern(&sloped, "boxed", NORMAL_TABLE_PATTERN);
             sloped.value = 2;
             // Position, height, slope. The surface climbs from height 0 to 1 at the middle and
             // falls back to 0. The two entries at 0.5 share the height but turn the slope from 1
             // to -1, which makes a sharp ridge and would be lost if equal positions were merged.
             sloped.extras.Edit().parts.slopes = {{0, 0, 1}, {0.5f, 1, 1}, {0.5f, 1, -1}, {1, 0, -1}};
             t.normal->scale = VectorXYZ(VECTOR_NORMAL_SCALE, 0.6f, 0.6f, 0.6f);
             return t;
         },
         std::string("#declare KVN = texture { pigment { rgb 1 } normal { checker normal { marble normal_map { "
                     "[0.2 bumps 1 scale 0.1] [0.8 bumps 0] } } normal { boxed 2 slope_map { [0 <0, 1>] [0.5 <1, 1>] "
                     "[0.5 <1, -1>] [1 <0, -1>] } } scale 0.6 }") + kFinish + " }\n"},
        {"a list of normals cut short, the rest flat (POV-Ray crashes on the short list)",
         [] {
             Texture t;
             t.pigment->color1 = Color(1, 1, 1);
             TablePattern(t.normal.get(), "cubic", NORMAL_TABLE_PATTERN);
             t.normal->value = 1;
             // One entry for a pattern that takes six: the text has to be filled up with five flat
             // normals, as the hand text is.
             Normal &bumps = t.normal->extras.Edit().parts.normals.Add(0);
             bumps.type = NORMAL_BUMPS;
             bumps.value = 1;
             bumps.scale = VectorXYZ(VECTOR_NORMAL_SCALE, 0.1f, 0.1f, 0.1f);
             t.normal->scale = VectorXYZ(VECTOR_NORMAL_SCALE, 0.5f, 0.5f, 0.5f);
             return t;
         },
         std::string("#declare KVN = texture { pigment { rgb 1 } normal { cubic normal { bumps 1 scale 0.1 } "
                     "normal { bumps 0 } normal { bumps 0 } normal { bumps 0 } normal { bumps 0 } normal { bumps 0 } "
                     "scale 0.5 }") + kFinish + " }\n"},
        {"pigment_pattern in a pigment, a normal and a texture",
         [] {
             // Builds a new pigment per call, because the three places that use it each own
             // theirs.
             auto source = [] {
                 auto p = std::make_unique<Pigment>();
                 p->type = PIGMENT_CHECKER;
                 p->color1 = Color(0, 0, 0);
                 p->color2 = Color(1, 1, 1);
                 p->scale = VectorXYZ(VECTOR_PIGMENT_SCALE, 0.3f, 0.3f, 0.3f);
                 return p;
             };
             Texture t;
             TablePattern(t.pigment.get(), "pigment_pattern", PIGMENT_TABLE_PATTERN);
             t.pigment->extras.Edit().parts.source.Add(0, source());
             Texture &colours = t.extras.Edit().textures.Add(0);
             TablePattern(colours.pigment.get(), "pigment_pattern", PIGMENT_TABLE_PATTERN);
             colours.pigment->extras.Edit().parts.source.Add(0, source());
             colours.pigment->colorMap->AddColor(Color(1, 0, 0), 0);
             colours.pigment->colorMap->AddColor(Color(0, 0, 1), 1);
             TablePattern(colours.normal.get(), "pigment_pattern", NORMAL_TABLE_PATTERN);
             // Turning just this source by 30 degrees sets it apart from the other two, so that a
             // mix-up of the sources changes the picture.
             colours.normal->extras.Edit().parts.source.Add(0, source()).rotate =
                 VectorXYZ(VECTOR_PIGMENT_ROTATE, 0, 0, 30);
             colours.normal->value = 0.7f;
             t.extras.Edit().textures.Add(1, Solid(1, 1, 0)).finish->phong = 0.8f;
             t.pigment->rotate = VectorXYZ(VECTOR_PIGMENT_ROTATE, 0, 45, 0);
             return t;
         },
         "#declare KVN = texture { pigment_pattern { checker rgb 0, rgb 1 scale 0.3 } texture_map { "
         "[0 pigment { pigment_pattern { checker rgb 0, rgb 1 scale 0.3 } color_map { [0 rgb <1, 0, 0>] "
         "[1 rgb <0, 0, 1>] } } normal { pigment_pattern { checker rgb 0, rgb 1 scale 0.3 rotate 30*z } 0.7 } "
         "finish { ambient 0.2 }] [1 pigment { rgb <1, 1, 0> } finish { ambient 0.2 phong 0.8 }] } rotate 45*y }\n"},
        {"average of weighted pigments, normals and textures",
         [] {
             Texture t;
             TablePattern(t.pigment.get(), "average", PIGMENT_TABLE_PATTERN);
             EntryList<Texture> &textures = t.extras.Edit().textures;
             // For average the value is a weight and not a position. Weights 1 and 0.5 make this
             // texture count for 1 / 1.5, two thirds of the result. In its pigment, weights 1 and
             // 3 make a quarter red and three quarters wood.
             Texture &first = textures.Add(1);
             TablePattern(first.pigment.get(), "average", PIGMENT_TABLE_PATTERN);
             first.pigment->extras.Edit().parts.pigments.Add(1, Plain(1, 0, 0));
             Pigment &wood = first.pigment->extras.Edit().parts.pigments.Add(3);
             wood.type = PIGMENT_WOOD;
             wood.colorMap->AddColor(Color(1, 1, 1), 0);
             wood.colorMap->AddColor(Color(0, 0, 0), 1);
             wood.scale = VectorXYZ(VECTOR_PIGMENT_SCALE, 0.2f, 0.2f, 0.2f);
             TablePattern(first.normal.get(), "average", NORMAL_TABLE_PATTERN);
             first.normal->value = 1;
             for (NormalType kind : {NORMAL_BUMPS, NORMAL_DENTS}) {
                 Normal &n = first.normal->extras.Edit().parts.normals.Add(kind == NORMAL_BUMPS ? 1.0f : 2.0f);
                 n.type = kind;
                 n.value = 0.8f;
                 n.scale = VectorXYZ(VECTOR_NORMAL_SCALE, 0.2f, 0.2f, 0.2f);
             }
             textures.Add(0.5f, Solid(0, 0, 1)).finish->phong = 1;
             return t;
         },
         "#declare KVN = texture { average texture_map { [1 pigment { average pigment_map { [1 rgb <1, 0, 0>] "
         "[3 wood color_map { [0 rgb 1] [1 rgb 0] } scale 0.2] } } normal { average normal_map { "
         "[1 bumps 0.8 scale 0.2] [2 dents 0.8 scale 0.2] } } finish { ambient 0.2 }] "
         "[0.5 pigment { rgb <0, 0, 1> } finish { ambient 0.2 phong 1 }] } }\n"},
        {"layers whose pigments have maps, read back from their archive",
         [] {
             Texture t = Gradient();
             t.pigment->extras.Edit().parts.pigments.Add(0, Plain(1, 0, 0));
             t.pigment->extras.Edit().parts.pigments.Add(1, Plain(0, 1, 0));
             auto layer = std::make_unique<Texture>();
             layer->pigment->type = PIGMENT_HEXAGON;
             // The white cell is made fully clear and the blue one below half filtering, so the
             // gradient's own pigment map stays visible and both maps count in the comparison.
             layer->pigment->extras.Edit().parts.pigments.Add(0, Plain(1, 1, 1)).color1.transmit = 1;
             layer->pigment->extras.Edit().parts.pigments.Add(0, Plain(0, 0, 0));
             layer->pigment->extras.Edit().parts.pigments.Add(0, Plain(0, 0, 1)).color1.filter = 0.5f;
             layer->pigment->scale = VectorXYZ(VECTOR_PIGMENT_SCALE, 0.25f, 0.25f, 0.25f);
             t.extras.Edit().layers.push_back(std::move(layer));
             const kit::Message archive = t.Flatten();
             Texture back;
             back.Unflatten(&archive);
             return back;
         },
         std::string("#declare KVN = texture { pigment { gradient x pigment_map { [0 rgb <1, 0, 0>] [1 rgb <0, 1, 0>] } }") +
             kFinish + " }\ntexture { pigment { hexagon pigment { rgbt <1, 1, 1, 1> } pigment { rgb 0 } "
             "pigment { rgbf <0, 0, 1, 0.5> } scale 0.25 }" + kFinish + " }\n"},
    };

    struct Result {
        testing_support::PovrayResult ours, byHand;
        std::string text;
    };
    // Sized before the jobs start: each job writes to its own slot and the vector does not grow,
    // so the jobs need no lock.
    std::vector<Result> results(cases.size());
    TempDir dir;
    // The jobs just render and store. The checks follow in a plain loop, where the trace label
    // applies and failures come out in the order of the cases.
    InParallel(cases.size(), 8, [&](size_t i) {
        const Case &c = cases[i];
        const Texture texture = c.make();
        std::string declaration;
        if (c.declared) {
            // The part alone, used in a texture as a scene uses an exported one.
            const std::string part = texture.kind == Texture::kPigment ? "pigment" : "normal";
            // A normal cannot be seen without a pigment, so it gets the same white as in the hand
            // text. A pigment needs nothing beside it.
            declaration = texture.Declaration("KVN_PART") + "#declare KVN = texture { " +
                          (part == "normal" ? "pigment { rgb 1 } " : "") + part + " { KVN_PART } }\n";
        } else {
            // A layered texture's text is several texture blocks in a row, and one #declare takes
            // them all as a single layered texture.
            declaration = "#declare KVN =\n" + texture.Text(0);
        }
        results[i].text = declaration;
        // The index keeps the files of parallel jobs apart, and the suffixes "a" and "b" keep
        // apart the two renders of one case.
        const std::string base = dir.File("case" + std::to_string(i));
        results[i].ours = RenderPovray(Scene(declaration), base + "a", 24);
        results[i].byHand = RenderPovray(Scene(c.byHand), base + "b", 24);
    });
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].label);
        const Result &r = results[i];
        // The hand-written side comes first: if it gives no picture, the case itself or the
        // renderer is at fault and a comparison would say nothing about the model. Both checks for
        // pixels end the test, so the cases after it are not looked at.
        ASSERT_FALSE(r.byHand.pixels.empty()) << cases[i].byHand << r.byHand.log;
        ASSERT_FALSE(r.ours.pixels.empty()) << r.text << r.ours.log;
        // Just the model's own log is held to this; a complaint about the hand text does not fail
        // the case.
        EXPECT_FALSE(LogComplains(r.ours.log)) << r.text << r.ours.log;
        EXPECT_EQ(WorstChannelDifference(r.ours.pixels, r.byHand.pixels), 0) << r.text << "\nby hand:\n"
                                                                              << cases[i].byHand;
    }
}

}  // namespace
