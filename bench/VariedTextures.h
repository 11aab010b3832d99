#pragma once
// Textures that look different from each other, for the benchmarks and for
// pictures of the library: the pattern, colours, normal and finish follow
// the index, and no two have the same text.

#include <cctype>
#include <cmath>
#include <string>

#include "model/Texture.h"

namespace bench {

inline Color Hue(float h, float lightness)
{
    const auto channel = [&](float offset) {
        const float x = std::fabs(std::fmod(h * 6.0f + offset, 6.0f) - 3.0f) - 1.0f;
        return lightness * (0.25f + 0.75f * std::fmin(std::fmax(x, 0.0f), 1.0f));
    };
    return Color(channel(0.0f), channel(4.0f), channel(2.0f));
}

// The texture `index` of a generated library, named after its pattern.
inline Texture *VariedTexture(int index)
{
    static const PigmentType kPatterns[] = {
        PIGMENT_MARBLE, PIGMENT_COLOR,   PIGMENT_WOOD,    PIGMENT_CHECKER, PIGMENT_GRANITE,  PIGMENT_AGATE,
        PIGMENT_BOZO,   PIGMENT_LEOPARD, PIGMENT_HEXAGON, PIGMENT_ONION,   PIGMENT_WRINKLES, PIGMENT_SPIRAL1,
        PIGMENT_RADIAL, PIGMENT_CRACKLE, PIGMENT_GRADIENT, PIGMENT_RIPPLES};
    static const NormalType kNormals[] = {NORMAL_NONE, NORMAL_BUMPS, NORMAL_NONE, NORMAL_DENTS, NORMAL_WRINKLES,
                                          NORMAL_NONE, NORMAL_RIPPLES};
    const int kinds = int(sizeof kPatterns / sizeof kPatterns[0]);
    const PigmentType pattern = kPatterns[index % kinds];
    std::string name = pigmentTypeStrings[pattern];
    name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
    auto *texture = new Texture((name + "_" + std::to_string(index)).c_str());

    const float hue = std::fmod(index * 0.137f, 1.0f);
    Pigment &pigment = *texture->pigment;
    pigment.type = pattern;
    pigment.color1 = Hue(hue, 1.0f);
    pigment.color2 = Hue(hue + 0.5f, 0.6f);
    pigment.color3 = Hue(hue + 0.25f, 0.3f);
    pigment.colorMap->AddColor(Hue(hue, 1.0f), 0.0f);
    pigment.colorMap->AddColor(Hue(hue + 0.1f, 0.5f), 0.5f);
    pigment.colorMap->AddColor(Hue(hue + 0.45f, 0.2f), 1.0f);
    pigment.turbulence = 0.1f * float(index % 7);
    pigment.scale = VectorXYZ(VECTOR_PIGMENT_SCALE, 0.4f, 0.4f, 0.4f);

    texture->normal->type = kNormals[index % int(sizeof kNormals / sizeof kNormals[0])];
    texture->normal->value = 0.5f;
    texture->normal->scale = VectorXYZ(VECTOR_NORMAL_SCALE, 0.2f, 0.2f, 0.2f);

    texture->finish->phong = float(index % 3) * 0.4f;
    texture->finish->reflection = index % 5 == 0 ? 0.2f : 0.0f;
    // Distinct text for every index, whatever repeats above.
    texture->rotate = VectorXYZ(VECTOR_TEXTURE_ROTATE, float(index % 360), float(index / 360), 0.0f);
    return texture;
}

}  // namespace bench
