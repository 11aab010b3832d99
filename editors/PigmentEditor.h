#pragma once
// The "Pigment" section: a box labelled with a pop-up of the 24 pigment
// kinds, showing the panel of the kind chosen. Choosing a kind is a step
// ("Pigment kind"); the pigment keeps every kind's parameters, so switching
// back and forth loses nothing.

#include <cstdint>

#include "editors/SectionEditor.h"

namespace kit {
class MenuField;
class PopUpMenu;
}  // namespace kit
class ColorMapOpener;
class Settings;
class ColorMapPanel;
class ColorPanel;
class GradientPanel;
class ImageMapEditor;
class MandelPanel;
class ColorListPanel;
class QuiltedPanel;
class SpiralPanel;

class PigmentEditor : public SectionEditor {
public:
    // The color-mapped panels open `colorMapEditor` (null: none).
    PigmentEditor(kit::Rect frame, EditSession *session, ColorMapOpener *colorMapEditor, Settings *settings);
    ~PigmentEditor() override;

    void AttachedToWindow() override;
    // The step to the kind (when there is a current texture), shown.
    void KindChosen(int32_t kind) override;

    // The kind menu, "Color" marked.
    kit::PopUpMenu *CreatePopup();
    void CreateBox(ColorMapOpener *colorMapEditor, Settings *settings);
    // Shows the kind stored in the current pigment, its menu item marked
    // (none for a kind outside 0..23) and its panel; nothing without one.
    void UpdateFromModel() override;

    ColorPanel *colorView;
    ImageMapEditor *imageMapView;
    ColorMapPanel *agateView;
    ColorMapPanel *bozoView;
    ColorListPanel *checkerView;
    ColorMapPanel *crackleView;
    ColorMapPanel *cylindricalView;
    ColorMapPanel *dentsView;
    ColorMapPanel *graniteView;
    GradientPanel *gradientView;
    ColorListPanel *hexagonView;
    ColorMapPanel *leopardView;
    MandelPanel *mandelView;
    ColorMapPanel *marbleView;
    ColorMapPanel *onionView;
    QuiltedPanel *quiltedView;
    ColorMapPanel *ripplesView;
    ColorMapPanel *radialView;
    ColorMapPanel *sphericalView;
    SpiralPanel *spiral1View;
    SpiralPanel *spiral2View;
    ColorMapPanel *wavesView;
    ColorMapPanel *woodView;
    ColorMapPanel *wrinklesView;
    kit::MenuField *typeMenu;
};
