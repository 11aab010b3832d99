/*
 * Keeps a whole number in step with its slider and field. Moves and typed numbers are reported;
 * SetValue changes the display silently.
 */
#include "widgets/IntSlider.h"

#include <QSlider>
#include <cstdlib>
#include <string>

IntSlider::IntSlider(kit::Rect frame, const char *name, int32_t min, int32_t max,
                         int32_t divider)
    : SliderField(frame, name, divider, min, max, "0", false), min(min), max(max)
{
    // Pulls the initial 0 into the range: for 5 to 20 the row starts at 5.
    SetRange(min, max);
}

void IntSlider::SetRange(int32_t newMin, int32_t newMax)
{
    min = newMin;
    max = newMax;
    // The track keeps its own ends, which SetValue compares with to mark the row out of range.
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
    value = v;
    ShowText(std::to_string(v));
    MoveSliderTo(v);  // the track keeps it between its ends
    SetOutOfRange(v < Slider()->minimum() || v > Slider()->maximum(),
                  std::to_string(Slider()->minimum()) + " to " + std::to_string(Slider()->maximum()));
}

void IntSlider::SliderMoved()
{
    const int32_t v = SliderPosition();
    // Out of range, the thumb's position is not the held value, so a move counts as a change.
    if (v == value && !IsOutOfRange())
        return;
    value = v;
    ShowText(std::to_string(value));
    SetOutOfRange(false);
    Report();
}

void IntSlider::NumberEntered()
{
    const std::string text = FieldText();
    char *end = nullptr;
    // Numbers too large for long long come back as its limits, so the range check refuses them
    // before the cast to 32 bits.
    const long long v = strtoll(text.c_str(), &end, 10);
    while (end != nullptr && (*end == ' ' || *end == '\t'))
        ++end;
    if (end == text.c_str() || end == nullptr || *end != '\0') {
        Refuse("\"" + text + "\" is not a whole number.", std::to_string(value));
        return;
    }
    if (v < min || v > max) {
        Refuse("Only " + std::to_string(min) + " to " + std::to_string(max) + " is taken here.",
               std::to_string(value));
        return;
    }
    const int32_t before = value;
    SetValue(int32_t(v));
    if (value != before)
        Report();
}
