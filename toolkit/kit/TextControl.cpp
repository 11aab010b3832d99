/*
 * Pairs a label drawn by the control with a QLineEdit child that does the editing. Each user edit
 * sets modified_ and sends the modification message if there is one; Enter, or leaving the field
 * after an edit, goes through Confirm, which clears the flag and sends the control's own message.
 * The divider is the x position where the label ends and the field begins, so changes to it or to
 * the width go through PlaceField.
 */
#include "kit/TextControl.h"

#include <QLineEdit>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// Room between the label and the field when the divider is not given.
constexpr float kLabelSpacing = 5;

}  // namespace

TextControl::TextControl(Rect frame, const char *name, const char *label, const char *text,
                         Message *message, uint32_t resizingMode, uint32_t flags)
    : Control(frame, name, label, message, resizingMode, flags), edit_(new QLineEdit(this))
{
    edit_->setText(QString::fromUtf8(text ? text : ""));
    // A label 40.3 wide puts the divider at 41 + 5 = 46; without a label it keeps its initial
    // value.
    if (*Label() != '\0')
        divider_ = std::ceil(StringWidth(Label())) + kLabelSpacing;
    // textEdited fires for the user's edits but not for setText, so SetText sends no modification
    // message.
    connect(edit_, &QLineEdit::textEdited, this, [this] {
        modified_ = true;
        if (modificationMessage_)
            Invoke(*modificationMessage_);
    });
    // Enter gives returnPressed and then editingFinished: the flag keeps
    // that one confirmation from being sent twice.
    connect(edit_, &QLineEdit::returnPressed, this, [this] { Confirm(); });
    connect(edit_, &QLineEdit::editingFinished, this, [this] {
        // Leaving an unedited field sends nothing, whereas Enter confirms even without an edit.
        if (modified_)
            Confirm();
    });
    PlaceField();
    GrowToPreferredHeight();
}

TextControl::~TextControl()
{
    // The field outlives this part of the object; a focus change while it
    // is destroyed must not reach Confirm.
    disconnect(edit_, nullptr, this, nullptr);
}

void TextControl::Confirm()
{
    modified_ = false;
    Invoke();
}

const char *TextControl::Text() const
{
    // The copy in text_ keeps the returned pointer alive, but the next call to Text replaces it,
    // so callers must not hold on to it.
    text_ = edit_->text().toStdString();
    return text_.c_str();
}

void TextControl::SetText(const char *text)
{
    edit_->setText(QString::fromUtf8(text ? text : ""));
    modified_ = false;
}

void TextControl::SetDivider(float xPosition)
{
    // A negative position becomes 0, which gives the field the full width and makes Draw skip the
    // label.
    divider_ = std::max(0.0f, xPosition);
    PlaceField();
    Invalidate();
}

void TextControl::SetAlignment(Alignment label, Alignment text)
{
    labelAlignment_ = label;
    textAlignment_ = text;
    edit_->setAlignment(ToQtAlignment(text) | Qt::AlignVCenter);
    Invalidate();
}

void TextControl::GetAlignment(Alignment *label, Alignment *text) const
{
    if (label)
        *label = labelAlignment_;
    if (text)
        *text = textAlignment_;
}

// Takes ownership and deletes the previous message; null stops these messages.
void TextControl::SetModificationMessage(Message *message) { modificationMessage_.reset(message); }

void TextControl::SetFont(const QFont &font)
{
    Control::SetFont(font);
    GrowToPreferredHeight();
}

// Focus is handed to the field, which receives the typing. Clearing is limited to when the field
// has it.
void TextControl::MakeFocus(bool focus)
{
    if (focus)
        edit_->setFocus(Qt::OtherFocusReason);
    else if (edit_->hasFocus())
        edit_->clearFocus();
}

void TextControl::GetPreferredSize(float *width, float *height)
{
    if (width)
        *width = Bounds().Width();
    if (height)
        *height = std::max(float(edit_->sizeHint().height()), LineHeight()) - 1;
}

void TextControl::Draw(QPainter &painter, Rect)
{
    if (*Label() == '\0' || divider_ <= 0)
        return;
    if (!IsEnabled())
        painter.setPen(ToQColor(TintColor(HighColor(), kLighten1Tint)));
    const QRect labelRect(0, 0, int(std::lround(divider_)), height());
    painter.drawText(labelRect, int(ToQtAlignment(labelAlignment_) | Qt::AlignVCenter), QString::fromUtf8(Label()));
}

void TextControl::PlaceField()
{
    // Capped at the control's width so the field never gets a negative one: a divider of 120 in a
    // control 100 wide leaves a field of width 0 at 100.
    const int left = std::min(int(std::lround(divider_)), width());
    edit_->setGeometry(left, 0, width() - left, height());
}

void TextControl::resizeEvent(QResizeEvent *event)
{
    Control::resizeEvent(event);
    PlaceField();
}

}  // namespace kit
