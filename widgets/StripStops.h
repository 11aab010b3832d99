#pragma once
// A colour map as a gradient strip shows it: one stop per cell, in the
// map's order, each colour as a screen can show it.

#include <vector>

#include "widgets/GradientStop.h"
#include "model/ColorMap.h"

std::vector<GradientStop> StripStops(const ColorMap &map);
