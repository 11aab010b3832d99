#include "edit/PartPath.h"

#include <algorithm>

#include "model/PovLanguage.h"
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

PartPath PartPath::Then(Kind kind, size_t index) const
{
    PartPath path = *this;
    path.steps_.push_back(Step{kind, uint32_t(index)});
    return path;
}

namespace {

// Entry `index` of the list that `list` finds in a part's extras, or null;
// a part without extras is not given any.
template <class Part, class Holder, class List>
Part *EntryOf(Holder *holder, List list, uint32_t index)
{
    if (holder == nullptr || index >= list(holder->extras.Get()).size())
        return nullptr;
    return &list(holder->extras.Edit()).PartAt(index);
}

// The lists, of a part's extras or of its const ones.
const auto kPigments = [](auto &extras) -> auto & { return extras.parts.pigments; };
const auto kNormals = [](auto &extras) -> auto & { return extras.parts.normals; };
const auto kSource = [](auto &extras) -> auto & { return extras.parts.source; };
const auto kTextures = [](auto &extras) -> auto & { return extras.textures; };

// Whether the normal's pattern takes its normals as a list.
bool NormalTakesList(const Normal &normal)
{
    const char *keyword = normal.PatternKeyword();
    const PovLanguage::Pattern *pattern =
        PovLanguage::FindPattern(keyword != nullptr ? keyword : normal.extras.Get().pattern, PovLanguage::kNormal);
    return pattern != nullptr && pattern->entries == PovLanguage::Entries::kList;
}

PartAt OfTexture(Texture *texture)
{
    return texture != nullptr ? PartAt{texture, texture->pigment.get(), texture->normal.get()} : PartAt();
}

}  // namespace

PartAt PartPath::Find(Texture &texture) const
{
    PartAt at = OfTexture(&texture);
    for (const Step &step : steps_) {
        // A pigment or normal step from a texture goes into its own.
        const PartAt from = at;
        switch (step.kind) {
        case Kind::kLayer: {
            at = PartAt();
            if (from.texture != nullptr && step.index < from.texture->extras.Get().layers.size())
                at = OfTexture(from.texture->extras.Get().layers[step.index].get());
            break;
        }
        case Kind::kTextureEntry:
            at = OfTexture(EntryOf<Texture>(from.texture, kTextures, step.index));
            break;
        case Kind::kPigmentEntry:
            at = PartAt{nullptr, EntryOf<Pigment>(from.pigment, kPigments, step.index), nullptr};
            break;
        case Kind::kNormalEntry:
            at = PartAt{nullptr, nullptr, EntryOf<Normal>(from.normal, kNormals, step.index)};
            break;
        case Kind::kPigmentSource:
            at = PartAt{nullptr, EntryOf<Pigment>(from.pigment, kSource, 0), nullptr};
            break;
        case Kind::kNormalSource:
            at = PartAt{nullptr, EntryOf<Pigment>(from.normal, kSource, 0), nullptr};
            break;
        }
        if (!at.Found())
            return PartAt();
    }
    return at;
}

std::vector<std::string> PartPath::Names(const Texture &texture) const
{
    std::vector<std::string> names;
    // The parts the steps go through, found as the walk goes.
    PartAt at = OfTexture(const_cast<Texture *>(&texture));
    for (size_t i = 0; i < steps_.size(); ++i) {
        const Step &step = steps_[i];
        const std::string number = std::to_string(step.index + 1);
        bool list = false;
        switch (step.kind) {
        case Kind::kLayer:
            names.push_back("Layer " + number);
            break;
        case Kind::kTextureEntry:
            list = at.texture != nullptr && at.texture->pigment->TakesList(PovLanguage::kTexture);
            names.push_back((list ? "Texture " : "Texture map ") + number);
            break;
        case Kind::kPigmentEntry:
            list = at.pigment != nullptr && at.pigment->TakesList(PovLanguage::kPigment);
            names.push_back((list ? "Pigment " : "Pigment map ") + number);
            break;
        case Kind::kNormalEntry:
            list = at.normal != nullptr && NormalTakesList(*at.normal);
            names.push_back((list ? "Normal " : "Normal map ") + number);
            break;
        case Kind::kPigmentSource:
        case Kind::kNormalSource:
            names.push_back("Pattern pigment");
            break;
        }
        at = Prefix(i + 1).Find(const_cast<Texture &>(texture));
    }
    return names;
}
