/*
 * Builds the editor for the kind of a texture's normal: a pop-up menu over a set of panels that
 * share one frame. Each menu item carries its kind in a message, and ChangeTypeView() writes a
 * kind into the current texture, marks its item and has the base class switch panels. The box is
 * built in the constructor, but the items get their target, and the stored kind is shown, only in
 * AttachedToWindow().
 */
#include "sections/KrTexNormalView.h"

#include "app/KrTexApp.h"
#include "kit/Menu.h"
#include "kit/MenuField.h"
#include "kit/MenuItem.h"
#include "kit/PopUpMenu.h"
#include "model/Normal.h"
#include "model/Texture.h"
#include "patterns/KrTexNormalPatternView.h"
#include "sections/KrTexImageMapView.h"

namespace {

// The kinds as the menu lists them, top to bottom.
const NormalType kMenuOrder[] = {
    NORMAL_NONE,   NORMAL_BUMP_MAP, NORMAL_AGATE,   NORMAL_BUMPS,   NORMAL_CRACKLE, NORMAL_DENTS, NORMAL_GRANITE,
    NORMAL_LEOPARD, NORMAL_MARBLE,  NORMAL_ONION,   NORMAL_RIPPLES, NORMAL_WAVES,   NORMAL_WOOD,  NORMAL_WRINKLES,
};

}  // namespace

KrTexNormalView::KrTexNormalView(kit::Rect frame) : KrTexSectionView(frame, "Normal")
{
    CreateBox();
}

KrTexNormalView::~KrTexNormalView() = default;

kit::PopUpMenu *KrTexNormalView::CreatePopup()
{
    auto *menu = new kit::PopUpMenu("type");
    for (NormalType kind : kMenuOrder) {
        auto *message = new kit::Message(MSG_TYPE_SELECTED);
        // ChangeTypeView() marks items by this same "type" field, so the name must match there.
        message->AddInt32("type", kind);
        menu->AddItem(new kit::MenuItem(niceNormalTypeStrings[kind], message));
    }
    return menu;
}

void KrTexNormalView::CreateBox()
{
    kit::Rect common;
    typeMenu = CreateTypeBox(CreatePopup(), &common);

    // CreateTypeBox() has to run first, since it fills in the frame that the panels take. The
    // lambda holds that local frame by reference and must not outlive this call.
    auto pattern = [this, &common](NormalType kind) {
        auto *view = new KrTexNormalPatternView(common, kind);
        RegisterTypeView(kind, view);
        return view;
    };
    agateView = pattern(NORMAL_AGATE);
    bumpMapView = new KrTexImageMapView(common, true);
    RegisterTypeView(NORMAL_BUMP_MAP, bumpMapView);
    bumpsView = pattern(NORMAL_BUMPS);
    // Shown, not stored: a texture may already be current while the main
    // window builds its editors, and its normal must stay as it is.
    KrTexSectionView::ChangeTypeView(NORMAL_BUMPS);
    crackleView = pattern(NORMAL_CRACKLE);
    dentsView = pattern(NORMAL_DENTS);
    graniteView = pattern(NORMAL_GRANITE);
    leopardView = pattern(NORMAL_LEOPARD);
    marbleView = pattern(NORMAL_MARBLE);
    onionView = pattern(NORMAL_ONION);
    ripplesView = pattern(NORMAL_RIPPLES);
    wavesView = pattern(NORMAL_WAVES);
    woodView = pattern(NORMAL_WOOD);
    wrinklesView = pattern(NORMAL_WRINKLES);
    // "None" is registered with a null view, as it has no parameters to edit.
    RegisterTypeView(NORMAL_NONE, nullptr);
}

void KrTexNormalView::AttachedToWindow()
{
    KrTexSectionView::AttachedToWindow();
    typeMenu->Menu()->SetTargetForItems(this);
    UpdateFromModel();
}

void KrTexNormalView::UpdateFromModel()
{
    if (app == nullptr || app->currentTexture == nullptr)
        return;
    ChangeTypeView(app->currentTexture->normal->type);
}

int32_t KrTexNormalView::ChangeTypeView(int32_t kind)
{
    if (app != nullptr && app->currentTexture != nullptr) {
        app->currentTexture->normal->type = NormalType(kind);
        typeMenu->Menu()->MarkItemWith("type", kind);
    }
    // Runs without a current texture too. The base is named explicitly because an unqualified call
    // would recurse into this override.
    KrTexSectionView::ChangeTypeView(kind);
    return 0;
}
