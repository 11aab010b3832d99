/*
 * Finds the stops around a point by a linear scan.
 */
#include "widgets/MapSpan.h"

MapSpan SpanAt(const std::vector<float> &positions, double point)
{
    // An empty list would wrap around here.
    const size_t last = positions.size() - 1;
    if (last == 0 || point <= positions.front())
        return {0, 0};
    if (point >= positions.back())
        return {last, last};
    size_t upper = 1;
    while (upper < last && point > positions[upper])
        ++upper;
    return {upper - 1, upper};
}
