#pragma once
// A push button. Clicking it posts its message. Its height grows to what the
// font needs.

#include "kit/Control.h"

class QPushButton;

namespace kit {

class Button : public Control {
public:
    Button(Rect frame, const char *name, const char *label, Message *message,
           uint32_t resizingMode = kFollowLeft | kFollowTop, uint32_t flags = kWillDraw | kNavigable);
    ~Button() override;

    // The default button of its window is pressed by Enter anywhere in it.
    // Takes effect when the button is in a window (now or once attached).
    void MakeDefault(bool isDefault);
    bool IsDefault() const { return wantsDefault_; }

    void SetLabel(const char *label) override;
    void SetFont(const QFont &font) override;
    void GetPreferredSize(float *width, float *height) override;
    void AttachedToWindow() override;
    void DetachedFromWindow() override;

    QPushButton *PushButton() const { return push_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class Window;
    void ShowAsDefault(bool isDefault);

    QPushButton *push_;
    bool wantsDefault_ = false;
};

}  // namespace kit
