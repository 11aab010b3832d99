/*
 * Draws a colour cell in layers: the colour or a cross, then the border, then a bevel that shows
 * the selection. SetPovColor keeps the given colour beside its displayable form, and drawing uses
 * only the latter. The flag for being in use picks the layers and is independent of the radio
 * button's value, which turns the bevel red.
 */
#include "widgets/ColorCell.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "widgets/AlphaPattern.h"
#include "widgets/DisplayColor.h"

ColorCell::ColorCell(kit::Rect frame)
    : kit::RadioButton(frame, "", "", nullptr, kit::kFollowLeft | kit::kFollowTop,
                       kit::kWillDraw | kit::kNavigable)
{
    // The radio button grows to fit a label; a cell has none and keeps its frame.
    ResizeTo(frame.Width(), frame.Height());
}

void ColorCell::SetPovColor(Color color)
{
    used = true;
    povColor = color;
    rgbColor = DisplayColor(color);
    Invalidate();
}

void ColorCell::MouseDown(kit::Point where)
{
    // The buttons are asked for here because the event brings only a position.
    kit::Point now;
    uint32_t buttons = 0;
    GetMouse(&now, &buttons);
    if (buttons & kit::kSecondaryMouseButton) {
        // Only the flag flips; the colour stays, so a second secondary click shows the same colour
        // again.
        used = !used;
        Invalidate();
    }
    kit::RadioButton::MouseDown(where);
}

void ColorCell::Draw(QPainter &painter, kit::Rect)
{
    const kit::Rect bounds = Bounds();
    // The right and bottom edges are the last pixels drawn, not the size: with right at 15 the
    // fill below is 16 pixels wide.
    const int w = int(bounds.right);
    const int h = int(bounds.bottom);
    const kit::RgbColor view = ViewColor();
    const kit::RgbColor panel = kit::PanelBackgroundColor();
    const kit::RgbColor red{255, 0, 0, 255};
    auto line = [&painter](kit::RgbColor color, int x0, int y0, int x1, int y1) {
        color.alpha = 255;
        painter.setPen(kit::ToQColor(color));
        painter.drawLine(x0, y0, x1, y1);
    };

    if (!used) {
        const kit::RgbColor cross = kit::TintColor(view, kit::kDarken1Tint);
        line(cross, 1, 1, w - 1, h - 1);
        line(cross, 1, h - 1, w - 1, 0);
    } else {
        const QRect all(0, 0, w + 1, h + 1);
        // The pattern has to be painted before the colour, which then blends over it; an opaque
        // colour would hide it.
        if (rgbColor.alpha != 255)
            FillAlphaPattern(painter, all);
        painter.fillRect(all, kit::ToQColor(rgbColor));
    }

    const kit::RgbColor frame = kit::TintColor(view, kit::kDarken2Tint);
    line(frame, 0, 0, w, 0);
    line(frame, w, 0, w, h);
    line(frame, w, h, 0, h);
    line(frame, 0, h, 0, 0);

    const bool on = Value() == kit::kControlOn;
    const kit::RgbColor upperLeft = on     ? kit::TintColor(red, kit::kDarken2Tint)
                                    : used ? kit::TintColor(panel, kit::kLighten2Tint)
                                           : kit::TintColor(view, kit::kDarken1Tint);
    line(upperLeft, 1, 1, w - 1, 1);
    line(upperLeft, 1, 1, 1, h - 1);

    const kit::RgbColor lowerRight = on     ? kit::TintColor(red, kit::kLighten2Tint)
                                     : used ? kit::TintColor(panel, kit::kDarken2Tint)
                                            : kit::TintColor(view, kit::kLighten1Tint);
    // Starting at 2 leaves the bevel's bottom left and top right corner pixels to the upper left
    // colour.
    line(lowerRight, 2, h - 1, w - 1, h - 1);
    line(lowerRight, w - 1, 2, w - 1, h - 1);
}
