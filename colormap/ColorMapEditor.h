#pragma once
// The color map editor: one window for the whole program in which the user
// edits the color map of a color-mapped pattern. The map is shown as twenty
// cells at the positions i / 19, each a stop when it is in use, with the
// resulting gradient above them. The current cell's color is edited in the
// embedded color editor; the buttons copy, move or swap a color to the cell
// clicked next, mirror or clear the gradient. Each operation is a step of
// the edit session on the current texture's map, so the map in the model,
// the strips and the preview follow at once; "Ok" closes the editor, "Cancel"
// puts back the map it was opened on (as one more step) and closes it.

#include <cstdint>

#include "kit/Window.h"
#include "model/Color.h"
#include "model/ColorMap.h"
#include "ui/SessionClient.h"

class GradientStrip;
class ColorCell;
class ColorPanel;
namespace kit {
class Box;
class Button;
class View;
}  // namespace kit

enum : uint32_t {
    MSG_COPY_COLOR = 0x800b,
    MSG_MOVE_COLOR = 0x800c,
    MSG_SWAP_COLOR = 0x800d,
    MSG_INVERT_GRADIENT = 0x800e,
    MSG_CLEAR_GRADIENT = 0x800f,
};

class ColorMapEditor : public kit::Window, public SessionClient {
public:
    static constexpr int kCellCount = 20;

    ColorMapEditor(kit::Rect frame, EditSession *session);

    // Shows the editor on the current texture's map (nothing without one).
    void Open();
    // Loads `map` into the cells, each stop going to the nearest cell (a
    // position halfway between two cells goes to the lower one). The map is
    // only read.
    void SetGradient(const ColorMap *map);

    // Mirrors the cells: colors and use move, positions stay. A step.
    void InvertGradient();
    // Black stops at both ends, nothing between. Display only: the button's
    // step is ClearAsked's.
    void ClearGradient();
    // The strip again from the cells in use.
    void ReInitializeGradientView();

    void MessageReceived(kit::Message *message) override;

    kit::View *backgroundView;
    kit::Box *modeBox;
    kit::View *titleView;
    GradientStrip *gradientView;
    ColorCell *colorCells[kCellCount];
    ColorPanel *colorEditor;
    kit::Button *okButton;
    kit::Button *cancelButton;
    kit::Button *invertButton;
    kit::Button *clearButton;
    kit::Button *copyButton;
    kit::Button *moveButton;
    kit::Button *swapButton;
    ColorCell *currentCell;
    // Cells waiting for the next click on another cell to complete a Copy,
    // Move or Swap.
    ColorCell *copySource = nullptr;
    ColorCell *moveSource = nullptr;
    ColorCell *swapSource = nullptr;

protected:
    // Escape cancels, as the window has no close box.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CreateTitle(const char *text);
    void CellSelected(ColorCell *cell);
    // The strip gets or loses the cell's stop as the cell is in use or not.
    void ShowUseInStrip(ColorCell *cell);
    void ClearAsked();
    void Cancel();
    void SetCell(ColorCell *cell, bool used, const Color &color);
    // The map of the cells in use.
    ColorMap CellsMap() const;
    // That map as the step `name` on the current texture, when it differs
    // from the cells' map as last loaded or committed: a click that changed
    // nothing is no step, even on a map whose stops lie between the cells.
    void Commit(const char *name, uint32_t stroke = 0);
    // Another step than ours, or another texture: the cells show the map
    // now held, the current cell staying where it was.
    void ShowModel() override;

    // The map the editor was opened on, which Cancel puts back.
    ColorMap openedMap_;
    ColorMap committedCells_;
};
