/*
 * Float value types for a point and a rectangle; InsetBy, OffsetBy and OffsetTo change the
 * rectangle in place and return it for chaining, while their Copy forms run the same step on a
 * local copy.
 */
#pragma once
// A rectangle with inclusive edges, as the program's geometry is written:
// (0, 0, 180, 100) covers 181 by 101 pixels. Width() is right - left.

namespace kit {

struct Point {
    float x = 0;
    float y = 0;
};

// The default has right and bottom at -1, so it fails IsValid() and contains no point.
struct Rect {
    float left = 0;
    float top = 0;
    float right = -1;
    float bottom = -1;

    Rect() = default;
    Rect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}

    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
    bool IsValid() const { return left <= right && top <= bottom; }

    // Nothing stops the edges from crossing: (0, 0, 10, 10) inset by 6 gives (6, 6, 4, 4), which
    // is not valid.
    Rect &InsetBy(float dx, float dy) { left += dx; top += dy; right -= dx; bottom -= dy; return *this; }
    Rect &OffsetBy(float dx, float dy) { left += dx; top += dy; right += dx; bottom += dy; return *this; }
    // The far edges move first because they need the old left and top: (10, 10, 30, 20) sent to
    // (0, 0) becomes (0, 0, 20, 10).
    Rect &OffsetTo(float x, float y) { right += x - left; bottom += y - top; left = x; top = y; return *this; }
    Rect InsetByCopy(float dx, float dy) const { Rect r = *this; return r.InsetBy(dx, dy); }
    Rect OffsetByCopy(float dx, float dy) const { Rect r = *this; return r.OffsetBy(dx, dy); }
    Rect OffsetToCopy(float x, float y) const { Rect r = *this; return r.OffsetTo(x, y); }
    bool Contains(Point p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }

    bool operator==(const Rect &o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const Rect &o) const { return !(*this == o); }
};

}  // namespace kit
