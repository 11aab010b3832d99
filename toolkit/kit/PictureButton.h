#pragma once
// A button drawn with two pictures: "off" normally, "on" while pressed (one
// state) or while its value is on (two states). A two-state button toggles
// its value on each click; both kinds then post their message.

#include <QPixmap>

#include "kit/Control.h"

namespace kit {

enum PictureButtonBehavior { kOneStateButton, kTwoStateButton };

class PictureButton : public Control {
public:
    PictureButton(Rect frame, const char *name, const QPixmap &off, const QPixmap &on, Message *message,
                  PictureButtonBehavior behavior = kOneStateButton,
                  uint32_t resizingMode = kFollowLeft | kFollowTop,
                  uint32_t flags = kWillDraw | kNavigable);
    ~PictureButton() override;

    void SetEnabledOff(const QPixmap &picture) { off_ = picture; Invalidate(); }
    void SetEnabledOn(const QPixmap &picture) { on_ = picture; Invalidate(); }
    PictureButtonBehavior Behavior() const { return behavior_; }

    void Draw(QPainter &painter, Rect updateRect) override;
    void MouseDown(Point where) override;
    void MouseUp(Point where) override;
    void MouseMoved(Point where) override;

private:
    QPixmap off_;
    QPixmap on_;
    PictureButtonBehavior behavior_;
};

}  // namespace kit
