#pragma once
// The base of the editors the main window shows in its section area: a box
// headed by a grey band with the section's name, a factory for the standard
// slider, and a switchboard of type views for sections whose content depends
// on a kind chosen from a pop-up menu (pigment, normal). Every registered type
// view belongs to the section; only the one shown is a child of typeBox.

#include <cstdint>
#include <functional>

#include "kit/Box.h"
#include "kit/Colors.h"
#include "editors/SessionClient.h"

class FloatSlider;
class PatternPanel;
namespace kit {
class MenuField;
class PopUpMenu;
}  // namespace kit

class SectionEditor : public kit::Box, public SessionClient {
public:
    static constexpr int32_t kTypeViewCount = 96;  // the model's kinds, then the table's patterns (PatternKinds)

    SectionEditor(kit::Rect frame, const char *name, EditSession *session);
    ~SectionEditor() override;

    void AttachedToWindow() override;
    void DetachedFromWindow() override;
    // Shows the current texture; display only. The base shows nothing.
    virtual void UpdateFromModel();
    // A kind chosen from the section's menu: the base
    // shows its type view; the sections that store a kind make it a step.
    virtual void KindChosen(int32_t kind);

    // Range 0 to 1, arrow-key step 0.005, label width 45, the bar colour.
    // The caller adds it and sets its value and target.
    virtual FloatSlider *CreateSlider(const char *name, kit::Rect frame, kit::RgbColor barColor);
    virtual void CreateTitle(const char *name);
    // The grey band with `text` in white bold letters that heads the section
    // editors and the secondary windows: `bounds` inset by 6, 25 high.
    static kit::View *NewTitleBand(kit::Rect bounds, const char *text);
    // Shows the type view registered at `index` in typeBox (the box stays
    // empty when there is none); display only. 0; -1 without typeBox or
    // outside 0..kTypeViewCount - 1. Asking for the index already shown changes nothing.
    int32_t ChangeTypeView(int32_t index);

    // 0, replacing an earlier entry; -1 outside 0..kTypeViewCount - 1.
    int32_t RegisterTypeView(int32_t index, PatternPanel *view);
    // What every type view's entries do when one is opened: it is the part
    // edited then, and `open` shows its editor.
    void SetEntryOpener(const std::function<void(const PartPath &, const std::string &)> &open);

    // For the sections that switch kinds: the framed box under the title,
    // labelled by a menu field holding the kind menu `menu`, added as
    // typeBox. Returns the field; *panelFrame is where the type views go,
    // below the field, in the box's coordinates.
    kit::MenuField *CreateTypeBox(kit::PopUpMenu *menu, kit::Rect *panelFrame);

    kit::View *titleView = nullptr;
    kit::View *typeBox = nullptr;
    int32_t currentType = -1;
    PatternPanel *typeViews[kTypeViewCount] = {};

private:
    void ShowModel() override { UpdateFromModel(); }
};
