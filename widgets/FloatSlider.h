#pragma once
// A real number, shown as label, slider and number field in one row. The
// slider has 1000 positions over its range, a comfortable range: a drag gives
// the value of a position, a number typed or set is kept exactly as it is,
// inside the slider's range or beyond it (up to the accepted limits, none by
// default: POV-Ray takes a turbulence of 1.8 or a colour of 1.5), the slider
// then pinned at its end. A user change is told to the change handler, which
// reads GetValue(). SetValue tells nobody.

#include <cfloat>
#include <cstdint>
#include <string>

#include "widgets/SliderField.h"

class FloatSlider : public SliderField {
public:
    // `name` is the label text and the name of the slider and the field;
    // `divider` the label width in pixels.
    FloatSlider(kit::Rect frame, const char *name, int32_t divider);
    // The editors' usual row: range 0 to 1, arrow-key step 0.005, a bar of
    // `barColor`.
    static FloatSlider *UnitRow(kit::Rect frame, const char *name, int32_t divider, kit::RgbColor barColor);

    // Changes the mapping only: the position stays, so callers set the value
    // again afterwards.
    void SetRange(float min, float max);
    // The numbers a user may type, ends included (any finite one by default;
    // FLT_MIN as the lowest: anything above 0).
    void SetAcceptedRange(float lowest, float highest);
    // The arrow-key step, as a length in values of the current range (at
    // least one slider position).
    void SetKeyIncrementValue(float step);

    // Shows `v` (as given, three decimals) and moves the slider to its
    // position; a value beyond the slider's ends pins it at the nearer end
    // and puts the row out of range (see SliderField).
    void SetValue(float v);
    // A whole number is the same value: a control told a number through
    // kit::Control shows it like any other.
    void SetValue(int32_t v) override;
    float GetValue() const;

    int32_t Position() const { return position; }

    // The field's number forms, shared with the other number fields: three
    // decimals with a decimal point whatever the locale, and text read as a
    // number in the C locale: blanks around it are allowed, anything else
    // is not, nor a number too large for a float. False for what is no
    // number.
    static std::string FormatValue(float value);
    static bool ParseValue(const std::string &text, float *value);

private:
    void SliderMoved() override;
    void NumberEntered() override;

    // Why a number beyond the accepted limits is refused.
    std::string AcceptedText() const;
    float SliderToFloat(int32_t p) const;
    // Nearest whole position, halves up; anything beyond the slider's ends
    // (infinities and NaN too) comes back as -1 or 1001.
    int32_t FloatToSlider(float v) const;

    float min = 0;
    int32_t position = 0;
    float value = 0;  // the value shown, exactly
    // The value SetValue had and its position, -1 when the slider could not
    // show it.
    float givenValue = 0;
    int32_t givenPosition = 0;
    float span = 1000;
    float lowest = -FLT_MAX;
    float highest = FLT_MAX;
};
