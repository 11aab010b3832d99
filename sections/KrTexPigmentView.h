#pragma once
// The "Pigment" section: a box labelled with a pop-up of the 24 pigment
// kinds, showing the panel of the kind chosen. Choosing a kind stores it in
// the current pigment at once; the pigment keeps every kind's parameters, so
// switching back and forth loses nothing.

#include <cstdint>

#include "sections/KrTexSectionView.h"

namespace kit {
class MenuField;
class PopUpMenu;
}  // namespace kit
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
    explicit KrTexPigmentView(kit::Rect frame);
    ~KrTexPigmentView() override;

    // MSG_TYPE_SELECTED reaches ChangeTypeView through the base.
    void AttachedToWindow() override;
    // Stores the kind in the current pigment (when there is one), marks its
    // menu item (none for a kind outside 0..23) and shows its panel. 0.
    int32_t ChangeTypeView(int32_t kind) override;

    // The kind menu, "Color" marked.
    kit::PopUpMenu *CreatePopup();
    void CreateBox();
    // Shows the kind stored in the current pigment; nothing without one.
    void UpdateFromModel();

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
