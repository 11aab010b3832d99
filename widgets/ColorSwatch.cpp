/*
 * Paints a colour as a bevelled field. An opaque colour fills it whole; a translucent one is shown
 * twice, plain on the left and blended over the checkerboard on the right, so that both the hue
 * and the transparency can be judged.
 */
#include "widgets/ColorSwatch.h"

#include <QPainter>

#include "widgets/AlphaPattern.h"

// The bevel and the plain half are drawn as they are, whatever the alpha.
static QColor Opaque(kit::RgbColor c)
{
    // The parameter is a copy, so the swatch's own colour keeps its alpha.
    c.alpha = 255;
    return kit::ToQColor(c);
}

ColorSwatch::ColorSwatch(kit::Rect frame)
    : kit::Control(frame, "", "", nullptr, kit::kFollowLeftRight | kit::kFollowTop,
                   kit::kWillDraw | kit::kFrameEvents)
{
}

void ColorSwatch::SetColor(kit::RgbColor c)
{
    color = c;
}

void ColorSwatch::SetColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    color = kit::RgbColor{red, green, blue, alpha};
}

void ColorSwatch::Draw(QPainter &painter, kit::Rect)
{
    const kit::Rect bounds = Bounds();
    const int right = int(bounds.right);
    const int bottom = int(bounds.bottom);

    if (color.alpha == 255) {
        painter.fillRect(QRect(0, 0, right + 1, bottom + 1), Opaque(color));
    } else {
        // With right at 99, half is 49: the left part covers pixels 0 to 49 and the right part 50
        // to 99, with no gap or overlap.
        const int half = int(right * 0.5f);
        const QRect leftPart(0, 0, half + 1, bottom + 1);
        const QRect rightPart(half + 1, 0, right - half, bottom + 1);
        FillAlphaPattern(painter, rightPart);
        painter.fillRect(leftPart, Opaque(color));
        painter.fillRect(rightPart, kit::ToQColor(color));
    }

    // The bevel is tinted from the colour itself and drawn last, over the edges of the fill.
    painter.setPen(Opaque(kit::TintColor(color, kit::kLighten2Tint)));
    painter.drawLine(0, 0, right, 0);
    painter.drawLine(0, 0, 0, bottom);
    painter.setPen(Opaque(kit::TintColor(color, kit::kDarken2Tint)));
    painter.drawLine(1, bottom, right, bottom);
    painter.drawLine(right, 1, right, bottom);
}
