/*
 * Paints progress as a filled share of a box with a percentage on top. SetTo and SetMaxValue keep
 * the value within 0 and a positive maximum, which Draw relies on when it divides.
 */
#include "kit/StatusBar.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "kit/Colors.h"

namespace kit {

StatusBar::StatusBar(Rect frame, const char *name, uint32_t resizingMode)
    : View(frame, name, resizingMode, kWillDraw)
{
}

StatusBar::~StatusBar() = default;

void StatusBar::SetMaxValue(float max)
{
    max_ = max > 0 ? max : 1;
    // Clamps the current value to the new maximum: 80 under a maximum of 50 becomes 50.
    SetTo(value_);
}

void StatusBar::SetTo(float value)
{
    const float clamped = std::clamp(value, 0.0f, max_);
    if (clamped == value_)
        return;
    value_ = clamped;
    Invalidate();
}

void StatusBar::Draw(QPainter &painter, Rect)
{
    const QRect outer = rect().adjusted(0, 0, -1, -1);
    const RgbColor panel = PanelBackgroundColor();
    painter.fillRect(outer, ToQColor(TintColor(panel, kLighten2Tint)));

    const double share = double(value_) / double(max_);
    const QRect inside = outer.adjusted(1, 1, 0, 0);
    // In a bar 100 pixels wide the inside is 98, so a share of 0.42 fills 41.
    const int filled = int(std::lround(share * inside.width()));
    if (filled > 0)
        painter.fillRect(QRect(inside.topLeft(), QSize(filled, inside.height())), QColor(80, 120, 200));

    painter.setPen(ToQColor(TintColor(panel, kDarken3Tint)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(outer);

    // Rounded down, so 99.6 percent reads 99% and not 100%.
    const QString text = QString::number(int(std::floor(share * 100))) + QStringLiteral("%");
    // The text reads on both parts of the bar: white on the filled one.
    painter.setPen(Qt::black);
    // The two clips meet at the fill's edge, so a digit lying across it changes colour partway.
    painter.setClipRect(inside.adjusted(filled, 0, 0, 0));
    painter.drawText(inside, Qt::AlignCenter, text);
    painter.setPen(Qt::white);
    painter.setClipRect(QRect(inside.topLeft(), QSize(filled, inside.height())));
    painter.drawText(inside, Qt::AlignCenter, text);
}

}  // namespace kit
