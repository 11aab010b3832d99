#pragma once
// A bar that fills from left to right as work gets done, with the share done
// written across it ("42%").

#include "kit/View.h"

namespace kit {

class StatusBar : public View {
public:
    StatusBar(Rect frame, const char *name, uint32_t resizingMode = kFollowLeftRight | kFollowTop);
    ~StatusBar() override;

    // The value of a full bar; 0 or less reads as 1.
    void SetMaxValue(float max);
    float MaxValue() const { return max_; }
    // Clamped to 0..MaxValue().
    void SetTo(float value);
    float CurrentValue() const { return value_; }
    // An empty bar.
    void Reset() { SetTo(0); }

    void Draw(QPainter &painter, Rect updateRect) override;

private:
    float max_ = 100;
    float value_ = 0;
};

}  // namespace kit
