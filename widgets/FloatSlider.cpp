#include "widgets/FloatSlider.h"

#include <QSlider>
#include <charconv>
#include <cfloat>
#include <clocale>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/KrDebug.h"

static const int32_t kPositions = 1000;

// "%1.3f" without the locale: the field always shows a decimal point.
std::string FloatSlider::FormatValue(float value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, double(value),
                                std::chars_format::fixed, 3);
    return std::string(buffer, result.ptr);
}

// Reads like strtod, but always in the C locale: leading blanks skipped, the
// number ends at the first character that cannot continue it, no number at
// all is 0.
float FloatSlider::ReadValue(const std::string &text)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const double value = strtod_l(text.c_str(), nullptr, cLocale);
    if (std::fabs(value) > FLT_MAX)
        return value > 0 ? INFINITY : -INFINITY;
    return float(value);
}

FloatSlider::FloatSlider(kit::Rect frame, const char *name, int32_t divider)
    : SliderField(frame, name, divider, 0, kPositions, "0.000", true)
{
}

FloatSlider *FloatSlider::UnitRow(kit::Rect frame, const char *name, int32_t divider, kit::RgbColor barColor)
{
    auto *slider = new FloatSlider(frame, name, divider);
    slider->SetRange(0, 1);
    slider->SetKeyIncrementValue(0.005f);
    slider->SetBarColor(barColor);
    return slider;
}

void FloatSlider::SetRange(float newMin, float newMax)
{
    min = newMin;
    span = newMax - newMin;
    value = SliderToFloat(position);
}

void FloatSlider::SetKeyIncrementValue(float step)
{
    // A step is a length along the range, not a value in it.
    const double positions = double(step) * kPositions / span;
    Slider()->setSingleStep(std::max(1, int(std::floor(positions + 0.5))));
}

void FloatSlider::SetValue(float v)
{
    const int32_t p = FloatToSlider(v);
    ShowText(FormatValue(v));
    if (p < 0 || p > kPositions) {
        heldValue = v;
        SetOutOfRange(true);
        return;
    }
    position = p;
    value = v;
    MoveSliderTo(p);
    SetOutOfRange(false);
}

void FloatSlider::SetValue(int32_t v)
{
    SetValue(static_cast<float>(v));
}

float FloatSlider::GetValue() const
{
    return value;
}

void FloatSlider::SliderMoved()
{
    if (DebugLevel > 0)
        KrTrace("KRFS_INVOKE_SLIDER received");
    const int32_t p = SliderPosition();
    // Out of range the field shows another value than the slider, so even a
    // move back onto the old position is news.
    if (p == position && !IsOutOfRange())
        return;
    position = p;
    value = SliderToFloat(position);
    ShowText(FormatValue(value));
    SetOutOfRange(false);
    Report();
}

void FloatSlider::NumberEntered()
{
    const float v = ReadValue(FieldText());
    const int32_t p = FloatToSlider(v);
    if (p < 0 || p > kPositions) {
        ShowText(FormatValue(IsOutOfRange() ? heldValue : value));
        return;
    }
    // The number is kept as typed, not as the nearest slider position: 40
    // stays 40 on a slider whose steps fall between. Only what lies a
    // fraction of a step beyond an end is brought onto it.
    const float typed = std::min(std::max(v, min), float(double(min) + span));
    if (typed == value && !IsOutOfRange())
        return;
    position = p;
    value = typed;
    MoveSliderTo(p);
    SetOutOfRange(false);
    Report();
}

float FloatSlider::SliderToFloat(int32_t p) const
{
    return float(p * double(span) / kPositions + min);
}

int32_t FloatSlider::FloatToSlider(float v) const
{
    const double x = (double(v) - min) * kPositions / span;
    if (!(x >= -1))
        return -1;
    if (x > kPositions + 1)
        return kPositions + 1;
    return int32_t(std::floor(x + 0.5));
}
