/*
 * Wraps a target view in a border and connects it to scroll bars. The constructor sizes the frame
 * from the target, adopts it as a child and sets up the bars its type can use; Layout then divides
 * the inner area between target and bar, again after each resize. Text views keep their bars
 * inside their own frame, while an outline list gets a separate bar owned by this view.
 */
#include "kit/ScrollView.h"

#include <QPainter>
#include <QScrollBar>
#include <QTextEdit>
#include <qdrawutil.h>

#include "kit/OutlineListView.h"
#include "kit/TextView.h"

namespace kit {

namespace {

int BorderWidthOf(BorderStyle border)
{
    switch (border) {
    case kFancyBorder:
        return 2;
    case kPlainBorder:
        return 1;
    case kNoBorder:
        break;
    }
    return 0;
}

// Which of the requested bars the target can use.
bool ScrollsHorizontally(const View *target) { return dynamic_cast<const TextView *>(target) != nullptr; }

bool ScrollsVertically(const View *target)
{
    return dynamic_cast<const TextView *>(target) != nullptr || dynamic_cast<const OutlineListView *>(target) != nullptr;
}

// Grows the target's frame on all sides by the border, then right or down by the bars. A target
// from 10 to 109 across with a fancy border and a vertical bar gives 8 to 125: 2 pixels each side
// and 14 for the bar.
Rect FrameAround(const View *target, bool horizontal, bool vertical, BorderStyle border)
{
    if (target == nullptr)
        return Rect(0, 0, 0, 0);
    const float b = static_cast<float>(BorderWidthOf(border));
    Rect frame = target->Frame();
    frame.InsetBy(-b, -b);
    if (vertical)
        frame.right += ScrollView::kScrollBarSize;
    if (horizontal)
        frame.bottom += ScrollView::kScrollBarSize;
    return frame;
}

}  // namespace

// The usable bars are worked out twice because the base class is built before horizontal_ and
// vertical_ have values. The target's frame must also be read here, before AddChild and Layout
// move it.
ScrollView::ScrollView(const char *name, View *target, uint32_t resizingMode, uint32_t flags, bool horizontal,
                       bool vertical, BorderStyle border)
    : View(FrameAround(target, horizontal && ScrollsHorizontally(target), vertical && ScrollsVertically(target), border),
           name, resizingMode, flags),
      target_(target), horizontal_(horizontal && ScrollsHorizontally(target)),
      vertical_(vertical && ScrollsVertically(target)), border_(border)
{
    if (target == nullptr)
        return;
    AddChild(target);
    if (auto *text = dynamic_cast<TextView *>(target)) {
        text->TextEdit()->setHorizontalScrollBarPolicy(horizontal_ ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        text->TextEdit()->setVerticalScrollBarPolicy(vertical_ ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    } else if (auto *list = dynamic_cast<OutlineListView *>(target); list && vertical_) {
        listBar_ = new QScrollBar(Qt::Vertical, this);
        list->SetScrollBar(listBar_);
    }
    Layout();
}

ScrollView::~ScrollView() = default;

QScrollBar *ScrollView::ScrollBar(Qt::Orientation orientation) const
{
    // If the target has been deleted, target_ is null and the cast fails, so a text view's bars
    // are no longer reached.
    if (auto *text = dynamic_cast<TextView *>(target_.data())) {
        if (orientation == Qt::Horizontal)
            return horizontal_ ? text->TextEdit()->horizontalScrollBar() : nullptr;
        return vertical_ ? text->TextEdit()->verticalScrollBar() : nullptr;
    }
    return orientation == Qt::Vertical ? listBar_ : nullptr;
}

int ScrollView::BorderWidth() const { return BorderWidthOf(border_); }

void ScrollView::Layout()
{
    // Null when built without a target or after the target was deleted.
    if (!target_)
        return;
    const int b = BorderWidth();
    const QRect inner = rect().adjusted(b, b, -b, -b);
    if (listBar_) {
        const int bar = static_cast<int>(kScrollBarSize);
        target_->setGeometry(inner.adjusted(0, 0, -bar, 0));
        // QRect::right() is the last pixel inside, hence the + 1. In a view 118 pixels wide with a
        // border of 2, inner spans 2 to 115, the target 2 to 101 and the bar 102 to 115.
        listBar_->setGeometry(inner.right() - bar + 1, inner.top(), bar, inner.height());
    } else {
        // A text view draws its own bars inside its frame.
        target_->setGeometry(inner);
    }
}

void ScrollView::Draw(QPainter &painter, Rect)
{
    switch (border_) {
    case kFancyBorder:
        qDrawShadePanel(&painter, rect(), palette(), true, BorderWidth());
        break;
    case kPlainBorder:
        painter.setPen(QColor(152, 152, 152));
        painter.setBrush(Qt::NoBrush);
        // drawRect with a one pixel pen reaches one pixel past the rectangle's width and height,
        // so it is shrunk to keep the right and bottom edges in view.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        break;
    case kNoBorder:
        break;
    }
}

void ScrollView::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    Layout();
}

}  // namespace kit
