#include "widgets/IntSlider.h"

#include <QSlider>
#include <cstdlib>
#include <string>

IntSlider::IntSlider(kit::Rect frame, const char *name, int32_t min, int32_t max,
                         int32_t divider)
    : SliderField(frame, name, divider, min, max, "0", false), min(min), max(max)
{
    SetRange(min, max);
}

void IntSlider::SetRange(int32_t newMin, int32_t newMax)
{
    min = newMin;
    max = newMax;
    if (value < min)
        SetValue(min);
    if (value > max)
        SetValue(max);
}

void IntSlider::SetKeyIncrementValue(int32_t step)
{
    Slider()->setSingleStep(step);
}

void IntSlider::SetValue(int32_t v)
{
    ShowText(std::to_string(v));
    if (v < min || v > max) {
        heldValue = v;
        SetOutOfRange(true);
        return;
    }
    value = v;
    MoveSliderTo(v);
    SetOutOfRange(false);
}

void IntSlider::SliderMoved()
{
    const int32_t v = SliderPosition();
    if (v == value && !IsOutOfRange())
        return;
    value = v;
    ShowText(std::to_string(value));
    SetOutOfRange(false);
    Report();
}

void IntSlider::NumberEntered()
{
    // strtoll: lenient like strtol, and a number too long for 32 bits still
    // compares as out of range.
    const long long v = strtoll(FieldText().c_str(), nullptr, 10);
    if (v < min || v > max) {
        ShowText(std::to_string(IsOutOfRange() ? heldValue : value));
        return;
    }
    if (v == value && !IsOutOfRange())
        return;
    value = int32_t(v);
    MoveSliderTo(value);
    SetOutOfRange(false);
    Report();
}
