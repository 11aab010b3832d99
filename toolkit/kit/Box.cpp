/*
 * Draws a frame whose top line runs through the middle of its label, either text painted here or a
 * child view. The two kinds exclude each other: setting one removes the other. TopLine() works out
 * the line's height from whichever label is present, and Draw() starts the border there.
 */
#include "kit/Box.h"

#include <QPainter>
#include <cmath>

#include "kit/Fonts.h"

namespace kit {

namespace {

// Where the label starts in the top border.
constexpr int kLabelLeft = 10;
constexpr int kLabelPadding = 2;

}  // namespace

Box::Box(Rect frame, const char *name, uint32_t resizingMode, uint32_t flags, BorderStyle border)
    : View(frame, name, resizingMode, flags), border_(border)
{
}

Box::~Box() = default;

void Box::SetBorder(BorderStyle border)
{
    border_ = border;
    Invalidate();
}

void Box::SetLabel(const char *label)
{
    // A QPointer turns null when its view is destroyed elsewhere, so this cannot delete a label
    // view twice.
    delete labelView_;
    labelView_ = nullptr;
    label_ = label ? label : "";
    Invalidate();
}

void Box::SetLabel(View *labelView)
{
    // Without this test, setting the current view again would delete it and then add it back as a
    // child.
    if (labelView == labelView_)
        return;
    delete labelView_;
    label_.clear();
    labelView_ = labelView;
    if (labelView_) {
        labelView_->MoveTo(kLabelLeft, 0);
        AddChild(labelView_);
    }
    Invalidate();
}

float Box::TopLine() const
{
    // Rounded down to a whole pixel: a label view of height 21 puts the line at y = 10.
    if (labelView_)
        return std::floor(labelView_->Frame().Height() / 2);
    if (!label_.empty())
        return std::floor(kit::LineHeight(BoldFont()) / 2);
    return 0;
}

void Box::Draw(QPainter &painter, Rect)
{
    const int top = int(TopLine());
    const int right = width() - 1;
    const int bottom = height() - 1;
    const QColor dark = ToQColor(TintColor(ViewColor(), kDarken2Tint));
    const QColor light = ToQColor(TintColor(ViewColor(), kLightenMaxTint));
    switch (border_) {
    case kFancyBorder:
        // An etched line: dark with a light line just inside it.
        painter.setPen(light);
        painter.drawRect(QRect(QPoint(1, top + 1), QPoint(right, bottom)));
        painter.setPen(dark);
        painter.drawRect(QRect(QPoint(0, top), QPoint(right - 1, bottom - 1)));
        break;
    case kPlainBorder:
        painter.setPen(dark);
        painter.drawRect(QRect(QPoint(0, top), QPoint(right - 1, bottom - 1)));
        break;
    case kNoBorder:
        break;
    }
    // With a label view the text is empty, and the child paints itself.
    if (label_.empty())
        return;
    // The label is bold, but the children keep the plain font.
    const QFont bold = BoldFont();
    // Rounded up so that no part of the text is cut: 40.2 becomes 41, and the padding makes the
    // rectangle 45 wide.
    const int textWidth = int(std::ceil(kit::StringWidth(bold, label_.c_str())));
    const QRect labelRect(kLabelLeft, 0, textWidth + 2 * kLabelPadding, int(kit::LineHeight(bold)));
    // Blanks the stretch of border behind the text, so it has to come after the border and before
    // the text.
    painter.fillRect(labelRect, ToQColor(ViewColor()));
    painter.setFont(bold);
    painter.setPen(ToQColor(HighColor()));
    painter.drawText(labelRect, Qt::AlignCenter | Qt::TextSingleLine, QString::fromUtf8(label_.c_str()));
}

}  // namespace kit
