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

std::string Scene(const std::string &declaration)
{
    return "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n" + declaration +
           "camera { location <0, 0, -3> look_at <0, 0, 0> }\n"
           "light_source { <-3, 4, -5> color rgb <1, 1, 1> }\n"
           "sphere { <0, 0, 0>, 1 texture { KVN } }\n";
}

// The model's default finish, by hand.
const char kFinish[] = " finish { ambient 0.2 }";

Texture Gradient()
{
    Texture t;
    t.pigment->type = PIGMENT_GRADIENT;
    t.pigment->colorMap->AddColor(Color(1, 0, 0), 0);
    t.pigment->colorMap->AddColor(Color(0, 0, 1), 1);
    return t;
}

struct Case {
    const char *label;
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
             t.pigment->colorMap->cells = {ColorMapCell(Color(1, 0, 0), 0), ColorMapCell(Color(0, 1, 0), 0.6f),
                                           ColorMapCell(Color(0, 0, 1), 0.4f), ColorMapCell(Color(1, 1, 1), 1)};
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
             t.pigment->extras.Edit().items.Add("turbulence", axes, 3);
             t.pigment->extras.Edit().items.Add("sine_wave", axes, 0);
             const float gold[5] = {0.3f, 0.2f, 0.05f, 0, 0};
             t.finish->items.Edit().Add("ambient", gold, 5);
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
             t.scale = VectorXYZ(VECTOR_TEXTURE_SCALE, 0.2f, 0.2f, 0.2f);
             return t;
         },
         "#declare KVN = texture { pigment { rgb 1 } normal { bumps 0.8 scale 0.2 } }\n", true},
    };

    struct Result {
        testing_support::PovrayResult ours, byHand;
        std::string text;
    };
    std::vector<Result> results(cases.size());
    TempDir dir;
    InParallel(cases.size(), 8, [&](size_t i) {
        const Case &c = cases[i];
        const Texture texture = c.make();
        std::string declaration;
        if (c.declared) {
            // The part alone, used in a texture as a scene uses an exported one.
            const std::string part = texture.kind == Texture::kPigment ? "pigment" : "normal";
            declaration = texture.Declaration("KVN_PART") + "#declare KVN = texture { " +
                          (part == "normal" ? "pigment { rgb 1 } " : "") + part + " { KVN_PART } }\n";
        } else {
            declaration = "#declare KVN =\n" + texture.Text(0);
        }
        results[i].text = declaration;
        const std::string base = dir.File("case" + std::to_string(i));
        results[i].ours = RenderPovray(Scene(declaration), base + "a", 24);
        results[i].byHand = RenderPovray(Scene(c.byHand), base + "b", 24);
    });
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].label);
        const Result &r = results[i];
        ASSERT_FALSE(r.byHand.pixels.empty()) << cases[i].byHand << r.byHand.log;
        ASSERT_FALSE(r.ours.pixels.empty()) << r.text << r.ours.log;
        EXPECT_FALSE(LogComplains(r.ours.log)) << r.text << r.ours.log;
        EXPECT_EQ(WorstChannelDifference(r.ours.pixels, r.byHand.pixels), 0) << r.text << "\nby hand:\n"
                                                                              << cases[i].byHand;
    }
}

}  // namespace
