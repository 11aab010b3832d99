#pragma once
// The edit of one field of a texture: a slider, a menu, a text field. Steps
// of the same field with the same stroke (a drag from press to release, see
// NewStroke) are merged into one, which undoes the whole drag.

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
    // The value before is read from `texture` now; `stroke` 0 never merges.
    SetFieldEdit(const char *name, Texture *texture, FieldAt<T> field, T value, uint32_t stroke = 0)
        : Edit(name), texture_(texture), field_(field), before_(*field(*texture)), after_(std::move(value)),
          stroke_(stroke)
    {
    }

    Texture *Target() const override { return texture_; }
    void Redo(EditSession &) override { *field_(*texture_) = after_; }
    void Undo(EditSession &) override { *field_(*texture_) = before_; }

    bool Absorb(const Edit &later) override
    {
        const auto *next = dynamic_cast<const SetFieldEdit *>(&later);
        if (next == nullptr || stroke_ == 0 || next->stroke_ != stroke_ || next->field_ != field_ ||
            next->texture_ != texture_)
            return false;
        after_ = next->after_;
        return true;
    }

    bool IsEmpty() const override { return SameValue(before_, after_); }

    const T &Before() const { return before_; }
    const T &After() const { return after_; }

private:
    Texture *texture_;
    FieldAt<T> field_;
    T before_;
    T after_;
    uint32_t stroke_;
};
