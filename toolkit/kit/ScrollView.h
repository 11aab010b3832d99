#pragma once
// A frame around a view, with scroll bars beside it. The scroll view takes
// the target's place: its frame is the target's grown by the border and the
// bars, and the target becomes its child, keeping its size. Text views scroll
// with their own bars; an outline list gets a vertical bar (it does not
// scroll sideways); other views are framed only.

#include <QPointer>

#include "kit/View.h"

class QScrollBar;

namespace kit {

class ScrollView : public View {
public:
    static constexpr float kScrollBarSize = 14;

    ScrollView(const char *name, View *target, uint32_t resizingMode = kFollowLeft | kFollowTop,
               uint32_t flags = 0, bool horizontal = false, bool vertical = false,
               BorderStyle border = kFancyBorder);
    ~ScrollView() override;

    View *Target() const { return target_; }
    // The bar that scrolls the target that way, null when there is none.
    QScrollBar *ScrollBar(Qt::Orientation orientation) const;

    void Draw(QPainter &painter, Rect updateRect) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int BorderWidth() const;
    void Layout();

    QPointer<View> target_;
    bool horizontal_;
    bool vertical_;
    BorderStyle border_;
    QScrollBar *listBar_ = nullptr;  // the outline list's bar; text views bring their own
};

}  // namespace kit
