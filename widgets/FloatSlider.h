#pragma once
// A real number in a range, shown as label, slider and number field in one
// row. The slider has 1000 positions over the range: a drag gives the value
// of a position, a number typed or set is kept exactly as it is. A user
// change sends KRFS_VALUE_CHANGED to the target, which reads GetValue().
// SetValue never sends anything.

#include <cstdint>
#include <string>

#include "widgets/SliderField.h"

enum : uint32_t {
    KRFS_INVOKE_SLIDER = 0x1976,  // inner slider to the widget: the thumb moved
    KRFS_TEXT_ENTERED = 0x1977,   // number field to the widget: a number was typed
    KRFS_VALUE_CHANGED = 0x1978,  // the widget to its target: the user changed the value
};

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
    // The arrow-key step, as a length in values of the current range (at
    // least one slider position).
    void SetKeyIncrementValue(float step);

    // Shows `v` (as given, three decimals) and moves the slider to its
    // position. A value the slider cannot show leaves the slider alone and
    // puts the widget out of range (see SliderField).
    void SetValue(float v);
    // A whole number is the same value: a control told a number through
    // kit::Control shows it like any other.
    void SetValue(int32_t v) override;
    float GetValue() const;

    int32_t Position() const { return position; }

    // The field's number forms, shared with the other number fields: three
    // decimals with a decimal point whatever the locale, and text read like
    // strtod in the C locale (no number at all reads as 0).
    static std::string FormatValue(float value);
    static float ReadValue(const std::string &text);

private:
    void SliderMoved() override;
    void NumberEntered() override;

    float SliderToFloat(int32_t p) const;
    // Nearest whole position, halves up; anything beyond the slider's ends
    // (infinities and NaN too) comes back as -1 or 1001.
    int32_t FloatToSlider(float v) const;

    float min = 0;
    int32_t position = 0;
    float value = 0;      // what GetValue gives while in range
    float span = 1000;
    float heldValue = 0;  // the value shown while out of range
};
