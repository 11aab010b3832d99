/*
 * Builds a titled box whose content is one panel at a time, swapped in and out of typeBox as the
 * kind changes. A derived editor calls CreateTypeBox first, because it yields the frame for the
 * panels and ChangeTypeView refuses without typeBox; it registers a panel before showing its
 * index. Hidden panels stay allocated, so switching back finds them as they were. Attaching to a
 * window starts the watch on the session, and detaching ends it.
 */
#include "editors/SectionEditor.h"

#include <set>

#include "kit/Fonts.h"
#include "kit/Menu.h"
#include "kit/MenuField.h"
#include "kit/MenuItem.h"
#include "kit/PopUpMenu.h"
#include "kit/StringView.h"
#include "editors/BlendPanel.h"
#include "editors/PatternPanel.h"
#include "widgets/FloatSlider.h"

namespace {

const kit::RgbColor kTitleGrey{176, 176, 176, 255};
const kit::RgbColor kTitleText{255, 255, 255, 255};

}  // namespace

SectionEditor::SectionEditor(kit::Rect frame, const char *name, EditSession *session)
    : kit::Box(frame, name, kit::kFollowAll, kit::kWillDraw | kit::kFrameEvents | kit::kNavigableJump,
               kit::kPlainBorder),
      SessionClient(session)
{
    // A virtual call in a constructor runs this class's version, even if a derived class overrides
    // it. It sets titleView, which CreateTypeBox reads.
    CreateTitle(name);
}

void SectionEditor::AttachedToWindow()
{
    kit::Box::AttachedToWindow();
    Watch(true);
    // Changes made while detached were not reported, so the model is shown afresh.
    UpdateFromModel();
}

void SectionEditor::DetachedFromWindow()
{
    Watch(false);
    kit::Box::DetachedFromWindow();
}

void SectionEditor::UpdateFromModel() {}

void SectionEditor::KindChosen(int32_t kind) { ChangeTypeView(kind); }

SectionEditor::~SectionEditor()
{
    // The shown one goes with typeBox; the others are outside the view tree.
    std::set<PatternPanel *> unshown;
    // A set, so that a panel registered at two indexes is deleted once.
    for (PatternPanel *view : typeViews)
        if (view != nullptr && view->parentWidget() == nullptr)
            unshown.insert(view);
    for (PatternPanel *view : unshown)
        delete view;
}

void SectionEditor::CreateTitle(const char *name)
{
    titleView = NewTitleBand(Bounds(), name);
    AddChild(titleView);
}

kit::View *SectionEditor::NewTitleBand(kit::Rect bounds, const char *text)
{
    kit::Rect r = bounds.InsetByCopy(6, 6);
    r.bottom = r.top + 25;
    auto *band = new kit::View(r, "title", kit::kFollowLeftRight | kit::kFollowTop, kit::kWillDraw);
    band->SetViewColor(kTitleGrey);

    auto *label = new kit::StringView(band->Bounds().InsetByCopy(6, 3), "title", text,
                                      kit::kFollowLeftRight | kit::kFollowTop, kit::kWillDraw);
    label->SetFont(kit::BoldFont(2));
    label->SetHighColor(kTitleText);
    label->SetViewColor(kTitleGrey);

    band->AddChild(label);
    return band;
}

FloatSlider *SectionEditor::CreateSlider(const char *name, kit::Rect frame, kit::RgbColor barColor)
{
    return FloatSlider::UnitRow(frame, name, 45, barColor);
}

int32_t SectionEditor::RegisterTypeView(int32_t index, PatternPanel *view)
{
    if (index < 0 || index >= kTypeViewCount)
        return -1;
    typeViews[index] = view;
    return 0;
}

void SectionEditor::SetEntryOpener(const std::function<void(const PartPath &, const std::string &)> &open)
{
    // Reaches only the panels registered by now, so it has to follow their registration.
    for (PatternPanel *view : typeViews)
        if (view != nullptr && view->blend != nullptr)
            view->blend->SetOpener(open);
}

kit::MenuField *SectionEditor::CreateTypeBox(kit::PopUpMenu *menu, kit::Rect *panelFrame)
{
    kit::Rect r = Bounds().InsetByCopy(6, 6);
    // With bounds starting at 0, the band's bottom is its height, 25, so the box starts at 37,
    // which is 6 below the band's end at 31.
    r.top = titleView->Bounds().bottom + 12;

    auto *field = new kit::MenuField(kit::Rect(0, 0, 150, 20), "", nullptr, menu, false,
                                     kit::kFollowLeft | kit::kFollowTop, kit::kWillDraw | kit::kNavigable);
    // Must come before the field's bottom edge is read for the panel frame.
    field->ResizeToPreferred();

    auto *box = new kit::Box(r, "", kit::kFollowAll, kit::kWillDraw | kit::kFrameEvents | kit::kNavigableJump,
                             kit::kFancyBorder);
    box->SetLabel(field);
    AddChild(box);
    typeBox = box;

    *panelFrame = box->Bounds();
    panelFrame->top = field->Bounds().bottom;
    panelFrame->InsetBy(6, 6);
    return field;
}

int32_t SectionEditor::ChangeTypeView(int32_t index)
{
    if (index < 0 || index >= kTypeViewCount || typeBox == nullptr)
        return -1;
    if (index == currentType)
        return 0;
    // The removed panel is left without a parent, which is how the destructor finds it.
    if (currentType != -1 && typeViews[currentType] != nullptr)
        typeBox->RemoveChild(typeViews[currentType]);
    if (PatternPanel *view = typeViews[index]) {
        typeBox->AddChild(view);
        const kit::Rect box = typeBox->Bounds();
        // The box may have changed size while the panel was out of it. A box 400 by 300 gives a
        // panel 388 by 263.
        view->ResizeTo(box.Width() - 12, box.Height() - 37);
    }
    currentType = index;
    return 0;
}

