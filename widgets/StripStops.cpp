/*
 * Converts cell colours through DisplayColor and passes their positions straight through.
 */
#include "widgets/StripStops.h"

#include "widgets/DisplayColor.h"

std::vector<GradientStop> StripStops(const ColorMap &map)
{
    std::vector<GradientStop> stops;
    // Exact final count, so appending never reallocates.
    stops.reserve(map.cells.size());
    for (const ColorMapCell &cell : map.cells)
        stops.emplace_back(DisplayColor(cell.color), cell.pos);
    return stops;
}
