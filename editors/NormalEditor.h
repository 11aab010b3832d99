#pragma once
// The section editor titled "Normal": a box whose label is the pop-up menu of
// the normal kinds, and inside it the parameter panel of the chosen kind (a
// pattern panel, the bump map form of the image map panel, or nothing for
// "None"). Choosing a kind is a step ("Normal kind"); the normal keeps the
// values of every kind, so switching loses none.

#include <cstdint>

#include "editors/SectionEditor.h"

class ImageMapEditor;
class NormalPatternPanel;
class Settings;
namespace kit {
class MenuField;
class PopUpMenu;
}  // namespace kit

class NormalEditor : public SectionEditor {
public:
    // `settings` keeps the bump map panel's folder.
    NormalEditor(kit::Rect frame, EditSession *session, Settings *settings);
    ~NormalEditor() override;

    void AttachedToWindow() override;
    // The step to the kind (when there is a current texture), shown. A bump
    // map chosen for a normal that is off (value 0) is switched on in the
    // same step: it is chosen to be seen, and its form has no value row.
    void KindChosen(int32_t kind) override;

    // Shows the stored kind, its item marked (none for a kind without one),
    // and its panel; nothing without a current texture.
    void UpdateFromModel() override;

    kit::MenuField *typeMenu = nullptr;
    NormalPatternPanel *agateView = nullptr;
    ImageMapEditor *bumpMapView = nullptr;
    NormalPatternPanel *bumpsView = nullptr;
    NormalPatternPanel *crackleView = nullptr;
    NormalPatternPanel *dentsView = nullptr;
    NormalPatternPanel *graniteView = nullptr;
    NormalPatternPanel *leopardView = nullptr;
    NormalPatternPanel *marbleView = nullptr;
    NormalPatternPanel *onionView = nullptr;
    NormalPatternPanel *ripplesView = nullptr;
    NormalPatternPanel *wavesView = nullptr;
    NormalPatternPanel *woodView = nullptr;
    NormalPatternPanel *wrinklesView = nullptr;

private:
    // No item is marked: until a texture is shown the field reads "type".
    kit::PopUpMenu *CreatePopup();
    void CreateBox(Settings *settings);
};
