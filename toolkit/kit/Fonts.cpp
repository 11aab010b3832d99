#include "kit/Fonts.h"

#include <QApplication>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace kit {

QFont PlainFont() { return QApplication::font(); }

QFont BoldFont(float extraPoints)
{
    QFont font = QApplication::font();
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() + extraPoints);
    else
        font.setPixelSize(font.pixelSize() + int(std::lround(extraPoints)));
    return font;
}

float LineHeight(const QFont &font)
{
    // Every row of a list asks with the list's font: measure each font once.
    // Fonts are GUI-thread objects, so one remembered answer is enough.
    static QFont measured;
    static float height = -1;
    if (height < 0 || font != measured) {
        const QFontMetricsF metrics(font);
        measured = font;
        height = float(std::ceil(std::max(metrics.height(), metrics.lineSpacing())));
    }
    return height;
}

float StringWidth(const QFont &font, const char *text)
{
    return text ? float(QFontMetricsF(font).horizontalAdvance(QString::fromUtf8(text))) : 0;
}

}  // namespace kit
