#pragma once
// A finish as a POV-Ray file builds it, with POV-Ray's defaults.

#include <string>
#include <vector>

#include "scene/ScenePattern.h"

#include "scene/SceneReasons.h"

struct SceneFinish {
    double ambient = 0.1, diffuse = 0.6, brilliance = 1.0, phong = 0.0, phongSize = 40.0, specular = 0.0,
           roughness = 0.05, metallic = 0.0, reflection = 0.0, crand = 0.0;
    std::vector<SceneItem> items;  // a colored ambient or reflection
    std::string unsupported;  // what the model cannot hold (SceneReasons), or ""

    void Refuse(const std::string &reason) { AddReason(&unsupported, reason); }
};
