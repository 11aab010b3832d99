#pragma once
// A horizontal strip painting a gradient over the checkerboard, so that
// translucent stops show. It keeps its own stops, in ascending order of
// position, and knows nothing of the model. A click sends
// MSG_GRADIENT_CLICKED to the target (or, without one, to the window).

#include <cstdint>
#include <vector>

#include "colormap/GradientStop.h"
#include "kit/Colors.h"
#include "kit/Control.h"

enum : uint32_t {
    MSG_GRADIENT_CLICKED = 0x1973,
};

class GradientStrip : public kit::Control {
public:
    // Starts with opaque black at 0 and at 1.
    explicit GradientStrip(kit::Rect frame);

    // Goes before the first stop at `pos` or beyond; positions are kept as
    // given, stops never merged.
    void AddColor(kit::RgbColor color, float pos);
    // Positions compare exactly. Only the first stop at `pos` is touched;
    // ModifyColor adds a stop when there is none.
    void RemoveColor(float pos);
    void ModifyColor(kit::RgbColor color, float pos);
    void Reset();

    // The colour painted in pixel column x, interpolated in pixel coordinates
    // (alpha too). Left of the first stop and right of the last the end
    // colours carry on; a single stop fills the strip; no stop is (0, 0, 0, 0).
    kit::RgbColor GetColorAt(float x) const;

    const std::vector<GradientStop> &Stops() const { return stops; }

    void Draw(QPainter &painter, kit::Rect updateRect) override;
    void MouseUp(kit::Point where) override;

private:
    std::vector<GradientStop> stops;
};
