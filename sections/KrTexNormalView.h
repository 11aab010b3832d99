#pragma once
// The section editor titled "Normal": a box whose label is the pop-up menu of
// the normal kinds, and inside it the parameter panel of the chosen kind (a
// pattern panel, the bump map form of the image map panel, or nothing for
// "None"). Choosing a kind stores it into the current texture's normal at
// once; the normal keeps the values of every kind, so switching loses none.

#include <cstdint>

#include "sections/KrTexSectionView.h"

class KrTexImageMapView;
class KrTexNormalPatternView;
namespace kit {
class MenuField;
class PopUpMenu;
}  // namespace kit

class KrTexNormalView : public KrTexSectionView {
public:
    explicit KrTexNormalView(kit::Rect frame);
    ~KrTexNormalView() override;

    void AttachedToWindow() override;
    // With a current texture: stores the kind into its normal and marks the
    // kind's item (none for a kind without one); then shows the kind's panel.
    int32_t ChangeTypeView(int32_t kind) override;

    // Shows the stored kind; nothing without a current texture.
    void UpdateFromModel();

    kit::MenuField *typeMenu = nullptr;
    KrTexNormalPatternView *agateView = nullptr;
    KrTexImageMapView *bumpMapView = nullptr;
    KrTexNormalPatternView *bumpsView = nullptr;
    KrTexNormalPatternView *crackleView = nullptr;
    KrTexNormalPatternView *dentsView = nullptr;
    KrTexNormalPatternView *graniteView = nullptr;
    KrTexNormalPatternView *leopardView = nullptr;
    KrTexNormalPatternView *marbleView = nullptr;
    KrTexNormalPatternView *onionView = nullptr;
    KrTexNormalPatternView *ripplesView = nullptr;
    KrTexNormalPatternView *wavesView = nullptr;
    KrTexNormalPatternView *woodView = nullptr;
    KrTexNormalPatternView *wrinklesView = nullptr;

private:
    // No item is marked: until a texture is shown the field reads "type".
    kit::PopUpMenu *CreatePopup();
    void CreateBox();
};
