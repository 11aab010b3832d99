/*
 * Holds the state of a view the user operates and follows a mouse press on it. A press goes
 * through StartPress(), any number of TrackPress() calls and EndPress(). Between them tracking_
 * says that a press is on, and inside_ whether the pointer was last seen over the control.
 */
#include "kit/Control.h"

#include "kit/Window.h"

namespace kit {

Control::Control(Rect frame, const char *name, const char *label, Message *message, uint32_t resizingMode,
                 uint32_t flags)
    : View(frame, name, resizingMode, flags), Invoker(message, nullptr), label_(label ? label : "")
{
}

Control::~Control() = default;

void Control::SetValue(int32_t value)
{
    if (value == value_)
        return;
    value_ = value;
    Invalidate();
}

void Control::SetLabel(const char *label)
{
    label_ = label ? label : "";
    Invalidate();
}

void Control::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    // Tells Qt as well, which then withholds mouse and keyboard input from the widget.
    setEnabled(enabled);
    Invalidate();
}

Handler *Control::DefaultTarget() const { return Window(); }

void Control::StartPress()
{
    tracking_ = true;
    inside_ = true;
    Invalidate();
}

void Control::TrackPress(Point where)
{
    if (!tracking_ || inside_ == Bounds().Contains(where))
        return;
    inside_ = !inside_;
    Invalidate();
}

bool Control::EndPress(Point where)
{
    if (!tracking_)
        return false;
    tracking_ = false;
    Invalidate();
    // Tests the release point itself, not inside_, which may be out of date if no move was
    // reported before the release.
    return Bounds().Contains(where);
}

}  // namespace kit
