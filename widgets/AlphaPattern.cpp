/*
 * Expands the eight pattern bytes into one tile image and paints rectangles with it as a repeating
 * brush.
 */
#include "widgets/AlphaPattern.h"

#include <QBrush>
#include <QImage>
#include <QPainter>

const uint8_t alphaPattern[8] = {0xf0, 0xf0, 0xf0, 0xf0, 0x0f, 0x0f, 0x0f, 0x0f};

static QImage PatternTile()
{
    QImage tile(8, 8, QImage::Format_RGB32);
    // 0xf0 meets the masks 0x80 to 0x10, so x 0 to 3 come out black.
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            tile.setPixel(x, y, (alphaPattern[y] & (0x80 >> x)) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return tile;
}

void FillAlphaPattern(QPainter &painter, const QRect &rect)
{
    static const QImage tile = PatternTile();
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setBrushOrigin(0, 0);
    painter.fillRect(rect, QBrush(tile));
    painter.restore();
}
