/*
 * Reads and changes the entry lists of pigments, normals and textures with one set of code.
 * Dispatch turns the runtime Of into a tag struct, whose static members say how to read the list,
 * which field to write and which path step leads to an entry. Every change goes through Changed:
 * it copies the list, lets a callback alter the copy and wraps the result in a SetFieldEdit for
 * the caller to run. A callback that returns false yields a null step.
 */
#include "edit/PartEntries.h"

#include <algorithm>

#include "edit/SetFieldEdit.h"
#include "model/Texture.h"

namespace {

// These functions give the writable list through Edit(), for the SetFieldEdit; the In functions of
// the structs below only read, through Get().
EntryList<Pigment> *PigmentEntries(Pigment &pigment) { return &pigment.extras.Edit().parts.pigments; }
EntryList<Normal> *NormalEntries(Normal &normal) { return &normal.extras.Edit().parts.normals; }
EntryList<Texture> *TextureEntries(Texture &texture) { return &texture.extras.Edit().textures; }
EntryList<Pigment> *PigmentSource(Pigment &pigment) { return &pigment.extras.Edit().parts.source; }
EntryList<Pigment> *NormalSource(Normal &normal) { return &normal.extras.Edit().parts.source; }

// Where each kind of list is, and what the path's step into it is.
struct PigmentsOf {
    using Part = Pigment;
    static constexpr PigmentFieldAt<EntryList<Pigment>> kField = &PigmentEntries;
    static constexpr PartPath::Kind kStep = PartPath::Kind::kPigmentEntry;
    static const EntryList<Pigment> *In(const PartAt &at)
    {
        return at.pigment != nullptr ? &at.pigment->extras.Get().parts.pigments : nullptr;
    }
};
struct NormalsOf {
    using Part = Normal;
    static constexpr NormalFieldAt<EntryList<Normal>> kField = &NormalEntries;
    static constexpr PartPath::Kind kStep = PartPath::Kind::kNormalEntry;
    static const EntryList<Normal> *In(const PartAt &at)
    {
        return at.normal != nullptr ? &at.normal->extras.Get().parts.normals : nullptr;
    }
};
struct TexturesOf {
    using Part = Texture;
    static constexpr FieldAt<EntryList<Texture>> kField = &TextureEntries;
    static constexpr PartPath::Kind kStep = PartPath::Kind::kTextureEntry;
    static const EntryList<Texture> *In(const PartAt &at)
    {
        return at.texture != nullptr ? &at.texture->extras.Get().textures : nullptr;
    }
};
struct PigmentSourceOf {
    using Part = Pigment;
    static constexpr PigmentFieldAt<EntryList<Pigment>> kField = &PigmentSource;
    static constexpr PartPath::Kind kStep = PartPath::Kind::kPatternPigment;
    static const EntryList<Pigment> *In(const PartAt &at)
    {
        return at.pigment != nullptr ? &at.pigment->extras.Get().parts.source : nullptr;
    }
};
// The holder is a normal but the entry is a pigment, so Part is Pigment while kField starts from a
// Normal.
struct NormalSourceOf {
    using Part = Pigment;
    static constexpr NormalFieldAt<EntryList<Pigment>> kField = &NormalSource;
    static constexpr PartPath::Kind kStep = PartPath::Kind::kNormalPatternPigment;
    static const EntryList<Pigment> *In(const PartAt &at)
    {
        return at.normal != nullptr ? &at.normal->extras.Get().parts.source : nullptr;
    }
};

// A grey from black (the first of `count`) to white (the last), so the
// entries a pattern starts with tell apart in the preview.
float Grey(size_t index, size_t count) { return count > 1 ? float(index) / float(count - 1) : 0.0f; }

// A new entry's part: the `index`th of `count`; for pigment_pattern, a
// pigment whose values make a pattern.
template <class Part>
std::unique_ptr<Part> NewPart(size_t index, size_t count, bool source);

template <>
std::unique_ptr<Pigment> NewPart(size_t index, size_t count, bool source)
{
    auto pigment = std::make_unique<Pigment>();
    // A plain colour would give the pattern nothing to vary by, so this pigment gets a bozo
    // pattern with a map from black at 0 to white at 1. Index and count play no part here.
    if (source) {
        pigment->type = PIGMENT_BOZO;
        ColorMap map;
        map.AddColor(Color(0, 0, 0), 0);
        map.AddColor(Color(1, 1, 1), 1);
        pigment->SetColorMap(&map);
        return pigment;
    }
    const float grey = Grey(index, count);
    pigment->color1 = Color(grey, grey, grey);
    return pigment;
}

template <>
std::unique_ptr<Normal> NewPart(size_t index, size_t, bool)
{
    // Bumps and dents by turns, at an amount that shows.
    auto normal = std::make_unique<Normal>();
    // Even indices give bumps and odd ones dents, so neighbours in a new list differ.
    normal->type = index % 2 == 0 ? NORMAL_BUMPS : NORMAL_DENTS;
    normal->value = 0.5f;
    return normal;
}

template <>
std::unique_ptr<Texture> NewPart(size_t index, size_t count, bool)
{
    auto texture = std::make_unique<Texture>();
    const float grey = Grey(index, count);
    texture->pigment->color1 = Color(grey, grey, grey);
    return texture;
}

// The list an Of names, for a function given its description.
template <class Run>
auto Dispatch(PartEntries::Of of, Run run)
{
    // The return type is deduced, so `run` must return the same type for each tag. An Of outside
    // the enum is treated as kTextures.
    switch (of) {
    case PartEntries::Of::kPigments:
        return run(PigmentsOf());
    case PartEntries::Of::kNormals:
        return run(NormalsOf());
    case PartEntries::Of::kPatternPigment:
        return run(PigmentSourceOf());
    case PartEntries::Of::kNormalPatternPigment:
        return run(NormalSourceOf());
    case PartEntries::Of::kTextures:
    default:
        return run(TexturesOf());
    }
}

}  // namespace

bool PartEntries::Found() const
{
    const PartAt at = part_.Find();
    // Only the type of the tag matters: decltype(of) reaches its static members.
    return Dispatch(of_, [&](auto of) { return decltype(of)::In(at) != nullptr; });
}

size_t PartEntries::Count() const
{
    const PartAt at = part_.Find();
    return Dispatch(of_, [&](auto of) -> size_t {
        const auto *list = decltype(of)::In(at);
        return list != nullptr ? list->size() : 0;
    });
}

float PartEntries::ValueAt(size_t index) const
{
    const PartAt at = part_.Find();
    return Dispatch(of_, [&](auto of) {
        const auto *list = decltype(of)::In(at);
        // A missing list and an index past the end both read as 0, so a caller that must tell them
        // from a real 0 has to ask Found or Count.
        return list != nullptr && index < list->size() ? list->entries[index].value : 0.0f;
    });
}

PartPath PartEntries::PathOf(size_t index) const
{
    // The index is not checked here; a path past the end is simply one that Find finds nothing
    // for.
    return Dispatch(of_, [&](auto of) { return part_.path.Then(decltype(of)::kStep, index); });
}

PartAt PartEntries::EntryAt(size_t index) const
{
    // The null check must come first, because the texture is dereferenced to search it.
    return part_.texture != nullptr && index < Count() ? PathOf(index).Find(*part_.texture) : PartAt();
}

template <class Of, class Change>
std::unique_ptr<Edit> PartEntries::Changed(const char *name, Change change, uint32_t stroke) const
{
    using Part = typename Of::Part;
    // Null means the path no longer leads to a part of the kind that holds this list; an empty
    // list is not null and can still be changed.
    const EntryList<Part> *held = Of::In(part_.Find());
    if (held == nullptr)
        return nullptr;
    // The callback works on this copy, so a refused change leaves the texture's own list as it
    // was.
    EntryList<Part> list = *held;
    // pigment_pattern's pigment makes a pattern of its own values.
    constexpr bool source =
        Of::kStep == PartPath::Kind::kPatternPigment || Of::kStep == PartPath::Kind::kNormalPatternPigment;
    // The second argument is the maker the callbacks know as `made`: it builds a new part of the
    // right type from an index and a count, with `source` already settled.
    if (!change(list, [](size_t index, size_t count) { return NewPart<Part>(index, count, source); }))
        return nullptr;
    return std::make_unique<SetFieldEdit<EntryList<Part>>>(name, part_, Field<EntryList<Part>>(Of::kField),
                                                           std::move(list), stroke);
}

template <class Change>
std::unique_ptr<Edit> PartEntries::Changed(const char *name, Change change, uint32_t stroke) const
{
    // The explicit template argument picks the overload above, with the tag as Of and Change
    // deduced. The callbacks take `auto &list` since the list's type differs from tag to tag.
    return Dispatch(of_, [&](auto of) { return Changed<decltype(of)>(name, change, stroke); });
}

std::unique_ptr<Edit> PartEntries::Add(size_t after) const
{
    return Changed("Add entry", [after](auto &list, auto made) {
        if (list.size() >= PartNesting::kMaxEntries)
            return false;
        // An `after` past the end is cut to the list's size, which appends. The largest size_t
        // wraps to 0 and so puts the entry first.
        const size_t at = std::min(after + 1, list.size());
        float value = 0.0f;
        if (!list.empty()) {
            const float before = list.entries[at - (at > 0 ? 1 : 0)].value;
            // Between entries at 0.2 and 0.6 the new value is 0.4. At the end it goes halfway to
            // 1: after 0.5 comes 0.75, and after 1 or more comes 1. In front of a first entry at
            // 0.5 it is 0.25. In an empty list it stays 0.
            value = at < list.size() && at > 0 ? (before + list.entries[at].value) / 2
                    : at > 0                   ? std::min(1.0f, before) + (1.0f - std::min(1.0f, before)) / 2
                                               : before / 2;
        }
        // Parity stands in for the index with a count of 2, so a plain pigment or texture is black
        // at even places and white at odd ones.
        list.Insert(at, value, made(at % 2, 2));
        return true;
    });
}

std::unique_ptr<Edit> PartEntries::Duplicate(size_t index) const
{
    return Changed("Duplicate entry", [index](auto &list, auto) {
        if (index >= list.size() || list.size() >= PartNesting::kMaxEntries)
            return false;
        // A copy of the list has copies of its parts.
        auto copy = list;
        // The part is moved out of the copy, so the entry being duplicated keeps its own and the
        // two share nothing.
        list.Insert(index + 1, copy.entries[index].value, std::move(copy.entries[index].part));
        return true;
    });
}

std::unique_ptr<Edit> PartEntries::Delete(size_t index) const
{
    return Changed("Delete entry", [index](auto &list, auto) {
        if (index >= list.size())
            return false;
        list.Remove(index);
        return true;
    });
}

std::unique_ptr<Edit> PartEntries::Move(size_t from, size_t to) const
{
    return Changed("Move entry", [from, to](auto &list, auto) {
        if (from >= list.size() || to >= list.size() || from == to)
            return false;
        list.Move(from, to);
        return true;
    });
}

std::unique_ptr<Edit> PartEntries::SetValue(size_t index, float value, uint32_t stroke) const
{
    return Changed(
        "Entry value",
        [index, value](auto &list, auto) {
            if (index >= list.size())
                return false;
            // The entry keeps its index even if its value passes a neighbour's, so later steps of
            // the same stroke can go on naming it by that index.
            list.entries[index].value = value;
            return true;
        },
        stroke);
}

std::unique_ptr<Edit> PartEntries::Start(const char *name, size_t count) const
{
    return Changed(name, [count](auto &list, auto made) {
        // The old entries go whatever they were, and a count of 0 leaves the list empty yet still
        // makes a step. With a count of 3 the values are 0, 0.5 and 1, and plain pigments get
        // greys to match.
        list.entries.clear();
        for (size_t i = 0; i < std::min(count, PartNesting::kMaxEntries); ++i)
            list.Add(Grey(i, count), made(i, count));
        return true;
    });
}

std::unique_ptr<Edit> PartEntries::AtLeast(const char *name, size_t count) const
{
    return Changed(name, [count](auto &list, auto made) {
        if (list.size() >= count)
            return false;
        // Counting starts at the present size, so new entries get the values they would have in a
        // full list. Growing from 2 to 4 adds entries at 2/3 and 1, while the first two keep
        // theirs.
        for (size_t i = list.size(); i < std::min(count, PartNesting::kMaxEntries); ++i)
            list.Add(Grey(i, count), made(i, count));
        return true;
    });
}
