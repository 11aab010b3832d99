#pragma once
// A texture as a POV-Ray file builds it: its parts, and what was applied to
// the texture as a whole (the parts' own transforms include it).

#include <string>
#include <vector>

#include "scene/SceneFinish.h"
#include "scene/ScenePattern.h"
#include "scene/SceneReasons.h"
#include "scene/SceneTransform.h"

struct SceneTexture {
    ScenePattern pigment;
    ScenePattern normal;
    SceneFinish finish;
    SceneTransform transform;
    std::vector<SceneTexture> layers;  // the textures over this one, bottom to top; none of their own
    std::string unsupported;  // about the texture itself (maps, ...)

    void Refuse(const std::string &reason) { AddReason(&unsupported, reason); }
    // Every reason of the texture, of its parts and of its layers, or "".
    std::string Unsupported() const
    {
        std::string all;
        for (const std::string *reason : {&unsupported, &pigment.unsupported, &normal.unsupported, &finish.unsupported})
            AddReason(&all, *reason);
        for (const SceneTexture &layer : layers)
            AddReason(&all, layer.Unsupported());
        return all;
    }
    // Puts `layer` (with its own layers after it) over the layers held.
    void AddLayer(SceneTexture layer)
    {
        std::vector<SceneTexture> above = std::move(layer.layers);
        layer.layers.clear();
        layers.push_back(std::move(layer));
        for (SceneTexture &next : above)
            layers.push_back(std::move(next));
    }
};
