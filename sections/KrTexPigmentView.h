#pragma once
// The "Pigment" section: a box labelled with a pop-up of the 24 pigment
// kinds, showing the panel of the kind chosen. Choosing a kind is a step
// ("Pigment kind"); the pigment keeps every kind's parameters, so switching
// back and forth loses nothing.

#include <cstdint>

#include "sections/KrTexSectionView.h"

namespace kit {
class MenuField;
class PopUpMenu;
}  // namespace kit
class KrTexColorMapWin;
class KrTexColorMappedView;
class KrTexColorVectorView;
class KrTexGradientVectorView;
class KrTexImageMapView;
class KrTexMandelVectorView;
class KrTexMultiColorVectorView;
class KrTexQuiltedVectorView;
class KrTexSpiralVectorView;

class KrTexPigmentView : public KrTexSectionView {
public:
    // The color-mapped panels open `colorMapEditor` (null: none).
    KrTexPigmentView(kit::Rect frame, EditSession *session, KrTexColorMapWin *colorMapEditor);
    ~KrTexPigmentView() override;

    void AttachedToWindow() override;
    // The step to the kind (when there is a current texture), shown.
    void KindChosen(int32_t kind) override;

    // The kind menu, "Color" marked.
    kit::PopUpMenu *CreatePopup();
    void CreateBox(KrTexColorMapWin *colorMapEditor);
    // Shows the kind stored in the current pigment, its menu item marked
    // (none for a kind outside 0..23) and its panel; nothing without one.
    void UpdateFromModel() override;

    KrTexColorVectorView *colorView;
    KrTexImageMapView *imageMapView;
    KrTexColorMappedView *agateView;
    KrTexColorMappedView *bozoView;
    KrTexMultiColorVectorView *checkerView;
    KrTexColorMappedView *crackleView;
    KrTexColorMappedView *cylindricalView;
    KrTexColorMappedView *dentsView;
    KrTexColorMappedView *graniteView;
    KrTexGradientVectorView *gradientView;
    KrTexMultiColorVectorView *hexagonView;
    KrTexColorMappedView *leopardView;
    KrTexMandelVectorView *mandelView;
    KrTexColorMappedView *marbleView;
    KrTexColorMappedView *onionView;
    KrTexQuiltedVectorView *quiltedView;
    KrTexColorMappedView *ripplesView;
    KrTexColorMappedView *radialView;
    KrTexColorMappedView *sphericalView;
    KrTexSpiralVectorView *spiral1View;
    KrTexSpiralVectorView *spiral2View;
    KrTexColorMappedView *wavesView;
    KrTexColorMappedView *woodView;
    KrTexColorMappedView *wrinklesView;
    kit::MenuField *typeMenu;
};
