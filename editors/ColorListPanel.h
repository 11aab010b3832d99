#pragma once
// The panel of the patterns that take a short list of colors instead of a
// color map: checker (two) and hexagon (three). One cell per color in a row,
// and below them a color editor for the cell that is on. Every change of the
// editor is a step on that cell's color of the current pigment. Under them,
// what the pattern blends: its colours, or pigments or textures instead.

#include <cstdint>

#include "model/Pigment.h"
#include "editors/PatternPanel.h"

namespace kit {
class Box;
}
class ColorCell;
class ColorPanel;
class PartSwatches;

class ColorListPanel : public PatternPanel {
public:
    // For PIGMENT_CHECKER and PIGMENT_HEXAGON only.
    // `swatches` draws the pictures of the pigments or textures it may
    // blend instead (null: none).
    ColorListPanel(kit::Rect frame, PigmentType pigmentType, EditSession *session, PartSwatches *swatches = nullptr);
    void FrameResized(float width, float height) override;
    // The blend panel asked to be laid out again (its strip shown or
    // hidden): it is placed again at the height it needs.
    bool eventFilter(QObject *watched, QEvent *event) override;
    ~ColorListPanel() override;

    void AttachedToWindow() override;

    // The cells and the editor, which shows the current cell's color;
    // nothing without a current texture.
    void UpdateFromModel() override;

    int32_t CountCells() const { return pigmentType == PIGMENT_HEXAGON ? 3 : 2; }

    kit::Box *editorBox;
    ColorCell *colorCells[3] = {};
    ColorPanel *colorEditor;
    ColorCell *currentCell;
    PigmentType pigmentType;

private:
    // A click on a cell: the editor shows its colour.
    void CellChosen(ColorCell *cell);
    // The editor's rows changed the current cell's colour.
    void ColorChanged(uint32_t stroke);
};
