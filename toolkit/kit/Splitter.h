#pragma once
// A thin upright bar between two views side by side that the user drags to
// share the width between them. The bar does not move by itself: it tells
// its owner where its left edge is being dragged to (in its parent's
// coordinates), and the owner places it and the views around it.

#include <functional>

#include "kit/View.h"

namespace kit {

class Splitter : public View {
public:
    static constexpr float kWidth = 5;

    Splitter(Rect frame, const char *name, std::function<void(float left)> dragged,
             uint32_t resizingMode = kFollowLeft | kFollowTopBottom);

    void Draw(QPainter &painter, Rect updateRect) override;
    void MouseDown(Point where) override;
    void MouseMoved(Point where) override;
    void MouseUp(Point where) override;

private:
    std::function<void(float left)> dragged_;
    float grab_ = 0;  // where in the bar it was pressed
    bool dragging_ = false;
};

}  // namespace kit
