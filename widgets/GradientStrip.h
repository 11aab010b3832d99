#pragma once
// A horizontal strip painting a colour map over the checkerboard, so that
// translucent stops show. It keeps the stops in the map's order and paints
// them as POV-Ray reads a map: left of the first stop its colour, right of
// the last one its colour, and between them from each stop to the next one
// whose position is not below the point, so two stops at one position make
// a hard edge in the order they are given. It knows nothing of the model.
//
// A plain strip calls its action on a click. An editable one shows a marker under each stop (the
// selected one filled) and tells its StopHandlers what the mouse does: a
// press on a marker selects that stop (picked), dragging it moves it
// (dragged, with one stroke from press to release), and a press away from
// every marker asks for a new stop there (wanted). With the keys, Left and
// Right pick the stop before or after the selected one, Home and End the
// first and the last.

#include <cstdint>
#include <functional>
#include <vector>

#include "widgets/GradientStop.h"
#include "kit/Colors.h"
#include "kit/Control.h"

class GradientStrip : public kit::Control {
public:
    // The height of the marker row of an editable strip.
    static constexpr int kMarkerHeight = 9;

    // Starts with no stop.
    explicit GradientStrip(kit::Rect frame, bool editable = false);

    // Called at once, from the mouse and key handlers of an editable strip.
    struct StopHandlers {
        std::function<void(int index)> picked;
        // The stop may have changed places in the map as it went: the owner
        // keeps it selected, so `index` is the selection.
        std::function<void(int index, float pos, uint32_t stroke)> dragged;
        std::function<void(float pos)> wanted;
    };
    void SetStopHandlers(StopHandlers handlers) { handlers_ = std::move(handlers); }

    // Display only. Stops whose position is no number are kept but not drawn.
    void SetStops(std::vector<GradientStop> stops);
    const std::vector<GradientStop> &Stops() const { return stops_; }
    // -1: none.
    void SetSelected(int index);
    int Selected() const { return selected_; }

    // The colour painted in pixel column x, interpolated in pixel
    // coordinates (alpha too); no stop is (0, 0, 0, 0).
    kit::RgbColor GetColorAt(float x) const;
    // The pixel column of a position (positions beyond the ends at the ends)
    // and the position of a column, in thousandths.
    float XOf(float pos) const;
    float PosAt(float x) const;

    void Draw(QPainter &painter, kit::Rect updateRect) override;
    void MouseDown(kit::Point where) override;
    void MouseMoved(kit::Point where) override;
    void MouseUp(kit::Point where) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Pick(int index);
    // The strip's width in pixel columns (the frame takes the last one).
    float Width() const;
    int GradientHeight() const;
    // Where the marker of a stop is drawn and picked: at its column, kept
    // whole inside the strip.
    float MarkerX(int index) const;
    // The stop whose marker is under `x`: the selected one first, else the
    // nearest, the later of two at one place; -1 when none is near.
    int MarkerAt(float x) const;

    std::vector<GradientStop> stops_;
    bool editable_;
    StopHandlers handlers_;
    int selected_ = -1;
    bool dragging_ = false;
    uint32_t stroke_ = 0;
};
