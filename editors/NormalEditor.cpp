#include "editors/NormalEditor.h"

#include "edit/CompoundEdit.h"
#include "kit/Menu.h"
#include "kit/MenuField.h"
#include "kit/MenuItem.h"
#include "kit/PopUpMenu.h"
#include "model/Normal.h"
#include "model/Texture.h"
#include "editors/PatternTablePanel.h"
#include "model/PovLanguage.h"
#include "editors/ImageMapEditor.h"

namespace {

// The model's kind of a pattern of the table, or -1 when it holds none.
int32_t KindOf(const char *keyword)
{
    for (int32_t kind = 0; kind < kNormalTypeCount; ++kind)
        if (std::string(normalTypeStrings[kind]) == keyword)
            return kind;
    return -1;
}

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
    auto add = [menu](int32_t kind, const char *label) {
        auto *message = new kit::Message(MSG_TYPE_SELECTED);
        message->AddInt32("type", kind);
        menu->AddItem(new kit::MenuItem(label, message));
    };
    add(NORMAL_NONE, niceNormalTypeStrings[NORMAL_NONE]);
    size_t count = 0;
    const PovLanguage::Pattern *patterns = PovLanguage::Patterns(&count);
    for (size_t i = 0; i < count; ++i) {
        const int32_t kind = KindOf(patterns[i].keyword);
        if (kind >= 0 && (patterns[i].uses & PovLanguage::kNormal) != 0)
            add(kind, patterns[i].menuName);
    }
    return menu;
}

void NormalEditor::CreateBox(Settings *settings)
{
    kit::Rect common;
    typeMenu = CreateTypeBox(CreatePopup(), &common);

    bumpMapView = new ImageMapEditor(common, true, Session(), settings);
    RegisterTypeView(NORMAL_BUMP_MAP, bumpMapView);
    for (int32_t kind = 0; kind < kNormalTypeCount; ++kind)
        if (kind != NORMAL_BUMP_MAP && kind != NORMAL_NONE)
            RegisterTypeView(kind, new PatternTablePanel(common, PatternTablePanel::Part::kNormal,
                                                         normalTypeStrings[kind], Session()));
    // Shown until a texture is selected.
    ChangeTypeView(NORMAL_BUMPS);
}

PatternTablePanel *NormalEditor::PatternView(int32_t kind) const
{
    return kind >= 0 && kind < kTypeViewCount ? dynamic_cast<PatternTablePanel *>(typeViews[kind]) : nullptr;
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
