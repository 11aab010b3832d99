/*
 * Paints a gradient from a list of stops, one pixel column at a time. The editing methods change
 * the list and ask for a redraw; Draw then lays down the checkerboard, fills the columns with what
 * GetColorAt returns, and puts the frame on top. The search in GetColorAt needs the stops in
 * ascending order, which AddColor keeps by choosing the place of insertion.
 */
#include "colormap/GradientStrip.h"

#include <QPainter>
#include <algorithm>

#include "widgets/AlphaPattern.h"

// Interpolation stays between two channel values; the bounds only matter for
// positions that are not numbers at all.
static uint8_t Channel(double value)
{
    // Written as "not greater" to catch values that are not numbers, whose conversion to an
    // integer is undefined. The final cast drops the fraction: 127.5 becomes 127.
    if (!(value > 0))
        return 0;
    if (value >= 255)
        return 255;
    return uint8_t(value);
}

GradientStrip::GradientStrip(kit::Rect frame)
    : kit::Control(frame, "", "", new kit::Message(MSG_GRADIENT_CLICKED),
                   kit::kFollowLeftRight | kit::kFollowTop, kit::kWillDraw | kit::kFrameEvents)
{
    stops.emplace_back(kit::RgbColor{0, 0, 0, 255}, 0.0f);
    stops.emplace_back(kit::RgbColor{0, 0, 0, 255}, 1.0f);
}

void GradientStrip::AddColor(kit::RgbColor color, float pos)
{
    // Among equal positions the new stop comes first, so it is also the one RemoveColor and
    // ModifyColor find there afterwards.
    auto before = std::find_if(stops.begin(), stops.end(),
                               [pos](const GradientStop &cell) { return cell.pos >= pos; });
    stops.emplace(before, color, pos);
    Invalidate();
}

void GradientStrip::RemoveColor(float pos)
{
    auto found = std::find_if(stops.begin(), stops.end(),
                              [pos](const GradientStop &cell) { return cell.pos == pos; });
    if (found != stops.end())
        stops.erase(found);
    Invalidate();
}

void GradientStrip::ModifyColor(kit::RgbColor color, float pos)
{
    auto found = std::find_if(stops.begin(), stops.end(),
                              [pos](const GradientStop &cell) { return cell.pos == pos; });
    if (found == stops.end()) {
        AddColor(color, pos);
        return;
    }
    found->color = color;
    Invalidate();
}

void GradientStrip::Reset()
{
    // Leaves no stops, not the two black ones of the constructor; until one is added only the
    // checkerboard and the frame are drawn.
    stops.clear();
    Invalidate();
}

kit::RgbColor GradientStrip::GetColorAt(float x) const
{
    if (stops.empty())
        return kit::RgbColor{0, 0, 0, 0};
    const float width = Bounds().Width();
    if (!(width > 0))
        return stops.front().color;
    const float t = x / width;

    size_t lower = 0;
    // Goes on to the last stop at or before t. Where two stops share a position the later one
    // wins, giving a hard edge, and the pair mixed below is never at one position, so the division
    // there is not by zero.
    while (lower + 1 < stops.size() && stops[lower + 1].pos <= t)
        lower++;
    // Past the last stop, or before the first, there is no pair to mix.
    if (lower + 1 == stops.size() || t < stops[lower].pos)
        return stops[lower].color;

    const GradientStop &low = stops[lower];
    const GradientStop &high = stops[lower + 1];
    const double lowerX = double(low.pos) * width;
    const double upperX = double(high.pos) * width;
    // From black at 0 to white at 1 on a width of 200, column 50 gives (0 * 150 + 255 * 50) / 200
    // = 63.75, stored as 63.
    auto mix = [&](uint8_t a, uint8_t b) {
        return Channel((a * (upperX - x) + b * (x - lowerX)) / (upperX - lowerX));
    };
    return kit::RgbColor{mix(low.color.red, high.color.red), mix(low.color.green, high.color.green),
                         mix(low.color.blue, high.color.blue),
                         mix(low.color.alpha, high.color.alpha)};
}

void GradientStrip::Draw(QPainter &painter, kit::Rect)
{
    const kit::Rect bounds = Bounds();
    const int right = int(bounds.right);
    const int bottom = int(bounds.bottom);
    FillAlphaPattern(painter, QRect(0, 0, right + 1, bottom + 1));

    if (!stops.empty()) {
        // The last column and the last row belong to the frame.
        const int width = int(bounds.right - bounds.left);
        const int height = int(bounds.bottom - bounds.top);
        for (int i = 0; i < width; i++)
            painter.fillRect(QRect(i, 0, 1, height), kit::ToQColor(GetColorAt(float(i))));
    }

    // Drawn last, as the dark lines cover the gradient's first row and column. The light lines
    // start at 1, leaving the two shared corners dark, for a sunken look.
    const kit::RgbColor panel = kit::PanelBackgroundColor();
    painter.setPen(kit::ToQColor(kit::TintColor(panel, kit::kDarken2Tint)));
    painter.drawLine(0, 0, right, 0);
    painter.drawLine(0, 0, 0, bottom);
    painter.setPen(kit::ToQColor(kit::TintColor(panel, kit::kLighten2Tint)));
    painter.drawLine(1, bottom, right, bottom);
    painter.drawLine(right, 1, right, bottom);
}

void GradientStrip::MouseUp(kit::Point)
{
    Invoke();
}
