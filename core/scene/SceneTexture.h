#pragma once
// A texture as a POV-Ray file builds it: its parts, and what was applied to
// the texture as a whole (the parts' own transforms include it).

#include <algorithm>
#include <string>
#include <vector>

#include "scene/SceneFinish.h"
#include "scene/ScenePattern.h"
#include "scene/SceneReasons.h"
#include "scene/SceneTransform.h"

struct SceneTextureEntry;

struct SceneTexture {
    // The pattern too, when the texture is patterned.
    ScenePattern pigment;
    ScenePattern normal;
    SceneFinish finish;
    SceneTransform transform;
    std::vector<SceneTexture> layers;  // the textures over this one, bottom to top; none of their own
    std::string unsupported;  // about the texture itself (maps, ...)
    // A texture map or list of textures: its pattern is `pigment`'s, and it
    // has no normal, finish or layers of its own.
    bool patterned = false;
    std::vector<SceneTextureEntry> entries;
    int entryDepth = 0;
    size_t entryParts = 0;

    // Levels of entries below it, and the parts it is made of, as for a
    // ScenePattern.
    int Depth() const
    {
        int deepest = std::max({pigment.depth, normal.depth, entryDepth});
        for (const SceneTexture &layer : layers)
            deepest = std::max(deepest, layer.Depth());
        return deepest;
    }
    size_t Parts() const
    {
        size_t all = pigment.parts + normal.parts + entryParts;
        for (const SceneTexture &layer : layers)
            all += layer.Parts();
        return all;
    }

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
    // Counts `entry` and its reasons.
    void Took(const SceneTexture &entry)
    {
        entryDepth = std::max(entryDepth, entry.Depth() + 1);
        entryParts += entry.Parts();
        Refuse(entry.Unsupported());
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

struct SceneTextureEntry {
    double value = 0.0;
    SceneTexture part;
};
