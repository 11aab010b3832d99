#pragma once
// A view the user operates, with a label, a value and a message it sends.
// Invoke() posts a copy of the message to the target, or to the control's
// window when no target has been set.

#include <string>

#include "kit/Invoker.h"
#include "kit/View.h"

namespace kit {

enum : int32_t { kControlOff = 0, kControlOn = 1 };

class Control : public View, public Invoker {
public:
    Control(Rect frame, const char *name, const char *label, Message *message,
            uint32_t resizingMode = kFollowLeft | kFollowTop, uint32_t flags = kWillDraw | kNavigable);
    ~Control() override;

    virtual void SetValue(int32_t value);  // redraws when it changes
    int32_t Value() const { return value_; }
    virtual void SetLabel(const char *label);
    const char *Label() const { return label_.c_str(); }
    virtual void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled_; }

protected:
    Handler *DefaultTarget() const override;

    // For the controls that act on a click released over them, called from
    // their mouse handlers: the press, the pointer leaving and coming back,
    // and the release, each redrawing the control. EndPress tells whether a
    // press ended over the control.
    void StartPress();
    void TrackPress(Point where);
    bool EndPress(Point where);
    // A press is on and the pointer is over the control.
    bool IsPressed() const { return tracking_ && inside_; }

private:
    std::string label_;
    int32_t value_ = 0;
    bool enabled_ = true;
    bool tracking_ = false;
    bool inside_ = false;
};

}  // namespace kit
