#pragma once
// One choice of a group: the radio buttons that share a parent. A click
// released over it turns it on and its siblings off, then posts its message.

#include "kit/Control.h"

namespace kit {

class RadioButton : public Control {
public:
    RadioButton(Rect frame, const char *name, const char *label, Message *message,
                uint32_t resizingMode = kFollowLeft | kFollowTop, uint32_t flags = kWillDraw | kNavigable);
    ~RadioButton() override;

    // Turning it on turns every sibling radio button off.
    void SetValue(int32_t value) override;
    void SetFont(const QFont &font) override;

    void GetPreferredSize(float *width, float *height) override;
    void Draw(QPainter &painter, Rect updateRect) override;
    void MouseDown(Point where) override;
    void MouseUp(Point where) override;
    void MouseMoved(Point where) override;
};

}  // namespace kit
