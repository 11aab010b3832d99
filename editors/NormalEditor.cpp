/*
 * Lets the kind of a normal be chosen from a menu and shows the panel that belongs to it. The menu
 * and the panels go by one kind code, while the model stores a type and, for patterns of the
 * table, a keyword; kinds_ converts between the two. KindChosen writes the choice to the model as
 * one step, and UpdateFromModel then reads the model back to mark the menu and switch the panel.
 */
#include "editors/NormalEditor.h"

#include "edit/CompoundEdit.h"
#include "kit/Menu.h"
#include "kit/MenuField.h"
#include "kit/MenuItem.h"
#include "kit/PopUpMenu.h"
#include "model/Normal.h"
#include "model/Texture.h"
#include "editors/BlendPanel.h"
#include "editors/PatternTablePanel.h"
#include "model/PovLanguage.h"
#include "editors/ImageMapEditor.h"

namespace {

// Gives the field edit a place to write the keyword, so it goes through Edit(); code that only
// reads uses Get().
std::string *NormalPattern(Normal &normal) { return &normal.extras.Edit().pattern; }

}  // namespace

NormalEditor::NormalEditor(kit::Rect frame, EditSession *session, Settings *settings, PartSwatches *swatches)
    : SectionEditor(frame, "Normal", session), kinds_(PovLanguage::kNormal, normalTypeStrings, kNormalTypeCount)
{
    // The menu and the panels are both made from kinds_, which the initializer list has filled by
    // now.
    CreateBox(settings, swatches);
}

NormalEditor::~NormalEditor() = default;

kit::PopUpMenu *NormalEditor::CreatePopup()
{
    auto *menu = new kit::PopUpMenu("type");
    auto add = [this, menu](int32_t kind, const char *label) {
        menu->AddChoice(label, kind, [this](int32_t chosen) { KindChosen(chosen); });
    };
    add(NORMAL_NONE, niceNormalTypeStrings[NORMAL_NONE]);
    for (const PatternKinds::Entry &entry : kinds_.Entries())
        add(entry.code, entry.label);
    return menu;
}

void NormalEditor::CreateBox(Settings *settings, PartSwatches *swatches)
{
    kit::Rect common;
    // Must come before the panels, as it sets the frame they all share.
    typeMenu = CreateTypeBox(CreatePopup(), &common);

    bumpMapView = new ImageMapEditor(common, true, Session(), settings);
    // The bump map has a form of its own, so the loop below passes over its code.
    RegisterTypeView(NORMAL_BUMP_MAP, bumpMapView);
    for (const PatternKinds::Entry &entry : kinds_.Entries())
        if (entry.code != NORMAL_BUMP_MAP)
            RegisterTypeView(entry.code,
                             new PatternTablePanel(common, PatternTablePanel::Part::kNormal, entry.keyword, Session(),
                                                   nullptr, swatches));
    // Shown until a texture is selected.
    ChangeTypeView(NORMAL_BUMPS);
}

PatternTablePanel *NormalEditor::PatternView(int32_t code) const
{
    // The views are of different classes, so the cast gives null for the bump map's form as well
    // as for a code without a view.
    return code >= 0 && code < kTypeViewCount ? dynamic_cast<PatternTablePanel *>(typeViews[code]) : nullptr;
}

void NormalEditor::UpdateFromModel()
{
    const Normal *normal = CurrentNormal();
    if (normal == nullptr)
        return;
    // All patterns of the table share one type, so the keyword is needed to tell their codes
    // apart.
    const int32_t code = kinds_.CodeOf(normal->type, NORMAL_TABLE_PATTERN, normal->extras.Get().pattern);
    typeMenu->Menu()->MarkChoice(code);
    ChangeTypeView(code);
}

void NormalEditor::KindChosen(int32_t kind)
{
    const Normal *normal = CurrentNormal();
    const PartRef target = Target();
    if (normal == nullptr) {
        // Without a texture there is nothing to edit, so only the panel changes.
        ChangeTypeView(kind);
        return;
    }
    // A code outside the model's own types is valid only if the table has a keyword for it; any
    // other is ignored.
    const char *pattern = kinds_.TableKeyword(kind);
    if ((kind < 0 || kind >= kNormalTypeCount) && pattern == nullptr)
        return;
    // Everything the choice changes goes into one step. Choosing a bump map on a normal of amount
    // 0 sets the type, clears the pattern and raises the amount to 1 together.
    auto step = std::make_unique<CompoundEdit>("Normal kind");
    step->Add(std::make_unique<SetFieldEdit<NormalType>>(
        "Normal kind", target, &OfNormal<&Normal::type>, pattern != nullptr ? NORMAL_TABLE_PATTERN : NormalType(kind)));
    // As the pigment's: the table's pattern named, none for the model's own.
    step->Add(std::make_unique<SetFieldEdit<std::string>>("Normal kind", target, &NormalPattern,
                                                          pattern != nullptr ? pattern : ""));
    // A normal of amount 0 shows nothing: a kind chosen on one starts from an
    // amount that shows (a bump map's full height, a pattern's half).
    if (kind != NORMAL_NONE && normal->value == 0.0f)
        step->Add(std::make_unique<SetFieldEdit<float>>("Normal kind", target, &OfNormal<&Normal::value>,
                                                        kind == NORMAL_BUMP_MAP ? 1.0f : 0.5f));
    // A list, average or pigment_pattern starts with the parts it blends.
    if (const char *keyword = pattern != nullptr ? pattern : kind >= 0 && kind < kNormalTypeCount ? normalTypeStrings[kind] : nullptr)
        if (std::unique_ptr<Edit> entries = BlendPanel::StartingEntries(target, BlendPanel::Part::kNormal, keyword, "Normal kind"))
            step->Add(std::move(entries));
    Apply(std::move(step));
    // Shows what the model now holds, not what was clicked.
    UpdateFromModel();
}
