#pragma once
// The entries a part blends, as the editors' strips show and change them:
// a pigment's pigments, a normal's normals or a patterned texture's
// textures, at a part a path names. Each change is one step that sets the
// whole list (a SetFieldEdit), so undo brings back every entry as it was,
// the parts inside them included, and the part being edited afterwards is
// the one that holds the list.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "edit/Edit.h"
#include "edit/PartPath.h"

class PartEntries {
public:
    // kPatternPigment, kNormalPatternPigment: pigment_pattern's one pigment.
    enum class Of : uint8_t { kPigments, kNormals, kTextures, kPatternPigment, kNormalPatternPigment };

    PartEntries(PartRef part, Of of) : part_(std::move(part)), of_(of) {}

    // Whether the part is there and of the kind that holds such entries.
    bool Found() const;
    size_t Count() const;
    float ValueAt(size_t index) const;
    // The path of an entry: the part's and the step into it.
    PartPath PathOf(size_t index) const;
    // The part an entry is, for its chip or swatch (one of the three set).
    PartAt EntryAt(size_t index) const;

    // The steps; null when there is nothing to do (an index outside the
    // list, a list already as long as POV-Ray takes).
    // A new part after entry `after` (at the end when past it), at a value
    // between its neighbours ("Add entry").
    std::unique_ptr<Edit> Add(size_t after) const;
    // A copy of entry `index` after it, at its value ("Duplicate entry").
    std::unique_ptr<Edit> Duplicate(size_t index) const;
    std::unique_ptr<Edit> Delete(size_t index) const;
    // Entry `from` put at `to`, the others keeping their order ("Move entry").
    std::unique_ptr<Edit> Move(size_t from, size_t to) const;
    // Steps of one stroke merge ("Entry value").
    std::unique_ptr<Edit> SetValue(size_t index, float value, uint32_t stroke = 0) const;
    // The list as a pattern starts with it when it is chosen, `count`
    // entries spread over 0 to 1 (named `name`: the kind's step); every
    // entry taken out for 0.
    std::unique_ptr<Edit> Start(const char *name, size_t count) const;
    // The entries kept and new ones added after them up to `count`, as a
    // list of that length needs (null when it has them already).
    std::unique_ptr<Edit> AtLeast(const char *name, size_t count) const;

private:
    template <class List, class Change>
    std::unique_ptr<Edit> Changed(const char *name, Change change, uint32_t stroke = 0) const;
    template <class Change>
    std::unique_ptr<Edit> Changed(const char *name, Change change, uint32_t stroke = 0) const;

    PartRef part_;
    Of of_;
};
