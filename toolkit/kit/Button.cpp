/*
 * Wraps a QPushButton that fills the view, and turns its clicks into Invoke(). The wish to be the
 * default button is kept in wantsDefault_, apart from the window's current choice, so it can be
 * expressed before there is a window. Attaching to a window then acts on it.
 */
#include "kit/Button.h"

#include <QPushButton>

#include "kit/Window.h"

namespace kit {

Button::Button(Rect frame, const char *name, const char *label, Message *message, uint32_t resizingMode,
               uint32_t flags)
    : Control(frame, name, label, message, resizingMode, flags), push_(new QPushButton(this))
{
    push_->setText(QString::fromUtf8(Label()));
    // In a dialog, Qt would otherwise let an auto-default button become the default by taking the
    // focus.
    push_->setAutoDefault(false);
    push_->setGeometry(rect());
    connect(push_, &QPushButton::clicked, this, [this] { Invoke(); });
    GrowToPreferredHeight();
}

Button::~Button() = default;

void Button::MakeDefault(bool isDefault)
{
    kit::Window *window = Window();
    if (isDefault) {
        wantsDefault_ = true;
        if (window)
            window->SetDefaultButton(this);
    } else {
        wantsDefault_ = false;
        // Another button may be the default by now, and that one must keep its place.
        if (window && window->DefaultButton() == this)
            window->SetDefaultButton(nullptr);
    }
}

void Button::ShowAsDefault(bool isDefault) { push_->setDefault(isDefault); }

void Button::SetLabel(const char *label)
{
    Control::SetLabel(label);
    push_->setText(QString::fromUtf8(Label()));
    GrowToPreferredHeight();
}

void Button::SetFont(const QFont &font)
{
    Control::SetFont(font);
    GrowToPreferredHeight();
}

void Button::GetPreferredSize(float *width, float *height)
{
    const QSize hint = push_->sizeHint();
    // Reports one less than the pixel count, so a hint 80 pixels wide gives 79. Either pointer may
    // be null.
    if (width)
        *width = float(hint.width() - 1);
    if (height)
        *height = float(hint.height() - 1);
}

void Button::AttachedToWindow()
{
    Control::AttachedToWindow();
    if (wantsDefault_)
        Window()->SetDefaultButton(this);
}

void Button::DetachedFromWindow()
{
    // Leaving the window ends being its default button, but not the wish to
    // be one where it goes next.
    if (Window()->DefaultButton() == this) {
        // Done before the base class handles the detaching, while Window() is still needed.
        Window()->SetDefaultButton(nullptr);
        wantsDefault_ = true;
    }
    Control::DetachedFromWindow();
}

void Button::resizeEvent(QResizeEvent *event)
{
    Control::resizeEvent(event);
    push_->setGeometry(rect());
}

}  // namespace kit
