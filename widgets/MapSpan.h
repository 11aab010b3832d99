#pragma once
// Where a point falls in a color map as POV-Ray reads the map: at or before
// the first stop, that stop; at or after the last, the last; else between
// the first stop whose position is not below the point and the stop before
// it, in the map's order. So two stops at one position are a hard edge in
// the order given. The strip and the editor both read maps so.

#include <cstddef>
#include <vector>

struct MapSpan {
    size_t low;
    size_t high;  // low == high: the point takes that stop alone
};

// `positions` in the map's order, none of them a NaN, at least one.
MapSpan SpanAt(const std::vector<float> &positions, double point);
