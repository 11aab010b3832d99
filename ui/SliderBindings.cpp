/*
 * Keeps a list of slider rows, each with its table entry, and moves values between them and a
 * texture: Show copies fields into rows, EditFor makes an edit from a row's value, and AddDefaults
 * makes edits from the table alone. Whether an entry has a count accessor decides which slider
 * class its row is cast to, so a row must be bound with an entry of its own kind; Bind does not
 * check it.
 */
#include "ui/SliderBindings.h"

#include "edit/CompoundEdit.h"
#include "edit/SetFieldEdit.h"
#include "kit/Message.h"
#include "widgets/FloatSlider.h"
#include "widgets/IntSlider.h"

SliderBindings::SliderBindings() = default;

SliderBindings::~SliderBindings() = default;

void SliderBindings::Bind(FloatSlider *slider, const SliderBinding &binding)
{
    rows_.push_back(Bound{slider, &binding});
}

void SliderBindings::Bind(IntSlider *slider, const SliderBinding &binding)
{
    rows_.push_back(Bound{slider, &binding});
}

void SliderBindings::SetTarget(kit::Handler *target)
{
    // Reaches only the rows bound so far, so it belongs after the Bind calls.
    for (Bound &bound : rows_)
        bound.row->SetTarget(target);
}

void SliderBindings::Show(Texture &texture)
{
    for (Bound &bound : rows_) {
        if (bound.binding->count != nullptr) {
            static_cast<IntSlider *>(bound.row)->SetValue(*bound.binding->count(texture));
            continue;
        }
        static_cast<FloatSlider *>(bound.row)->SetValue(*bound.binding->field(texture));
    }
}

std::unique_ptr<Edit> SliderBindings::EditFor(const kit::Message &message, Texture *texture)
{
    void *source = nullptr;
    int32_t stroke = 0;
    if (texture == nullptr || message.FindPointer("source", &source) != kit::kOk)
        return nullptr;
    message.FindInt32("stroke", &stroke);
    for (Bound &bound : rows_) {
        // Addresses are compared, so the message must carry the row's address as a SliderField; a
        // pointer to another base of the same object could differ.
        if (static_cast<void *>(bound.row) != source)
            continue;
        const SliderBinding &binding = *bound.binding;
        if (binding.count != nullptr)
            return std::make_unique<SetFieldEdit<int32_t>>(binding.label, texture, binding.count,
                                                           static_cast<IntSlider *>(bound.row)->GetValue(),
                                                           uint32_t(stroke));
        const float value = static_cast<FloatSlider *>(bound.row)->GetValue();
        return std::make_unique<SetFieldEdit<float>>(binding.label, texture, binding.field, value, uint32_t(stroke));
    }
    return nullptr;
}

void SliderBindings::AddDefaults(CompoundEdit *defaults, Texture *texture) const
{
    for (const Bound &bound : rows_) {
        const SliderBinding &binding = *bound.binding;
        // Defaults are stored as floats, and the cast drops any fraction: 3.0 gives 3, 2.9 would
        // give 2.
        if (binding.count != nullptr)
            defaults->Add(std::make_unique<SetFieldEdit<int32_t>>(binding.label, texture, binding.count,
                                                                  int32_t(binding.initial)));
        else
            defaults->Add(std::make_unique<SetFieldEdit<float>>(binding.label, texture, binding.field,
                                                                binding.initial));
    }
}
