#pragma once
// A whole number in a range, as label, slider and number field in one row.
// The track's limits are fixed at construction; SetRange may later accept
// numbers beyond them, which the track then shows at its end, out of range
// (see SliderField). The slider
// reports once, when the thumb is released or moved by keyboard, to the
// change handler.

#include <cstdint>

#include "widgets/FloatSlider.h"

class IntSlider : public SliderField {
public:
    IntSlider(kit::Rect frame, const char *name, int32_t min, int32_t max, int32_t divider);

    // The accepted numbers; the current value is pulled inside them.
    void SetRange(int32_t min, int32_t max);
    void SetKeyIncrementValue(int32_t step);

    // Silent. Shown and held whatever it is; beyond the track, the track
    // sits at its end.
    void SetValue(int32_t v) override;
    int32_t GetValue() const { return value; }

private:
    void SliderMoved() override;
    void NumberEntered() override;

    int32_t min;
    int32_t max;
    int32_t value = 0;
};
