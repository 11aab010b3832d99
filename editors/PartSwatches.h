#pragma once
// Where the layer list gets the picture of a layer: the swatches the
// library shows, rendered by POV-Ray and kept in the swatch cache. Handed
// to the list by the window, which owns the renderer (the editors reach no
// renderer of their own).

class QPainter;
class QRect;
class Texture;

class PartSwatches {
public:
    virtual ~PartSwatches() = default;
    // Draws the swatch of `part` as its text is now into `square`, asking for
    // it when it is not there yet; false when there is nothing to draw yet.
    // The list is redrawn when it comes.
    virtual bool Draw(QPainter &painter, const QRect &square, Texture *part) = 0;
    // `part` was edited: its swatch is asked for again once the edits settle.
    virtual void Changed(Texture *part) = 0;
    // `part` is gone, or no longer shown.
    virtual void Forget(const Texture *part) = 0;
};
