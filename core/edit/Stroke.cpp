/*
 * Counts strokes in one atomic shared by all threads, skipping 0 on wrapping.
 */
#include "edit/Stroke.h"

#include <atomic>

uint32_t NewStroke()
{
    static std::atomic<uint32_t> last{0};
    uint32_t stroke = ++last;
    if (stroke == 0)  // after four billion strokes
        stroke = ++last;
    return stroke;
}
