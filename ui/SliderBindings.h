#pragma once
// The table every editor with slider rows is made from: each row's label,
// range and default bound to the model field it edits. The editors build
// their rows from it, show the model through it, turn a row's change into
// the session step for that field, and put the defaults back in one step.

#include <cfloat>
#include <cstdint>
#include <memory>
#include <vector>

#include "edit/TextureField.h"

class CompoundEdit;
class Edit;
class FloatSlider;
class IntSlider;
class SliderField;
namespace kit {
class Handler;
class Message;
}  // namespace kit

// One float row of an editor's table: its label, the track's range (a
// comfortable one), the value a new texture has, which "Defaults" puts back,
// and the numbers POV-Ray takes there, which the row takes when typed
// (kAbovePositive: anything above 0).
struct SliderRow {
    static constexpr float kAbovePositive = FLT_MIN;
    const char *label;
    float min;
    float max;
    float initial;
    float lowest = -FLT_MAX;
    float highest = FLT_MAX;
};

// A row and its field: `field` for a float row, `count` for a whole-number
// row (whose track spans min to max).
struct SliderBinding : SliderRow {
    FieldAt<float> field = nullptr;
    FieldAt<int32_t> count = nullptr;
};

class SliderBindings {
public:
    SliderBindings();
    ~SliderBindings();

    // The binding must outlive the row (the tables are static).
    void Bind(FloatSlider *slider, const SliderBinding &binding);
    void Bind(IntSlider *slider, const SliderBinding &binding);
    void SetTarget(kit::Handler *target);

    // Display only: every row shows its field of `texture`.
    void Show(Texture &texture);
    // The step for a KRFS_VALUE_CHANGED of one of the rows, named by its
    // label, with the value the row holds (beyond its slider's ends too);
    // null when the message comes from no bound row.
    std::unique_ptr<Edit> EditFor(const kit::Message &message, Texture *texture);
    // Every row's field back to its default, as parts of `defaults`.
    void AddDefaults(CompoundEdit *defaults, Texture *texture) const;

private:
    struct Bound {
        SliderField *row;
        const SliderBinding *binding;
    };

    std::vector<Bound> rows_;
};
