/*
 * Builds filled-in model objects that the tests turn into text or archives and compare with exact
 * expected results. One helper returns a single pigment of a chosen kind, the other a whole
 * texture with its pigment, normal and finish set. Values are picked away from the defaults so
 * that a field lost on the way shows up as a difference. Several tests spell these numbers out in
 * their expected strings, so a change here has to be made there too.
 */
#pragma once
// Model objects shared by the model tests.

#include <memory>

#include "model/Texture.h"

namespace model_samples {

// A pigment with every pattern parameter away from its default.
inline Pigment Patterned(PigmentType type)
{
    // The image fields and the transforms stay at their defaults, so neither adds lines to the
    // text of a patterned pigment.
    Pigment p;
    p.type = type;
    // Two stops are enough to make the text write a color_map block; an empty map would be left
    // out.
    p.colorMap->AddColor(Color(0, 0, 0), 0.0f);
    p.colorMap->AddColor(Color(1, 1, 1), 1.0f);
    p.turbulence = 0.5f;
    p.octaves = 3.0f;
    p.omega = 0.6f;
    p.lambda = 2.5f;
    p.frequency = 2.0f;
    p.phase = 0.25f;
    p.direction = 'y';
    p.mandelIterations = 40;
    p.numberOfArms = 5;
    p.control0 = 0.8f;
    p.control1 = 1.2f;
    p.color1 = Color(1, 0, 0);
    // The fourth and fifth components are filter and transmit. This color is written as rgbf and
    // the next one as rgbt, so both forms are covered.
    p.color2 = Color(0, 1, 0, 0.5f, 0);
    p.color3 = Color(0, 0, 1, 0, 0.5f);
    return p;
}

// A texture whose every field, in every part, differs from its default.
inline std::unique_ptr<Texture> RichTexture()
{
    auto t = std::make_unique<Texture>("Rich_2");
    Pigment &p = *t->pigment;
    // The text of a quilted pigment uses only some of the fields below; the archive holds them
    // all.
    p.type = PIGMENT_QUILTED;
    p.color1 = Color(0.1f, 0.2f, 0.3f, 0.4f, 0.5f);
    p.color2 = Color(0.6f, 0.7f, 0.8f, 0.9f, 0.25f);
    p.color3 = Color(0.15f, 0.35f, 0.55f, 0.75f, 0.95f);
    p.colorMap->AddColor(Color(1.0f, 0.5f, 0.25f, 0.125f, 0.0625f), 0.0f);
    p.colorMap->AddColor(Color(0.2f, 0.4f, 0.6f, 0.0f, 0.3f), 0.5f);
    p.colorMap->AddColor(Color(0.9f, 0.8f, 0.7f, 0.1f, 0.0f), 1.0f);
    p.turbulence = 0.3f;
    p.octaves = 3.0f;
    p.omega = 0.6f;
    p.lambda = 2.5f;
    p.frequency = 2.0f;
    p.phase = 0.25f;
    p.direction = 'z';
    // The quotes in the name must be escaped in the text, but stored unchanged in the archive.
    p.SetImagePath("/home/ann/maps/brick \"old\".png");
    p.mode = 1;
    p.mapType = 1;
    p.interpolate = 2;
    p.mapFilter = 0.3f;
    p.mapTransmit = 0.2f;
    p.mandelIterations = 40;
    p.numberOfArms = 5;
    p.control0 = 0.8f;
    p.control1 = 1.2f;
    p.rotate = VectorXYZ(VECTOR_TEXTURE_ROTATE, 10.0f, 20.0f, 30.0f);
    p.scale = VectorXYZ(VECTOR_TEXTURE_SCALE, 2.0f, 3.0f, 4.0f);
    p.translate = VectorXYZ(VECTOR_TEXTURE_TRANSLATE, 0.1f, 0.2f, 0.3f);

    Normal &n = *t->normal;
    n.type = NORMAL_WAVES;
    n.value = 0.4f;
    n.turbulence = 0.2f;
    n.octaves = 4.0f;
    n.omega = 0.7f;
    n.lambda = 3.0f;
    n.frequency = 1.5f;
    n.phase = 0.5f;
    n.SetImagePath("/home/ann/maps/bumps.gif");
    n.mode = 1;
    n.mapType = 2;
    n.interpolate = 4;
    n.bumpSize = 2.0f;
    n.rotate = VectorXYZ(VECTOR_TEXTURE_ROTATE, 15.0f, 45.0f, 5.0f);
    n.scale = VectorXYZ(VECTOR_TEXTURE_SCALE, 0.5f, 0.5f, 0.5f);
    n.translate = VectorXYZ(VECTOR_TEXTURE_TRANSLATE, 1.0f, 0.5f, -1.0f);

    Finish &f = *t->finish;
    f.ambient = 0.1f;
    f.diffuse = 0.7f;
    f.brilliance = 2.0f;
    f.phong = 0.8f;
    f.phongSize = 25.0f;
    f.specular = 0.3f;
    f.roughness = 0.02f;
    f.metallic = 0.5f;
    f.reflection = 0.25f;
    f.crand = 0.05f;
    // These never reach the text of a finish, so only an archive round trip can show that they are
    // kept.
    f.rotate = VectorXYZ(VECTOR_TEXTURE_ROTATE, 5.0f, 6.0f, 7.0f);
    f.scale = VectorXYZ(VECTOR_TEXTURE_SCALE, 3.0f, 3.0f, 3.0f);
    f.translate = VectorXYZ(VECTOR_TEXTURE_TRANSLATE, 0.5f, 2.0f, 0.25f);

    t->rotate = VectorXYZ(VECTOR_TEXTURE_ROTATE, 30.0f, 60.0f, 90.0f);
    t->scale = VectorXYZ(VECTOR_TEXTURE_SCALE, 2.0f, 2.0f, 2.0f);
    t->translate = VectorXYZ(VECTOR_TEXTURE_TRANSLATE, 0.25f, -1.0f, 0.75f);
    return t;
}

}  // namespace model_samples
