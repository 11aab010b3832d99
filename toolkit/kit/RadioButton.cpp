/*
 * Draws a radio button in the platform style and keeps one button on among those with the same
 * parent. A click released over the button goes through SetValue, which clears the siblings, and
 * then Invoke.
 */
#include "kit/RadioButton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>

namespace kit {

RadioButton::RadioButton(Rect frame, const char *name, const char *label, Message *message,
                         uint32_t resizingMode, uint32_t flags)
    : Control(frame, name, label, message, resizingMode, flags)
{
    GrowToPreferredHeight();
}

RadioButton::~RadioButton() = default;

void RadioButton::SetValue(int32_t value)
{
    Control::SetValue(value);
    // Turning a button off leaves the others alone. This also ends the recursion: the calls made
    // below pass kControlOff and return here.
    if (value == kControlOff || parentWidget() == nullptr)
        return;
    for (QObject *object : parentWidget()->children()) {
        // The parent's children can be any kind of object, so the cast picks out the radio
        // buttons. Just direct children count; buttons inside a nested view form their own group.
        auto *sibling = dynamic_cast<RadioButton *>(object);
        if (sibling != nullptr && sibling != this)
            sibling->SetValue(kControlOff);
    }
}

void RadioButton::SetFont(const QFont &font)
{
    Control::SetFont(font);
    GrowToPreferredHeight();
}

void RadioButton::GetPreferredSize(float *width, float *height)
{
    const int indicator = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, this);
    const int indicatorHeight = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, this);
    const int spacing = style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, this);
    if (width)
        *width = float(indicator + spacing) + std::ceil(StringWidth(Label()));
    // The taller of circle and text wins, less 1: a 16 pixel indicator beside an 18 pixel line
    // gives 17.
    if (height)
        *height = std::max(float(indicatorHeight), LineHeight()) - 1;
}

void RadioButton::Draw(QPainter &painter, Rect)
{
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = rect();
    option.text = QString::fromUtf8(Label());
    option.state |= Value() != kControlOff ? QStyle::State_On : QStyle::State_Off;
    if (IsPressed())
        option.state |= QStyle::State_Sunken;
    style()->drawControl(QStyle::CE_RadioButton, &option, &painter, this);
}

void RadioButton::MouseDown(Point)
{
    StartPress();
}

void RadioButton::MouseMoved(Point where)
{
    TrackPress(where);
}

void RadioButton::MouseUp(Point where)
{
    if (!EndPress(where))
        return;
    // A click on a button that is already on leaves it on and still posts the message.
    SetValue(kControlOn);
    Invoke();
}

}  // namespace kit
