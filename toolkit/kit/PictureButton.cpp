/*
 * Turns a press and release of the mouse into a posted message, showing one of two pictures
 * meanwhile. StartPress, TrackPress and EndPress follow the mouse, and Draw combines the pressed
 * state they leave with the value.
 */
#include "kit/PictureButton.h"

#include <QPainter>

namespace kit {

PictureButton::PictureButton(Rect frame, const char *name, const QPixmap &off, const QPixmap &on,
                             Message *message, PictureButtonBehavior behavior, uint32_t resizingMode,
                             uint32_t flags)
    : Control(frame, name, nullptr, message, resizingMode, flags), off_(off), on_(on), behavior_(behavior)
{
}

PictureButton::~PictureButton() = default;

void PictureButton::Draw(QPainter &painter, Rect)
{
    // While pressed the button shows the state a release would give.
    const bool on = (Value() != kControlOff) != IsPressed();
    painter.drawPixmap(0, 0, on ? on_ : off_);
}

void PictureButton::MouseDown(Point)
{
    StartPress();
}

void PictureButton::MouseMoved(Point where)
{
    TrackPress(where);
}

void PictureButton::MouseUp(Point where)
{
    if (!EndPress(where))
        return;
    // The toggle comes before Invoke, so the value is already the new one when the message goes
    // out.
    if (behavior_ == kTwoStateButton)
        SetValue(Value() == kControlOff ? kControlOn : kControlOff);
    Invoke();
}

}  // namespace kit
