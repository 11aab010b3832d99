/*
 * Links slider rows to model fields in both directions. A user's change to a row becomes a
 * SetFieldEdit built from the row's value and goes to the handler given to Connect; Show copies
 * the fields of a part into the rows. Bind and Connect may come in either order, since both
 * install the handlers.
 */
#include "editors/SliderBindings.h"

#include "edit/CompoundEdit.h"
#include "edit/SetFieldEdit.h"
#include "widgets/FloatSlider.h"
#include "widgets/IntSlider.h"

SliderBindings::SliderBindings() = default;

SliderBindings::~SliderBindings() = default;

void SliderBindings::Bind(FloatSlider *slider, const SliderBinding &binding)
{
    rows_.push_back(Bound{slider, &binding});
    Install(rows_.size() - 1);
}

void SliderBindings::Bind(IntSlider *slider, const SliderBinding &binding)
{
    rows_.push_back(Bound{slider, &binding});
    Install(rows_.size() - 1);
}

void SliderBindings::Connect(std::function<PartRef()> current, ChangeHandler changed)
{
    current_ = std::move(current);
    changed_ = std::move(changed);
    for (size_t i = 0; i < rows_.size(); ++i)
        Install(i);
}

void SliderBindings::Install(size_t index)
{
    if (!changed_)
        return;
    // Captures the index, not a reference, because a later Bind can move the elements of rows_. It
    // also captures this, so the object must stay in place while its rows can report changes.
    rows_[index].row->SetChangeHandler(
        [this, index](uint32_t stroke) { changed_(stroke, StepOf(rows_[index], current_(), stroke)); });
}

void SliderBindings::Show(const PartAt &part)
{
    for (Bound &bound : rows_) {
        // A set count marks the row as an IntSlider, and the casts here and in StepOf rely on
        // that, so a binding with a count belongs with the IntSlider overload of Bind.
        if (bound.binding->count) {
            if (const int32_t *count = bound.binding->count.In(part))
                static_cast<IntSlider *>(bound.row)->SetValue(*count);
            continue;
        }
        if (const float *value = bound.binding->field.In(part))
            static_cast<FloatSlider *>(bound.row)->SetValue(*value);
    }
}

std::unique_ptr<Edit> SliderBindings::StepOf(const Bound &bound, const PartRef &texture, uint32_t stroke) const
{
    // The handler is still called in this case, with a null step.
    if (texture.texture == nullptr)
        return nullptr;
    const SliderBinding &binding = *bound.binding;
    if (binding.count)
        return std::make_unique<SetFieldEdit<int32_t>>(binding.label, texture, binding.count,
                                                       static_cast<IntSlider *>(bound.row)->GetValue(), stroke);
    const float value = static_cast<FloatSlider *>(bound.row)->GetValue();
    return std::make_unique<SetFieldEdit<float>>(binding.label, texture, binding.field, value, stroke);
}

void SliderBindings::AddDefaults(CompoundEdit *defaults, const PartRef &texture) const
{
    for (const Bound &bound : rows_) {
        const SliderBinding &binding = *bound.binding;
        // The default is stored as a float and cut to a whole number here: 3.0 gives 3.
        if (binding.count)
            defaults->Add(std::make_unique<SetFieldEdit<int32_t>>(binding.label, texture, binding.count,
                                                                  int32_t(binding.initial)));
        else
            defaults->Add(std::make_unique<SetFieldEdit<float>>(binding.label, texture, binding.field,
                                                                binding.initial));
    }
}
