#pragma once
// A texture as a POV-Ray file builds it: its parts, and what was applied to
// the texture as a whole (the parts' own transforms include it).

#include <string>

#include "scene/SceneFinish.h"
#include "scene/ScenePattern.h"
#include "scene/SceneReasons.h"
#include "scene/SceneTransform.h"

struct SceneTexture {
    ScenePattern pigment;
    ScenePattern normal;
    SceneFinish finish;
    SceneTransform transform;
    std::string unsupported;  // about the texture itself (layers, maps, ...)

    void Refuse(const std::string &reason) { AddReason(&unsupported, reason); }
    // Every reason of the texture and of its parts, or "".
    std::string Unsupported() const
    {
        std::string all;
        for (const std::string *reason : {&unsupported, &pigment.unsupported, &normal.unsupported, &finish.unsupported})
            AddReason(&all, *reason);
        return all;
    }
};
