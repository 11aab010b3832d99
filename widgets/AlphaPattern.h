#pragma once
// The checkerboard laid under translucent colours so that their transparency
// shows: 8 by 8 pixels, one byte per row from the top, the most significant
// bit leftmost; a set bit is black, a clear bit white. That makes 4-pixel
// squares with black at the top left of each tile.

#include <cstdint>

class QPainter;
class QRect;

extern const uint8_t alphaPattern[8];

// Fills `rect` (in the painter's view coordinates) with the pattern, opaque.
// The tiles are aligned to the view's origin, not to the rectangle, so
// neighbouring fills line up.
void FillAlphaPattern(QPainter &painter, const QRect &rect);
