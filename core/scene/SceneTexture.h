#pragma once
// A texture as a POV-Ray file builds it: its parts, and what was applied to
// the texture as a whole (the parts' own transforms include it).

#include <string>

#include "scene/SceneFinish.h"
#include "scene/ScenePattern.h"
#include "scene/SceneTransform.h"

struct SceneTexture {
    ScenePattern pigment;
    ScenePattern normal;
    SceneFinish finish;
    SceneTransform transform;
    std::string unsupported;  // about the texture itself (layers, maps, ...)

    void Refuse(const std::string &reason)
    {
        if (unsupported.empty())
            unsupported = reason;
    }
    // The first reason of the texture or of one of its parts, or "".
    std::string Unsupported() const
    {
        for (const std::string *reason : {&unsupported, &pigment.unsupported, &normal.unsupported, &finish.unsupported})
            if (!reason->empty())
                return *reason;
        return "";
    }
};
