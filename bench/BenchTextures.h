#pragma once
// The texture the library benchmarks are made of: marble with a three-stop
// color map, bumps and phong; `i` varies the turbulence so that no two are
// alike.

#include <memory>

#include "model/Texture.h"

inline std::unique_ptr<Texture> MakeBenchTexture(int i)
{
    auto texture = std::make_unique<Texture>(("Texture" + std::to_string(i)).c_str());
    texture->pigment->type = PIGMENT_MARBLE;
    texture->pigment->colorMap->AddColor(Color(1, 0.5f, 0.25f, 0, 0), 0.0f);
    texture->pigment->colorMap->AddColor(Color(0.2f, 0.1f, 0.05f, 0, 0.3f), 0.5f);
    texture->pigment->colorMap->AddColor(Color(0, 0, 0, 0, 0), 1.0f);
    texture->pigment->turbulence = 0.5f + i * 1e-5f;
    texture->normal->type = NORMAL_BUMPS;
    texture->normal->value = 0.4f;
    texture->finish->phong = 0.8f;
    return texture;
}
