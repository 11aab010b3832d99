#include "kit/Splitter.h"

#include <QPainter>

namespace kit {

Splitter::Splitter(Rect frame, const char *name, std::function<void(float left)> dragged, uint32_t resizingMode)
    : View(frame, name, resizingMode, kWillDraw), dragged_(std::move(dragged))
{
    setCursor(Qt::SplitHCursor);
}

void Splitter::Draw(QPainter &painter, Rect)
{
    // Two grooves in the middle, so that it reads as something to grab.
    const int middle = width() / 2;
    const int top = height() / 2 - 12;
    painter.setPen(QColor(150, 150, 150));
    painter.drawLine(middle - 1, top, middle - 1, top + 24);
    painter.setPen(QColor(250, 250, 250));
    painter.drawLine(middle + 1, top, middle + 1, top + 24);
}

void Splitter::MouseDown(Point where)
{
    grab_ = where.x;
    dragging_ = true;
}

void Splitter::MouseMoved(Point where)
{
    // Mouse moves without a button pressed on the bar come too.
    if (!dragging_)
        return;
    uint32_t buttons = 0;
    GetMouse(nullptr, &buttons);
    if (buttons == 0) {
        dragging_ = false;
        return;
    }
    if (dragged_)
        dragged_(Frame().left + where.x - grab_);
}

void Splitter::MouseUp(Point) { dragging_ = false; }

}  // namespace kit
