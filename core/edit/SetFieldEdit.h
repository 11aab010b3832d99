#pragma once
// The edit of one field of a part of a texture: a slider, a menu, a text
// field. The part is the library texture's own or one a path leads to (a
// layer). Steps of the same field of the same part with the same stroke (a
// drag from press to release, see NewStroke) are merged into one, which
// undoes the whole drag.

#include <cstdint>
#include <cstring>
#include <utility>

#include "edit/Edit.h"
#include "edit/TextureField.h"

// Equality bit for bit: undo must bring back exactly what was there, so 0.0
// and -0.0, or two NaNs with other payloads, are different values.
inline bool SameValue(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool SameValue(const Color &a, const Color &b)
{
    return SameValue(a.red, b.red) && SameValue(a.green, b.green) && SameValue(a.blue, b.blue) &&
           SameValue(a.filter, b.filter) && SameValue(a.transmit, b.transmit);
}
template <class T>
bool SameValue(const T &a, const T &b)
{
    return a == b;
}

template <class T>
class SetFieldEdit : public Edit {
public:
    // The value before is read from the part now; `stroke` 0 never merges.
    // A part that is not there (or not of the field's kind) makes a step
    // that changes nothing.
    SetFieldEdit(const char *name, PartRef part, Field<T> field, T value, uint32_t stroke = 0)
        : Edit(name), part_(std::move(part)), field_(field), after_(std::move(value)), stroke_(stroke)
    {
        T *held = field_.In(part_.Find());
        found_ = held != nullptr;
        before_ = found_ ? *held : after_;
    }

    Texture *Target() const override { return part_.texture; }
    bool Where(bool, PartPath *path) const override
    {
        *path = part_.path;
        return true;
    }
    void Redo(EditSession &) override { Store(after_); }
    void Undo(EditSession &) override { Store(before_); }

    bool Absorb(const Edit &later) override
    {
        const auto *next = dynamic_cast<const SetFieldEdit *>(&later);
        if (next == nullptr || stroke_ == 0 || next->stroke_ != stroke_ || next->field_ != field_ ||
            !(next->part_ == part_))
            return false;
        after_ = next->after_;
        return true;
    }

    bool IsEmpty() const override { return !found_ || SameValue(before_, after_); }

    const T &Before() const { return before_; }
    const T &After() const { return after_; }

private:
    void Store(const T &value) const
    {
        if (T *held = field_.In(part_.Find()))
            *held = value;
    }

    PartRef part_;
    Field<T> field_;
    T before_{};
    T after_;
    uint32_t stroke_;
    bool found_ = false;
};
