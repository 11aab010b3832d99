#pragma once
// The section editor titled "Normal": a box whose label is the pop-up menu of
// the normal kinds (the language table's patterns the model holds), and
// inside it the parameter panel of the chosen kind (the panel made from the
// table, the bump map form of the image map panel, or nothing for
// "None"). Choosing a kind is a step ("Normal kind"); the normal keeps the
// values of every kind, so switching loses none.

#include <cstdint>

#include "editors/PatternKinds.h"
#include "editors/SectionEditor.h"

class ImageMapEditor;
class PatternTablePanel;
class PartSwatches;
class Settings;
namespace kit {
class MenuField;
class PopUpMenu;
}  // namespace kit

class NormalEditor : public SectionEditor {
public:
    // `settings` keeps the bump map panel's folder.
    // `swatches` draws the pictures of a pattern's entries (null: none).
    NormalEditor(kit::Rect frame, EditSession *session, Settings *settings, PartSwatches *swatches = nullptr);
    ~NormalEditor() override;

    // The step to the kind (when there is a current texture), shown. A bump
    // map chosen for a normal that is off (value 0) is switched on in the
    // same step: it is chosen to be seen, and its form has no value row.
    void KindChosen(int32_t kind) override;

    // Shows the stored kind, its item marked (none for a kind without one),
    // and its panel; nothing without a current texture.
    void UpdateFromModel() override;

    kit::MenuField *typeMenu = nullptr;
    ImageMapEditor *bumpMapView = nullptr;
    // The panel made from the table for a pattern kind; null for the others.
    PatternTablePanel *PatternView(int32_t code) const;

private:
    PatternKinds kinds_;
    // No item is marked: until a texture is shown the field reads "type".
    kit::PopUpMenu *CreatePopup();
    void CreateBox(Settings *settings, PartSwatches *swatches);
};
