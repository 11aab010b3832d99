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


static const int32_t kPositions = 1000;

// "%1.3f" without the locale: the field always shows a decimal point.
std::string FloatSlider::FormatValue(float value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, double(value),
                                std::chars_format::fixed, 3);
    return std::string(buffer, result.ptr);
}

bool FloatSlider::ParseValue(const std::string &text, float *out)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const char *start = text.c_str();
    char *end = nullptr;
    const double parsed = strtod_l(start, &end, cLocale);
    if (end == start)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0' || !std::isfinite(parsed) || std::fabs(parsed) > FLT_MAX)
        return false;
    // Words strtod knows ("inf", "nan") were refused as not finite above.
    *out = float(parsed);
    return true;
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
    givenPosition = -1;
}

void FloatSlider::SetKeyIncrementValue(float step)
{
    // A step is a length along the range, not a value in it.
    const double positions = double(step) * kPositions / span;
    Slider()->setSingleStep(std::max(1, int(std::floor(positions + 0.5))));
}

void FloatSlider::SetAcceptedRange(float low, float high)
{
    lowest = low;
    highest = high;
}

void FloatSlider::SetValue(float v)
{
    value = v;
    givenValue = v;
    ShowText(FormatValue(v));
    const int32_t p = FloatToSlider(v);
    position = std::clamp(p, 0, kPositions);
    givenPosition = p == position ? p : -1;
    MoveSliderTo(position);
    SetOutOfRange(p < 0 || p > kPositions,
                  FormatValue(min) + " to " + FormatValue(float(double(min) + span)));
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
    const int32_t p = SliderPosition();
    // Out of range the slider sits pinned at an end, so even a move back
    // onto that position is news.
    if (p == position && !IsOutOfRange())
        return;
    position = p;
    // Back on the position of the value it was given, the row holds that
    // value, not the position's own (octaves 6 would come back as 6.004).
    value = p == givenPosition ? givenValue : SliderToFloat(position);
    ShowText(FormatValue(value));
    SetOutOfRange(false);
    Report();
}

void FloatSlider::NumberEntered()
{
    float typed = 0;
    if (!ParseValue(FieldText(), &typed)) {
        Refuse("\"" + FieldText() + "\" is not a number POV-Ray can take.", FormatValue(value));
        return;
    }
    if (typed < lowest || typed > highest) {
        Refuse(AcceptedText(), FormatValue(value));
        return;
    }
    // The number is kept as typed, not as the nearest slider position: 40
    // stays 40 on a slider whose steps fall between.
    const float before = value;
    SetValue(typed);
    if (typed != before)
        Report();
}

std::string FloatSlider::AcceptedText() const
{
    const std::string low = lowest == FLT_MIN ? "more than 0" : FormatValue(lowest) + " or more";
    if (highest == FLT_MAX)
        return "POV-Ray takes " + low + " here.";
    if (lowest == -FLT_MAX)
        return "POV-Ray takes " + FormatValue(highest) + " or less here.";
    if (lowest == FLT_MIN)
        return "POV-Ray takes more than 0, up to " + FormatValue(highest) + ", here.";
    return "POV-Ray takes " + FormatValue(lowest) + " to " + FormatValue(highest) + " here.";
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
