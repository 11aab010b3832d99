#pragma once
// A label and a one-line text field. Confirming the text (Enter, or leaving
// the field after a change) posts the message once; every edit by the user
// posts the modification message, when there is one.

#include <memory>

#include "kit/Control.h"

class QLineEdit;

namespace kit {

class TextControl : public Control {
public:
    TextControl(Rect frame, const char *name, const char *label, const char *text, Message *message,
                uint32_t resizingMode = kFollowLeft | kFollowTop,
                uint32_t flags = kWillDraw | kNavigable);
    ~TextControl() override;

    const char *Text() const;
    void SetText(const char *text);  // sends nothing
    void SetDivider(float xPosition);  // the label's width; the field starts there
    float Divider() const { return divider_; }
    void SetAlignment(Alignment label, Alignment text);
    void GetAlignment(Alignment *label, Alignment *text) const;
    void SetModificationMessage(Message *message);  // takes it; null clears
    Message *ModificationMessage() const { return modificationMessage_.get(); }

    void SetFont(const QFont &font) override;
    void MakeFocus(bool focus = true) override;  // focuses the field

    // Width unchanged; height the field's natural one-line height.
    void GetPreferredSize(float *width, float *height) override;
    void Draw(QPainter &painter, Rect updateRect) override;

    QLineEdit *LineEdit() const { return edit_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Confirm();
    void PlaceField();

    QLineEdit *edit_;
    float divider_ = 0;
    Alignment labelAlignment_ = kAlignLeft;
    Alignment textAlignment_ = kAlignLeft;
    std::unique_ptr<Message> modificationMessage_;
    mutable std::string text_;
    bool modified_ = false;
};

}  // namespace kit
