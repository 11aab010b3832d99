/*
 * Builds the editor for the kind of a texture's pigment: a pop-up menu and one parameter panel for
 * each kind it lists. CreateBox() makes the panels once, registers them with the base class by
 * kind and keeps typed pointers to them. From then on ChangeTypeView() is the one path for a
 * change: it stores the kind in the current texture, marks the menu item and lets the base swap
 * panels. UpdateFromModel() goes through it as well, writing back the value it has just read.
 */
#include "sections/KrTexPigmentView.h"

#include "app/KrTexApp.h"
#include "kit/MenuField.h"
#include "kit/MenuItem.h"
#include "kit/PopUpMenu.h"
#include "model/Texture.h"
#include "patterns/KrTexColorMappedView.h"
#include "patterns/KrTexColorVectorView.h"
#include "patterns/KrTexGradientVectorView.h"
#include "patterns/KrTexMandelVectorView.h"
#include "patterns/KrTexMultiColorVectorView.h"
#include "patterns/KrTexQuiltedVectorView.h"
#include "patterns/KrTexSpiralVectorView.h"
#include "sections/KrTexImageMapView.h"

namespace {

// The menu's order, which is not the kinds' order; -1 is the separator.
const int32_t kMenuOrder[] = {
    PIGMENT_COLOR,     PIGMENT_IMAGE_MAP, -1,
    PIGMENT_AGATE,     PIGMENT_BOZO,      PIGMENT_CHECKER, PIGMENT_CRACKLE,   PIGMENT_CYLINDRICAL,
    PIGMENT_DENTS,     PIGMENT_GRADIENT,  PIGMENT_GRANITE, PIGMENT_HEXAGON,   PIGMENT_LEOPARD,
    PIGMENT_MANDEL,    PIGMENT_MARBLE,    PIGMENT_ONION,   PIGMENT_QUILTED,   PIGMENT_RADIAL,
    PIGMENT_RIPPLES,   PIGMENT_SPHERICAL, PIGMENT_SPIRAL1, PIGMENT_SPIRAL2,   PIGMENT_WAVES,
    PIGMENT_WOOD,      PIGMENT_WRINKLES,
};

}  // namespace

KrTexPigmentView::KrTexPigmentView(kit::Rect frame) : KrTexSectionView(frame, "Pigment")
{
    CreateBox();
}

KrTexPigmentView::~KrTexPigmentView() = default;

kit::PopUpMenu *KrTexPigmentView::CreatePopup()
{
    auto *menu = new kit::PopUpMenu("Color");
    for (int32_t kind : kMenuOrder) {
        // The separator has to be caught before the kind is used as an index, since -1 would read
        // ahead of the start of the string table.
        if (kind < 0) {
            menu->AddSeparatorItem();
            continue;
        }
        auto *message = new kit::Message(MSG_TYPE_SELECTED);
        // ChangeTypeView() finds the item to mark by this field, so both must use the name "type".
        message->AddInt32("type", kind);
        menu->AddItem(new kit::MenuItem(nicePigmentTypeStrings[kind], message));
    }
    // The item is looked up by its label once the loop has added it, so PIGMENT_COLOR must stay in
    // kMenuOrder. The mark agrees with the panel that CreateBox() shows first.
    menu->FindItem(nicePigmentTypeStrings[PIGMENT_COLOR])->SetMarked(true);
    return menu;
}

void KrTexPigmentView::CreateBox()
{
    kit::Rect frame;
    // Fills in the frame that every panel below is given, so it comes before the first of them.
    typeMenu = CreateTypeBox(CreatePopup(), &frame);
    // Returns the view with its own type, so that one call both registers a panel and sets a
    // member of the matching class.
    auto add = [this](PigmentType kind, auto *view) {
        RegisterTypeView(kind, view);
        return view;
    };
    // Comes ahead of the other panels because the switch that follows asks for this kind.
    colorView = add(PIGMENT_COLOR, new KrTexColorVectorView(frame, KrTexColorVectorView::kPigmentColor));
    // Shown until a texture is selected. The base's switch, so that building
    // the editor never writes a kind into a texture that happens to be current.
    KrTexSectionView::ChangeTypeView(PIGMENT_COLOR);
    imageMapView = add(PIGMENT_IMAGE_MAP, new KrTexImageMapView(frame, false));
    agateView = add(PIGMENT_AGATE, new KrTexColorMappedView(frame, PIGMENT_AGATE, "agate"));
    bozoView = add(PIGMENT_BOZO, new KrTexColorMappedView(frame, PIGMENT_BOZO, "bozo"));
    // Checker and hexagon share one panel class, and the kind passed in tells them apart; the two
    // spirals do the same with theirs.
    checkerView = add(PIGMENT_CHECKER, new KrTexMultiColorVectorView(frame, PIGMENT_CHECKER));
    crackleView = add(PIGMENT_CRACKLE, new KrTexColorMappedView(frame, PIGMENT_CRACKLE, "crackle"));
    cylindricalView = add(PIGMENT_CYLINDRICAL, new KrTexColorMappedView(frame, PIGMENT_CYLINDRICAL, "cylindrical"));
    dentsView = add(PIGMENT_DENTS, new KrTexColorMappedView(frame, PIGMENT_DENTS, "dents"));
    graniteView = add(PIGMENT_GRANITE, new KrTexColorMappedView(frame, PIGMENT_GRANITE, "granite"));
    gradientView = add(PIGMENT_GRADIENT, new KrTexGradientVectorView(frame));
    hexagonView = add(PIGMENT_HEXAGON, new KrTexMultiColorVectorView(frame, PIGMENT_HEXAGON));
    leopardView = add(PIGMENT_LEOPARD, new KrTexColorMappedView(frame, PIGMENT_LEOPARD, "leopard"));
    mandelView = add(PIGMENT_MANDEL, new KrTexMandelVectorView(frame));
    marbleView = add(PIGMENT_MARBLE, new KrTexColorMappedView(frame, PIGMENT_MARBLE, "marble"));
    onionView = add(PIGMENT_ONION, new KrTexColorMappedView(frame, PIGMENT_ONION, "onion"));
    quiltedView = add(PIGMENT_QUILTED, new KrTexQuiltedVectorView(frame));
    ripplesView = add(PIGMENT_RIPPLES, new KrTexColorMappedView(frame, PIGMENT_RIPPLES, "ripples"));
    // The order of these calls does not shape the menu: radial follows ripples here but precedes
    // it in kMenuOrder. A new kind needs an entry in both places.
    radialView = add(PIGMENT_RADIAL, new KrTexColorMappedView(frame, PIGMENT_RADIAL, "radial"));
    sphericalView = add(PIGMENT_SPHERICAL, new KrTexColorMappedView(frame, PIGMENT_SPHERICAL, "spherical"));
    spiral1View = add(PIGMENT_SPIRAL1, new KrTexSpiralVectorView(frame, PIGMENT_SPIRAL1, "spiral1"));
    spiral2View = add(PIGMENT_SPIRAL2, new KrTexSpiralVectorView(frame, PIGMENT_SPIRAL2, "spiral2"));
    wavesView = add(PIGMENT_WAVES, new KrTexColorMappedView(frame, PIGMENT_WAVES, "waves"));
    woodView = add(PIGMENT_WOOD, new KrTexColorMappedView(frame, PIGMENT_WOOD, "wood"));
    wrinklesView = add(PIGMENT_WRINKLES, new KrTexColorMappedView(frame, PIGMENT_WRINKLES, "wrinkles"));
}

void KrTexPigmentView::AttachedToWindow()
{
    KrTexSectionView::AttachedToWindow();
    typeMenu->Menu()->SetTargetForItems(this);
    UpdateFromModel();
}

void KrTexPigmentView::UpdateFromModel()
{
    // Without a texture the panel and the mark stay as they were, which after construction means
    // Color.
    if (app == nullptr || app->currentTexture == nullptr)
        return;
    ChangeTypeView(app->currentTexture->pigment->type);
}

int32_t KrTexPigmentView::ChangeTypeView(int32_t kind)
{
    if (app != nullptr && app->currentTexture != nullptr) {
        app->currentTexture->pigment->type = PigmentType(kind);
        typeMenu->Menu()->MarkItemWith("type", kind);
    }
    // Reached with or without a texture, so the panel changes even when there is nothing to store.
    // The explicit base call keeps this override from calling itself.
    KrTexSectionView::ChangeTypeView(kind);
    return 0;
}
