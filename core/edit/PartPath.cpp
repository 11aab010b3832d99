/*
 * Builds paths of steps and walks them down from a library texture. Find keeps a PartAt as its
 * position and replaces it at each step, so a step works only if the position holds the kind of
 * part it starts from. Names takes the same walk through Find to word each step for the user.
 * Paths are values: Layer, Then and Prefix return new ones and leave the original alone.
 */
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

PartPath PartPath::Then(Kind kind, size_t index) const
{
    PartPath path = *this;
    path.steps_.push_back(Step{kind, uint32_t(index)});
    return path;
}

int32_t PartPath::LayerIndex() const
{
    // The first layer step counts wherever it stands, even below a texture entry.
    for (const Step &step : steps_)
        if (step.kind == Kind::kLayer)
            return int32_t(step.index);
    return -1;
}

PartPath PartPath::Prefix(size_t count) const
{
    PartPath prefix;
    // A count beyond the length is cut to it, so the result is then the whole path.
    prefix.steps_.assign(steps_.begin(), steps_.begin() + std::ptrdiff_t(std::min(count, steps_.size())));
    return prefix;
}

namespace {

// The part of entry `index` of `entries`, or null.
template <class Part>
Part *EntryOf(const EntryList<Part> &entries, uint32_t index)
{
    return index < entries.size() ? entries.entries[index].part.get() : nullptr;
}

}  // namespace

PartAt PartPath::Find(Texture &texture) const
{
    // An empty path returns this: the texture together with its own pigment and normal.
    PartAt at{&texture, texture.pigment.get(), texture.normal.get()};
    auto texturePart = [](Texture *found) {
        return found != nullptr ? PartAt{found, found->pigment.get(), found->normal.get()} : PartAt();
    };
    for (const Step &step : steps_) {
        switch (step.kind) {
        case Kind::kLayer: {
            Texture *layer = nullptr;
            // Layers and entries may have been deleted since the path was made, so an index past
            // the end is an expected case that finds nothing.
            if (at.texture != nullptr && step.index < at.texture->extras.Get().layers.size())
                layer = at.texture->extras.Get().layers[step.index].get();
            at = texturePart(layer);
            break;
        }
        case Kind::kTextureEntry:
            at = texturePart(at.texture != nullptr ? EntryOf(at.texture->extras.Get().textures, step.index) : nullptr);
            break;
        case Kind::kPigmentEntry:
        case Kind::kPatternPigment: {
            const PatternParts *parts = at.pigment != nullptr ? &at.pigment->extras.Get().parts : nullptr;
            // Both kinds start from the pigment and end at one; they differ in the list they read.
            // A pattern pigment is entry 0 of `source`, whatever index the step carries.
            const bool entry = step.kind == Kind::kPigmentEntry;
            at = PartAt{nullptr,
                        parts != nullptr ? EntryOf(entry ? parts->pigments : parts->source, entry ? step.index : 0)
                                         : nullptr};
            break;
        }
        case Kind::kNormalEntry:
            // Only the normal is set, so a layer, texture or pigment step after this one finds
            // nothing.
            at = PartAt{nullptr, nullptr,
                        at.normal != nullptr ? EntryOf(at.normal->extras.Get().parts.normals, step.index) : nullptr};
            break;
        case Kind::kNormalPatternPigment:
            at = PartAt{nullptr, at.normal != nullptr ? EntryOf(at.normal->extras.Get().parts.source, 0) : nullptr};
            break;
        }
        // One lost step ends the walk, so a path never resolves to a part further up than the one
        // it names.
        if (!at.Found())
            return PartAt();
    }
    return at;
}

namespace {

// Whether the normal's pattern takes its normals as a list.
bool NormalTakesList(const Normal &normal)
{
    const char *keyword = normal.PatternKeyword();
    // The built-in keyword comes first, and the pattern name kept in the extras is used when there
    // is none. A name FindPattern does not know counts as a map.
    const PovLanguage::Pattern *pattern =
        PovLanguage::FindPattern(keyword != nullptr ? keyword : normal.extras.Get().pattern, PovLanguage::kNormal);
    return pattern != nullptr && pattern->entries == PovLanguage::Entries::kList;
}

}  // namespace

std::vector<std::string> PartPath::Names(const Texture &texture) const
{
    std::vector<std::string> names;
    // The parts the steps go through, found as the walk goes.
    PartAt at{const_cast<Texture *>(&texture), texture.pigment.get(), texture.normal.get()};
    for (size_t i = 0; i < steps_.size(); ++i) {
        const Step &step = steps_[i];
        // Indices start at 0 but users count from 1, so index 2 reads as "Layer 3".
        const std::string number = std::to_string(step.index + 1);
        bool list = false;
        switch (step.kind) {
        case Kind::kLayer:
            names.push_back("Layer " + number);
            break;
        case Kind::kTextureEntry:
            // Whether entries are worded as a list or a map depends on the part that holds them,
            // so `at` must still be the position before this step.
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
        case Kind::kPatternPigment:
        case Kind::kNormalPatternPigment:
            names.push_back("Pattern pigment");
            break;
        }
        // Moves on to the part this step reached, ready for naming the next one. If it is not
        // there, `at` is empty and the later entries get the map wording, but each step still gets
        // its name.
        at = Prefix(i + 1).Find(const_cast<Texture &>(texture));
    }
    return names;
}
