#include "edit/PartPath.h"

#include <algorithm>

#include "model/Texture.h"

PartPath PartPath::Layer(size_t index)
{
    PartPath path;
    path.steps_.push_back(Step{Kind::kLayer, uint32_t(index)});
    return path;
}

int32_t PartPath::LayerIndex() const
{
    for (const Step &step : steps_)
        if (step.kind == Kind::kLayer)
            return int32_t(step.index);
    return -1;
}

PartPath PartPath::Prefix(size_t count) const
{
    PartPath prefix;
    prefix.steps_.assign(steps_.begin(), steps_.begin() + std::ptrdiff_t(std::min(count, steps_.size())));
    return prefix;
}

PartAt PartPath::Find(Texture &texture) const
{
    Texture *at = &texture;
    for (const Step &step : steps_) {
        switch (step.kind) {
        case Kind::kLayer: {
            const auto &layers = at->extras.Get().layers;
            if (step.index >= layers.size())
                return PartAt();
            at = layers[step.index].get();
            break;
        }
        }
    }
    return PartAt{at, at->pigment.get(), at->normal.get()};
}

std::vector<std::string> PartPath::Names() const
{
    std::vector<std::string> names;
    for (const Step &step : steps_)
        switch (step.kind) {
        case Kind::kLayer:
            names.push_back("Layer " + std::to_string(step.index + 1));
            break;
        }
    return names;
}
