#pragma once
// The color map editor: one window for the whole program in which the user
// edits the color map of the current texture's pigment, stop by stop and
// exactly as POV-Ray reads it. The strip shows the map with a marker under
// each stop; a row of cells below it holds one cell per stop, in the map's
// order, so that stops at one position can each be chosen. The selected
// stop's position and colour are edited in the rows under them; Add, Delete
// and Reverse change the stops. Nothing is written until the user changes
// something, and every change is one step of the edit session on the
// current texture, so the model, the strips and the preview follow at once.
//
// The editor follows the current texture. "Ok" closes it; "Cancel" (or
// Escape) takes back every step it made since it was opened, on whichever
// texture, and leaves none of them in the history.

#include <cstdint>
#include <vector>

#include "kit/Window.h"
#include "model/Color.h"
#include "model/ColorMap.h"
#include "editors/ColorMapOpener.h"
#include "editors/SessionClient.h"

class ColorCell;
class ColorPanel;
class FloatSlider;
class GradientStrip;
class QLabel;
class QScrollArea;
namespace kit {
class Button;
class View;
}  // namespace kit

class ColorMapEditor : public kit::Window, public SessionClient, public ColorMapOpener {
public:
    ColorMapEditor(kit::Rect frame, EditSession *session);

    // Shows the editor on the current texture's map (nothing without one).
    // A new editing session starts when it was hidden.
    void Open() override;

    // The stop being edited, -1 when the map has none.
    int Selected() const { return selected_; }
    void Select(int index);

    // The steps, as the controls make them; each is one step named for the
    // Edit menu, none when it would change nothing.
    // A new stop at `pos` with the colour the map has there, after the stops
    // at or before it; it becomes the selected one. Refused (a beep) when the
    // map holds as many stops as POV-Ray takes.
    void AddStopAt(float pos);
    // The selected stop goes; the last stop of a map stays.
    void DeleteSelected();
    // The selected stop to `pos`: it keeps its place among stops at the same
    // position and passes only those it moves beyond.
    void MoveSelected(float pos, uint32_t stroke, const char *name);
    // Every position p becomes 1 - p, the order reversed with them.
    void Reverse();
    // "Add": a stop halfway from the selected one to the next (from the
    // last, to the one before).
    void AddStop();

    kit::View *backgroundView;
    kit::View *titleView;
    GradientStrip *strip;
    QScrollArea *cellArea;
    std::vector<ColorCell *> cells;  // one per stop, in the map's order
    QLabel *stopLabel;
    FloatSlider *positionRow;
    ColorPanel *colorEditor;
    kit::Button *addButton;
    kit::Button *deleteButton;
    kit::Button *reverseButton;
    kit::Button *okButton;
    kit::Button *cancelButton;

protected:
    // Escape cancels, as the window has no close box; Delete takes the
    // selected stop away when no text field has the keys.
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The map as the editor holds it: the current texture's, or none.
    const ColorMap *Map() const;
    // `map` as the step `name` on the current texture, in this session.
    void Commit(const char *name, const ColorMap &map, uint32_t stroke = 0);
    // Display only: the strip, the cells and the rows from the model.
    void ShowModel() override;
    void ShowSelected();
    // A click on a stop's cell.
    void CellChosen(const ColorCell *cell);
    // The colour rows changed the selected stop's colour.
    void ColorRowChanged(uint32_t stroke);
    void Cancel();

    // Holds the cells inside the scrolled area.
    kit::View *cellHolder_;
    // The steps of the session opened last carry this number.
    uint32_t group_ = 0;
    int selected_ = -1;
};
