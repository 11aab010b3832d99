#pragma once
// The parts a pigment's or a normal's pattern is made of beyond colours: a
// pigment map or a list of pigments, a normal map or a list of normals
// (average's weighted maps among them), the pigment of pigment_pattern,
// and a normal's slope map. Held in the part's extras, so a part without
// any costs nothing more.

#include <cstdint>
#include <vector>

#include "kit/Message.h"
#include "model/EntryList.h"

class Pigment;
class Normal;

struct SlopeEntry {
    float value = 0.0f;
    float height = 0.0f;
    float slope = 0.0f;
    bool operator==(const SlopeEntry &other) const;
};

struct PatternParts {
    static constexpr uint32_t kSlopeArchiveCode = 16;

    // A pigment's map or list (a normal holds none).
    EntryList<Pigment> pigments;
    // A normal's map or list (a pigment holds none).
    EntryList<Normal> normals;
    // pigment_pattern's pigment: one entry, its value unused.
    EntryList<Pigment> source;
    // A normal's slope map, in file order: [value, <height, slope>].
    std::vector<SlopeEntry> slopes;

    PatternParts();
    ~PatternParts();
    PatternParts(const PatternParts &other);
    PatternParts &operator=(const PatternParts &other);
    PatternParts(PatternParts &&other) noexcept;
    PatternParts &operator=(PatternParts &&other) noexcept;

    bool empty() const { return pigments.empty() && normals.empty() && source.empty() && slopes.empty(); }
    bool operator==(const PatternParts &other) const;
    bool operator!=(const PatternParts &other) const { return !(*this == other); }
    // Levels of entries below the part that holds these.
    int Depth() const;

    // "slope_map { ... }" at `indent` TABs; "" without entries.
    std::string SlopeMapText(signed char indent) const;

    void AddTo(kit::Message *archive) const;
    // For a part at `level`; kit::kBadValue when entries are nested too deep.
    int32_t ReadFrom(const kit::Message &archive, int level);
};
