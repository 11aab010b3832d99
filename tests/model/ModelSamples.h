/*
 * Builds ready-made model objects, so that the tests can compare the text and the archives written
 * from them with known values. One builder returns a pigment by value and the other two return
 * textures through unique_ptr, so the caller owns what it gets and calls share no state. Nested
 * parts are made by calling Edit() on the extras of a part, adding a child to one of its lists and
 * filling in the reference that comes back. Expected strings in the tests spell out numbers set
 * here, so a changed value has to be changed there as well.
 */
#pragma once
// Model objects shared by the model tests.

#include <memory>
#include <vector>

#include "model/Texture.h"

namespace model_samples {

// A pigment with every pattern parameter away from its default.
inline Pigment Patterned(PigmentType type)
{
    // The same values go in whatever the type, so the text shows which of them a kind uses:
    // PIGMENT_COLOR writes color1 alone, while PIGMENT_MARBLE writes the turbulence, the map and
    // the wave values.
    Pigment p;
    p.type = type;
    // The map needs entries here, since an empty one is left out of the text.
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
    // The fourth number is the filter and the fifth the transmit. This color comes out as rgbf
    // with 0.500, color3 as rgbt with 0.500, and color1, which has neither, as plain rgb.
    p.color2 = Color(0, 1, 0, 0.5f, 0);
    p.color3 = Color(0, 0, 1, 0, 0.5f);
    return p;
}

// A texture whose every field, in every part, differs from its default.
inline std::unique_ptr<Texture> RichTexture()
{
    auto t = std::make_unique<Texture>("Rich_2");
    Pigment &p = *t->pigment;
    // Quilted brings control0 and control1 into the text. The image fields, iterations and arms
    // are not written for this kind, but the archive carries them whatever the type.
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
    // The path holds two quote characters and no backslash, so its literal needs a backslash put
    // before each quote.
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
    // The first argument is kept as the vector's type, and the archive round trip expects the same
    // tag back.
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
    f.rotate = VectorXYZ(VECTOR_TEXTURE_ROTATE, 5.0f, 6.0f, 7.0f);
    f.scale = VectorXYZ(VECTOR_TEXTURE_SCALE, 3.0f, 3.0f, 3.0f);
    f.translate = VectorXYZ(VECTOR_TEXTURE_TRANSLATE, 0.5f, 2.0f, 0.25f);

    t->rotate = VectorXYZ(VECTOR_TEXTURE_ROTATE, 30.0f, 60.0f, 90.0f);
    t->scale = VectorXYZ(VECTOR_TEXTURE_SCALE, 2.0f, 2.0f, 2.0f);
    t->translate = VectorXYZ(VECTOR_TEXTURE_TRANSLATE, 0.25f, -1.0f, 0.75f);
    return t;
}

// One texture for each way a pattern blends parts: a pigment map nested in
// another, a checker of textures holding a hexagon of textures, a texture
// map, normal maps, lists and a slope map, pigment_pattern in all three
// parts, average of all three, and brick's colours with its items.
inline std::vector<std::unique_ptr<Texture>> PatternsOfParts()
{
    std::vector<std::unique_ptr<Texture>> all;
    // The reference is to the texture on the heap, not to the slot in the vector, so it stays
    // valid when a later add makes the vector grow. In the blocks below, a child reference is last
    // used before the list it came from gets another entry.
    auto add = [&](const char *name) -> Texture & {
        all.push_back(std::make_unique<Texture>(name));
        return *all.back();
    };
    // The type stays at the default, the plain color kind, so color1 is all that shows.
    auto plain = [](float r, float g, float b) {
        auto p = std::make_unique<Pigment>();
        p->color1 = Color(r, g, b);
        return p;
    };
    {
        Pigment &outer = *add("Pigment_Map").pigment;
        // Assigning replaces the whole pigment, so it comes before the parts are added.
        outer = Patterned(PIGMENT_GRADIENT);
        // The entry at 0.7 goes in before the one at 0.2, so the calls do not run in ascending
        // order.
        outer.extras.Edit().parts.pigments.Add(0.7f, plain(0, 0, 1));
        Pigment &inner = outer.extras.Edit().parts.pigments.Add(0.2f);
        inner.type = PIGMENT_SPIRAL1;
        inner.extras.Edit().parts.pigments.Add(0, plain(1, 1, 0));
        inner.extras.Edit().parts.pigments.Add(1, plain(0, 1, 0));
        inner.scale = VectorXYZ(VECTOR_PIGMENT_SCALE, 0.4f, 0.4f, 0.4f);
    }
    {
        Texture &t = add("Texture_List");
        t.pigment->type = PIGMENT_CHECKER;
        Texture &hexagon = t.extras.Edit().textures.Add(0);
        hexagon.pigment->type = PIGMENT_HEXAGON;
        // The comparisons turn into 0 or 1, which gives red, green and blue in turn: i = 1 makes
        // (0, 1, 0). Hexagon takes three members, checker two.
        for (int i = 0; i < 3; ++i)
            hexagon.extras.Edit().textures.Add(0).pigment->color1 = Color(i == 0, i == 1, i == 2);
        hexagon.scale = VectorXYZ(VECTOR_TEXTURE_SCALE, 0.1f, 0.1f, 0.1f);
        t.extras.Edit().textures.Add(0).finish->phong = 0.5f;
    }
    {
        Texture &t = add("Texture_Map");
        t.pigment->type = PIGMENT_WOOD;
        t.pigment->turbulence = 0.3f;
        t.extras.Edit().textures.Add(0.3f).finish->phong = 1;
        Texture &bumpy = t.extras.Edit().textures.Add(0.9f);
        bumpy.normal->type = NORMAL_BUMPS;
        bumpy.normal->value = 0.6f;
        t.rotate = VectorXYZ(VECTOR_TEXTURE_ROTATE, 0, 30, 0);
    }
    {
        Normal &n = *add("Normal_Parts").normal;
        // With a table pattern the keyword comes from the extras' pattern string, not from the
        // type.
        n.type = NORMAL_TABLE_PATTERN;
        n.extras.Edit().pattern = "checker";
        n.value = 1;
        // Both members of the checker are added at 0, so only their order tells them apart; the
        // marble map inside the first one uses real positions, 0.2 and 0.8.
        Normal &mapped = n.extras.Edit().parts.normals.Add(0);
        mapped.type = NORMAL_MARBLE;
        mapped.value = 1;
        Normal &bumps = mapped.extras.Edit().parts.normals.Add(0.2f);
        bumps.type = NORMAL_BUMPS;
        bumps.value = 0.5f;
        Normal &dents = mapped.extras.Edit().parts.normals.Add(0.8f);
        dents.type = NORMAL_DENTS;
        dents.value = 0.3f;
        Normal &sloped = n.extras.Edit().parts.normals.Add(0);
        sloped.type = NORMAL_TABLE_PATTERN;
        sloped.extras.Edit().pattern = "boxed";
        sloped.value = 2;
        // Read as position, height and slope, the profile starts at 0 going up, levels off at
        // height 1 halfway and comes down to 0 again.
        sloped.extras.Edit().parts.slopes = {{0, 0, 1}, {0.5f, 1, 0}, {1, 0, -1}};
    }
    {
        Texture &t = add("Pigment_Patterns");
        Texture &first = t.extras.Edit().textures.Add(0);
        // The outer pigment selects between the two textures added at 0 and 1, while the inner one
        // selects from its own color map. Both therefore need a source pigment, but only the inner
        // one gets colors.
        for (Pigment *p : {t.pigment.get(), first.pigment.get()}) {
            p->type = PIGMENT_TABLE_PATTERN;
            p->extras.Edit().pattern = "pigment_pattern";
            p->extras.Edit().parts.source.Add(0).type = PIGMENT_BOZO;
        }
        first.pigment->colorMap->AddColor(Color(1, 0, 0), 0);
        first.pigment->colorMap->AddColor(Color(0, 0, 1), 1);
        first.normal->type = NORMAL_TABLE_PATTERN;
        first.normal->extras.Edit().pattern = "pigment_pattern";
        first.normal->extras.Edit().parts.source.Add(0, plain(0.5f, 0.5f, 0.5f));
        first.normal->value = 0.7f;
        t.extras.Edit().textures.Add(1).finish->phong = 0.8f;
    }
    {
        Texture &t = add("Averages");
        t.pigment->type = PIGMENT_TABLE_PATTERN;
        t.pigment->extras.Edit().pattern = "average";
        // For average the number is a weight, not a position. The pigments below weigh 1 and 3, so
        // the mix is a quarter red and three quarters blue.
        Texture &first = t.extras.Edit().textures.Add(1);
        first.pigment->type = PIGMENT_TABLE_PATTERN;
        first.pigment->extras.Edit().pattern = "average";
        first.pigment->extras.Edit().parts.pigments.Add(1, plain(1, 0, 0));
        first.pigment->extras.Edit().parts.pigments.Add(3, plain(0, 0, 1));
        first.normal->type = NORMAL_TABLE_PATTERN;
        first.normal->extras.Edit().pattern = "average";
        first.normal->value = 1;
        Normal &bumps = first.normal->extras.Edit().parts.normals.Add(2);
        bumps.type = NORMAL_BUMPS;
        bumps.value = 0.8f;
        t.extras.Edit().textures.Add(0.5f).finish->phong = 1;
    }
    {
        Pigment &brick = *add("Brick_Colours").pigment;
        brick.type = PIGMENT_TABLE_PATTERN;
        brick.extras.Edit().pattern = "brick";
        brick.extras.Edit().parts.pigments.Add(0, plain(1, 1, 1));
        brick.extras.Edit().parts.pigments.Add(0, plain(0.7f, 0.1f, 0));
        // Items are passed as a pointer and a count, so the single mortar value goes in by its
        // address with a count of 1.
        const float size[3] = {0.5f, 0.2f, 0.3f}, mortar = 0.05f;
        brick.extras.Edit().items.Add("brick_size", size, 3);
        brick.extras.Edit().items.Add("mortar", &mortar, 1);
    }
    return all;
}

}  // namespace model_samples
