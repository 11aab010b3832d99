#pragma once
// The table every editor with slider rows is made from: each row's label,
// range and default bound to the model field it edits. The editors build
// their rows from it, show the model through it, turn a row's change into
// the session step for that field, and put the defaults back in one step.

#include <cfloat>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "edit/TextureField.h"

class CompoundEdit;
class Edit;
class FloatSlider;
class IntSlider;
class SliderField;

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
    Field<float> field{};
    Field<int32_t> count{};
};

class SliderBindings {
public:
    SliderBindings();
    ~SliderBindings();

    // The binding must outlive the row (the tables are static).
    void Bind(FloatSlider *slider, const SliderBinding &binding);
    void Bind(IntSlider *slider, const SliderBinding &binding);
    // From now on a user change of a bound row goes straight to `changed`,
    // with its stroke and its step: the row's field of the part `current`
    // gives set to the value the row holds (beyond its slider's ends too),
    // named by the row's label; null without a current texture.
    using ChangeHandler = std::function<void(uint32_t stroke, std::unique_ptr<Edit> step)>;
    void Connect(std::function<PartRef()> current, ChangeHandler changed);

    // Display only: every row shows its field of `part` (a row whose field
    // the part does not have is left as it is).
    void Show(const PartAt &part);
    // Every row's field back to its default, as parts of `defaults`.
    void AddDefaults(CompoundEdit *defaults, const PartRef &part) const;

private:
    struct Bound {
        SliderField *row;
        const SliderBinding *binding;
    };

    // Hands the row's changes to changed_, once connected.
    void Install(size_t index);
    std::unique_ptr<Edit> StepOf(const Bound &bound, const PartRef &part, uint32_t stroke) const;

    std::vector<Bound> rows_;
    std::function<PartRef()> current_;
    ChangeHandler changed_;
};
