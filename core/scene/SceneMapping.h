#pragma once
// A texture read from a POV-Ray file put into the model: only when the model
// holds everything it says, so that the model's text renders the same;
// otherwise the reason, never an approximation.

#include <string>

#include "scene/SceneTexture.h"

class Texture;

class SceneMapping {
public:
    // Fills the parts and transforms of `texture` (its name is left alone).
    // False, with *reason, when the model cannot hold `scene`; `texture` may
    // then be half filled.
    static bool ToTexture(const SceneTexture &scene, Texture *texture, std::string *reason);
};
