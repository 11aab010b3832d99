#pragma once
// The panel of the patterns that take a short list of colors instead of a
// color map: checker (two) and hexagon (three). One cell per color in a row,
// and below them a color editor for the cell that is on. Every change writes
// the kind and all the colors into the current pigment.

#include <cstdint>

#include "model/Pigment.h"
#include "patterns/KrTexVectorView.h"

namespace kit {
class Box;
}
class KrTexColorCell;
class KrTexColorVectorView;

class KrTexMultiColorVectorView : public KrTexVectorView {
public:
    // For PIGMENT_CHECKER and PIGMENT_HEXAGON only.
    KrTexMultiColorVectorView(kit::Rect frame, PigmentType pigmentType);
    ~KrTexMultiColorVectorView() override;

    void AttachedToWindow() override;
    void MessageReceived(kit::Message *message) override;

    // Both do nothing without a current texture. Loading leaves the editor
    // alone: it loads the first color itself when it is attached.
    virtual void UpdateFromModel();
    virtual void UpdateModel();

    int32_t CountCells() const { return pigmentType == PIGMENT_HEXAGON ? 3 : 2; }

    kit::Box *editorBox;
    KrTexColorCell *colorCells[3] = {};
    KrTexColorVectorView *colorEditor;
    KrTexColorCell *currentCell;
    PigmentType pigmentType;
};
