/*
 * Draws the image if there is one, else the mark for an error; with neither it paints nothing and
 * returns false.
 */
#include "ui/SwatchPicture.h"

#include <QPainter>

bool DrawSwatchPicture(QPainter &painter, const QRect &square, const TextureSwatches::Shown &shown)
{
    if (!shown.image.isNull()) {
        painter.drawImage(square, shown.image);
        return true;
    }
    if (shown.error.empty())
        return false;
    // Refused by POV-Ray: a red mark its tooltip explains.
    painter.save();
    // Set between save and restore, so the caller's pen, brush and font stay as they were.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(190, 30, 30), 2));
    painter.setBrush(QColor(255, 226, 222));
    painter.drawEllipse(QRectF(square).adjusted(2, 2, -2, -2));
    QFont bold = painter.font();
    bold.setBold(true);
    // Follows the square: 38 pixels in one of 64.
    bold.setPixelSize(square.height() * 3 / 5);
    painter.setFont(bold);
    painter.drawText(square, Qt::AlignCenter, QStringLiteral("!"));
    painter.restore();
    return true;
}
