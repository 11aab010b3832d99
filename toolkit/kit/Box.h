#pragma once
// A frame around a group of views, with a label (text or a view) in its top
// border. Children are placed in the box's own coordinates.

#include <QPointer>
#include <string>

#include "kit/View.h"

namespace kit {

class Box : public View {
public:
    Box(Rect frame, const char *name, uint32_t resizingMode = kFollowLeft | kFollowTop,
        uint32_t flags = kWillDraw | kFrameEvents | kNavigableJump, BorderStyle border = kFancyBorder);
    ~Box() override;

    void SetBorder(BorderStyle border);
    BorderStyle Border() const { return border_; }
    void SetLabel(const char *label);     // replaces a label view
    void SetLabel(View *labelView);       // becomes a child in the top border; the old one is deleted
    const char *Label() const { return label_.c_str(); }
    View *LabelView() const { return labelView_; }

    void Draw(QPainter &painter, Rect updateRect) override;

private:
    float TopLine() const;  // y of the top border line

    BorderStyle border_;
    std::string label_;
    QPointer<View> labelView_;
};

}  // namespace kit
