#include "sections/KrTexNormalView.h"

#include "app/KrTexApp.h"
#include "kit/Box.h"
#include "kit/Menu.h"
#include "kit/MenuField.h"
#include "kit/MenuItem.h"
#include "kit/PopUpMenu.h"
#include "model/Normal.h"
#include "model/Texture.h"
#include "patterns/KrTexNormalPatternView.h"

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
        message->AddInt32("type", kind);
        menu->AddItem(new kit::MenuItem(niceNormalTypeStrings[kind], message));
    }
    return menu;
}

void KrTexNormalView::CreateBox()
{
    kit::Rect r = Bounds().InsetByCopy(6, 6);
    r.top = titleView->Bounds().bottom + 12;

    typeMenu = new kit::MenuField(kit::Rect(0, 0, 150, 20), "", nullptr, CreatePopup(), false,
                                  kit::kFollowLeft | kit::kFollowTop, kit::kWillDraw | kit::kNavigable);
    typeMenu->ResizeToPreferred();

    auto *box = new kit::Box(r, "", kit::kFollowAll, kit::kWillDraw | kit::kFrameEvents | kit::kNavigableJump,
                             kit::kFancyBorder);
    box->SetLabel(typeMenu);
    AddChild(box);
    typeBox = box;

    kit::Rect common = box->Bounds();
    common.top += typeMenu->Bounds().bottom;
    common.InsetBy(6, 6);

    auto pattern = [this, &common](NormalType kind) {
        auto *view = new KrTexNormalPatternView(common, kind);
        RegisterTypeView(kind, view);
        return view;
    };
    agateView = pattern(NORMAL_AGATE);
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
        kit::Menu *menu = typeMenu->Menu();
        kit::MenuItem *item = kind >= 0 && kind < kNormalTypeCount ? menu->FindItem(niceNormalTypeStrings[kind]) : nullptr;
        if (item != nullptr)
            item->SetMarked(true);
        else if (kit::MenuItem *marked = menu->FindMarked())
            marked->SetMarked(false);
    }
    KrTexSectionView::ChangeTypeView(kind);
    return 0;
}
