#pragma once
// The "Pigment" section: a box labelled with a pop-up of the pigment kinds
// (the language table's patterns the model holds), showing the panel of the
// kind chosen: a plain color, an image map, a list of colors, or the panel
// made from the table. Choosing a kind is a step
// ("Pigment kind"); the pigment keeps every kind's parameters, so switching
// back and forth loses nothing.

#include <cstdint>

#include "editors/PatternKinds.h"
#include "editors/SectionEditor.h"

namespace kit {
class MenuField;
class PopUpMenu;
}  // namespace kit
class ColorMapOpener;
class PartSwatches;
class Settings;
class ColorPanel;
class ImageMapEditor;
class ColorListPanel;
class PatternTablePanel;

class PigmentEditor : public SectionEditor {
public:
    // The color-mapped panels open `colorMapEditor` (null: none).
    // `swatches` draws the pictures of a pattern's entries (null: none).
    PigmentEditor(kit::Rect frame, EditSession *session, ColorMapOpener *colorMapEditor, Settings *settings,
                  PartSwatches *swatches = nullptr);
    ~PigmentEditor() override;

    // The step to the kind (when there is a current texture), shown.
    void KindChosen(int32_t kind) override;

    // The kind menu, "Color" marked.
    kit::PopUpMenu *CreatePopup();
    void CreateBox(ColorMapOpener *colorMapEditor, Settings *settings, PartSwatches *swatches);
    // Shows the kind stored in the current pigment, its menu item marked
    // (none for a kind outside 0..23) and its panel; nothing without one.
    void UpdateFromModel() override;

    // The panel made from the table for a kind that blends a colour map;
    // null for the others.
    PatternTablePanel *PatternView(int32_t code) const;

    ColorPanel *colorView;
    ImageMapEditor *imageMapView;
    ColorListPanel *checkerView;
    ColorListPanel *hexagonView;
    kit::MenuField *typeMenu;

private:
    PatternKinds kinds_;
};
