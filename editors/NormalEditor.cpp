#include "editors/NormalEditor.h"

#include "edit/CompoundEdit.h"
#include "kit/Menu.h"
#include "kit/MenuField.h"
#include "kit/MenuItem.h"
#include "kit/PopUpMenu.h"
#include "model/Normal.h"
#include "model/Texture.h"
#include "editors/NormalPatternPanel.h"
#include "editors/ImageMapEditor.h"

namespace {

// The kinds as the menu lists them, top to bottom.
const NormalType kMenuOrder[] = {
    NORMAL_NONE,   NORMAL_BUMP_MAP, NORMAL_AGATE,   NORMAL_BUMPS,   NORMAL_CRACKLE, NORMAL_DENTS, NORMAL_GRANITE,
    NORMAL_LEOPARD, NORMAL_MARBLE,  NORMAL_ONION,   NORMAL_RIPPLES, NORMAL_WAVES,   NORMAL_WOOD,  NORMAL_WRINKLES,
};

}  // namespace

NormalEditor::NormalEditor(kit::Rect frame, EditSession *session, Settings *settings)
    : SectionEditor(frame, "Normal", session)
{
    CreateBox(settings);
}

NormalEditor::~NormalEditor() = default;

kit::PopUpMenu *NormalEditor::CreatePopup()
{
    auto *menu = new kit::PopUpMenu("type");
    for (NormalType kind : kMenuOrder) {
        auto *message = new kit::Message(MSG_TYPE_SELECTED);
        message->AddInt32("type", kind);
        menu->AddItem(new kit::MenuItem(niceNormalTypeStrings[kind], message));
    }
    return menu;
}

void NormalEditor::CreateBox(Settings *settings)
{
    kit::Rect common;
    typeMenu = CreateTypeBox(CreatePopup(), &common);

    auto pattern = [this, &common](NormalType kind) {
        auto *view = new NormalPatternPanel(common, kind, Session());
        RegisterTypeView(kind, view);
        return view;
    };
    agateView = pattern(NORMAL_AGATE);
    bumpMapView = new ImageMapEditor(common, true, Session(), settings);
    RegisterTypeView(NORMAL_BUMP_MAP, bumpMapView);
    bumpsView = pattern(NORMAL_BUMPS);
    // Shown until a texture is selected.
    ChangeTypeView(NORMAL_BUMPS);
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

void NormalEditor::AttachedToWindow()
{
    typeMenu->Menu()->SetTargetForItems(this);
    SectionEditor::AttachedToWindow();
}

void NormalEditor::UpdateFromModel()
{
    const Texture *texture = Current();
    if (texture == nullptr)
        return;
    const int32_t kind = texture->normal->type;
    typeMenu->Menu()->MarkItemWith("type", kind);
    ChangeTypeView(kind);
}

void NormalEditor::KindChosen(int32_t kind)
{
    Texture *texture = Current();
    if (texture == nullptr) {
        ChangeTypeView(kind);
        return;
    }
    if (kind < 0 || kind >= kNormalTypeCount)
        return;
    auto step = std::make_unique<CompoundEdit>("Normal kind");
    step->Add(std::make_unique<SetFieldEdit<NormalType>>("Normal kind", texture, &InNormal<&Normal::type>,
                                                         NormalType(kind)));
    // A normal of amount 0 shows nothing: a kind chosen on one starts from an
    // amount that shows (a bump map's full height, a pattern's half).
    if (kind != NORMAL_NONE && texture->normal->value == 0.0f)
        step->Add(std::make_unique<SetFieldEdit<float>>("Normal kind", texture, &InNormal<&Normal::value>,
                                                        kind == NORMAL_BUMP_MAP ? 1.0f : 0.5f));
    Apply(std::move(step));
    UpdateFromModel();
}
