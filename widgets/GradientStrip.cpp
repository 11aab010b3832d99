/*
 * Paints a gradient one pixel column at a time and, when editable, turns mouse and key input into
 * calls to the owner's handlers. Painting, markers and picking share one mapping between positions
 * and pixel columns. A drag changes no stop here: it only reports the new position, and the strip
 * shows it once the owner hands over new stops through SetStops. A press on a marker sets the drag
 * flag and the stroke number, which the moves that follow use until the release.
 */
#include "widgets/GradientStrip.h"
#include "widgets/MapSpan.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "edit/Stroke.h"
#include "widgets/AlphaPattern.h"

namespace {

// How far from a marker, in pixels, a press still takes it.
const float kPickDistance = 5;
// Half a marker's width: markers at the ends stay whole inside the strip.
const float kMarkerHalf = 4;

// Interpolation stays between two channel values; the bounds only matter for
// positions that are not numbers at all.
uint8_t Channel(double value)
{
    // The negated test also catches NaN, whose conversion to an integer would be undefined.
    if (!(value > 0))
        return 0;
    if (value >= 255)
        return 255;
    return uint8_t(value);
}

}  // namespace

GradientStrip::GradientStrip(kit::Rect frame, bool editable)
    : kit::Control(frame, "", "", nullptr, kit::kFollowLeftRight | kit::kFollowTop,
                   kit::kWillDraw | kit::kFrameEvents),
      editable_(editable)
{
    // Without this focus policy the strip would get no key events; a plain strip has no use for
    // them.
    if (editable)
        setFocusPolicy(Qt::StrongFocus);
}

void GradientStrip::SetStops(std::vector<GradientStop> stops)
{
    stops_ = std::move(stops);
    // Keeps the selection a valid index: with stop 4 selected, a new list of three selects stop 2,
    // and an empty list gives -1.
    if (selected_ >= int(stops_.size()))
        selected_ = int(stops_.size()) - 1;
    Invalidate();
}

void GradientStrip::SetSelected(int index)
{
    selected_ = index >= 0 && index < int(stops_.size()) ? index : -1;
    Invalidate();
}

float GradientStrip::Width() const { return Bounds().Width(); }

int GradientStrip::GradientHeight() const
{
    const int height = int(Bounds().Height());
    // At least one row of gradient stays, however low the frame.
    return editable_ ? std::max(1, height - kMarkerHeight) : height;
}

float GradientStrip::XOf(float pos) const
{
    // NaN compares false and goes to the left edge with minus infinity; plus infinity goes to the
    // right edge.
    if (!std::isfinite(pos))
        return pos > 0 ? Width() : 0;
    return std::clamp(pos, 0.0f, 1.0f) * Width();
}

float GradientStrip::PosAt(float x) const
{
    const float width = Width();
    // In thousandths: a pixel is coarser than that, and 0.5 reads as 0.500.
    return width > 0 ? std::round(std::clamp(x / width, 0.0f, 1.0f) * 1000) / 1000 : 0.0f;
}

float GradientStrip::MarkerX(int index) const
{
    // The inner max keeps the upper bound from falling below the lower one on strips narrower than
    // 8 pixels, where std::clamp would be undefined.
    return std::clamp(XOf(stops_[size_t(index)].pos), kMarkerHalf, std::max(kMarkerHalf, Width() - kMarkerHalf));
}

kit::RgbColor GradientStrip::GetColorAt(float x) const
{
    std::vector<const GradientStop *> drawn;
    std::vector<float> positions;
    // SpanAt must not see a NaN, so the indices it returns count only the stops kept here. The
    // pointers lead into stops_ and serve this call alone.
    for (const GradientStop &stop : stops_)
        if (!std::isnan(stop.pos)) {
            drawn.push_back(&stop);
            positions.push_back(stop.pos);
        }
    if (drawn.empty())
        return kit::RgbColor{0, 0, 0, 0};
    const float width = Width();
    if (!(width > 0))
        return drawn.front()->color;
    const MapSpan span = SpanAt(positions, double(x) / width);
    const GradientStop &low = *drawn[span.low];
    const GradientStop &high = *drawn[span.high];
    const double lowerX = double(low.pos) * width;
    const double upperX = double(high.pos) * width;
    // Covers a point that takes one stop alone as well as two stops in the same place, and keeps
    // the division below from dividing by zero.
    if (!(upperX > lowerX))
        return high.color;
    // A map out of order can put the point outside the pair: the nearer end.
    const double at = std::clamp(double(x), lowerX, upperX);
    auto mix = [&](uint8_t a, uint8_t b) {
        // Each colour is weighted by the distance to the other stop. With stops at columns 50 and
        // 150 and reds of 0 and 200, column 100 gives (0 * 50 + 200 * 50) / 100 = 100.
        return Channel((a * (upperX - at) + b * (at - lowerX)) / (upperX - lowerX));
    };
    return kit::RgbColor{mix(low.color.red, high.color.red), mix(low.color.green, high.color.green),
                         mix(low.color.blue, high.color.blue), mix(low.color.alpha, high.color.alpha)};
}

void GradientStrip::Draw(QPainter &painter, kit::Rect)
{
    const kit::Rect bounds = Bounds();
    const int right = int(bounds.right);
    const int bottom = GradientHeight();
    // The checkerboard covers the gradient only, so the marker row needs its own background to
    // wipe old markers.
    if (editable_)
        painter.fillRect(QRect(0, 0, right + 1, int(bounds.bottom) + 1), kit::ToQColor(kit::PanelBackgroundColor()));
    FillAlphaPattern(painter, QRect(0, 0, right + 1, bottom + 1));

    if (!stops_.empty()) {
        // The last column and the last row belong to the frame.
        const int width = int(bounds.right - bounds.left);
        for (int i = 0; i < width; i++)
            painter.fillRect(QRect(i, 0, 1, bottom), kit::ToQColor(GetColorAt(float(i))));
    }

    const kit::RgbColor panel = kit::PanelBackgroundColor();
    const QColor dark = kit::ToQColor(kit::TintColor(panel, kit::kDarken2Tint));
    painter.setPen(dark);
    painter.drawLine(0, 0, right, 0);
    painter.drawLine(0, 0, 0, bottom);
    painter.setPen(kit::ToQColor(kit::TintColor(panel, kit::kLighten2Tint)));
    painter.drawLine(1, bottom, right, bottom);
    painter.drawLine(right, 1, right, bottom);

    if (!editable_)
        return;
    // The selected marker last, over the others at its place.
    auto marker = [&](int index) {
        const int x = int(std::lround(MarkerX(index)));
        const int top = bottom + 1;
        // The 4 pixels to each side match kMarkerHalf, by which MarkerX keeps the shape inside the
        // strip.
        const QPolygon shape({QPoint(x, top), QPoint(x - 4, top + kMarkerHeight - 1),
                              QPoint(x + 4, top + kMarkerHeight - 1)});
        const bool selected = index == selected_;
        painter.setPen(selected ? QColor(160, 0, 0) : dark);
        painter.setBrush(selected ? QColor(200, 0, 0) : kit::ToQColor(stops_[size_t(index)].color));
        painter.drawPolygon(shape);
    };
    for (int i = 0; i < int(stops_.size()); i++)
        if (i != selected_ && !std::isnan(stops_[size_t(i)].pos))
            marker(i);
    if (selected_ >= 0 && !std::isnan(stops_[size_t(selected_)].pos))
        marker(selected_);
}

int GradientStrip::MarkerAt(float x) const
{
    auto distance = [&](int index) { return std::fabs(MarkerX(index) - x); };
    // Where markers overlap, the selected one wins even if another is nearer, so the marker drawn
    // on top is the one taken.
    if (selected_ >= 0 && distance(selected_) <= kPickDistance)
        return selected_;
    int best = -1;
    for (int i = 0; i < int(stops_.size()); i++)
        if (!std::isnan(stops_[size_t(i)].pos) && distance(i) <= kPickDistance &&
            (best < 0 || distance(i) <= distance(best)))
            best = i;
    return best;
}

void GradientStrip::MouseDown(kit::Point where)
{
    if (!editable_)
        return;
    const int picked = MarkerAt(where.x);
    if (picked < 0) {
        // No drag starts here, so moves after this press report nothing.
        if (handlers_.wanted)
            handlers_.wanted(PosAt(where.x));
        return;
    }
    dragging_ = true;
    // One number for the whole drag, so that its reports can be told to belong together.
    stroke_ = NewStroke();
    Pick(picked);
}

void GradientStrip::Pick(int index)
{
    SetSelected(index);
    // Passes the selection as SetSelected left it, which is -1 for an index outside the stops.
    if (handlers_.picked)
        handlers_.picked(selected_);
}

void GradientStrip::keyPressEvent(QKeyEvent *event)
{
    const int last = int(stops_.size()) - 1;
    // The keypad modifier is let through so that arrows on the number pad work too.
    if (!editable_ || last < 0 || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        kit::Control::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    // With nothing selected (-1), Left and Right both pick the first stop: max(0, -2) and
    // min(last, 0) are 0.
    case Qt::Key_Left: Pick(std::max(0, selected_ - 1)); break;
    case Qt::Key_Right: Pick(std::min(last, selected_ + 1)); break;
    case Qt::Key_Home: Pick(0); break;
    case Qt::Key_End: Pick(last); break;
    // Returns before accept, leaving keys the strip does not use to the base class.
    default: kit::Control::keyPressEvent(event); return;
    }
    event->accept();
}

void GradientStrip::MouseMoved(kit::Point where)
{
    // The owner may clear the selection during a drag, and there is then no stop to report.
    if (!editable_ || !dragging_ || selected_ < 0)
        return;
    if (handlers_.dragged)
        handlers_.dragged(selected_, PosAt(where.x), stroke_);
}

void GradientStrip::MouseUp(kit::Point)
{
    // A plain strip acts on the release, not on the press.
    if (!editable_)
        Invoke();
    dragging_ = false;
}
