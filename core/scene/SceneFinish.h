#pragma once
// A finish as a POV-Ray file builds it, with POV-Ray's defaults.

#include <string>
#include <utility>
#include <vector>

#include "model/PovLanguage.h"
#include "scene/ScenePattern.h"

#include "scene/SceneReasons.h"

struct SceneFinish {
    // The values of the finish's items of one number (ambient's gray,
    // phong_size, ...) that the file gave, by their keywords.
    std::vector<std::pair<std::string, double>> values;
    std::vector<SceneItem> items;  // a colored ambient or reflection
    std::string unsupported;  // what the model cannot hold (SceneReasons), or ""

    void Refuse(const std::string &reason) { AddReason(&unsupported, reason); }
    void Set(const std::string &keyword, double value)
    {
        for (auto &held : values)
            if (held.first == keyword) {
                held.second = value;
                return;
            }
        values.emplace_back(keyword, value);
    }
    // The value given for that keyword, else POV-Ray's (the language table's).
    double Value(const std::string &keyword) const
    {
        for (const auto &held : values)
            if (held.first == keyword)
                return held.second;
        const PovLanguage::Item *item = PovLanguage::FinishItems().Find(keyword);
        return item != nullptr ? item->byDefault[0] : 0.0;
    }
};
