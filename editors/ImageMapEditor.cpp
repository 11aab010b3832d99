/*
 * Edits an image laid on a texture, either the pigment's or the normal's, as bumpMap decides once
 * in the constructor. A path typed in the field goes straight to PathGiven; one picked in the file
 * panel arrives as a message, is resolved by FileChosen and then takes the same way. PathGiven
 * lets the edit itself judge the path before it is applied. The menus write through SetMapField,
 * and UpdateFromModel reads the same part back into the controls.
 */
#include "editors/ImageMapEditor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>

#include "settings/Settings.h"
#include "edit/ImagePathEdit.h"
#include "settings/StoredSettings.h"
#include "kit/AppDefs.h"
#include "kit/Button.h"
#include "kit/Directories.h"
#include "kit/FilePanel.h"
#include "kit/MenuField.h"
#include "kit/MenuItem.h"
#include "kit/PopUpMenu.h"
#include "kit/FieldEvents.h"
#include "kit/TextControl.h"
#include "model/Texture.h"
#include "widgets/FloatSlider.h"

namespace {

struct Choice {
    const char *label;
    int32_t value;
};

// Builds a labelled pop-up menu whose items call `choose` with their value. `choices` must not be
// empty, as the first item is marked at once; UpdateFromModel later moves the mark to the model's
// value.
kit::MenuField *NewMenuField(kit::Rect row, float divider, const char *name, const char *label, const char *title,
                             const std::function<void(int32_t)> &choose, std::initializer_list<Choice> choices)
{
    auto *menu = new kit::PopUpMenu(title);
    for (const Choice &choice : choices)
        menu->AddChoice(choice.label, choice.value, choose);
    menu->ItemAt(0)->SetMarked(true);
    auto *menuField = new kit::MenuField(row, name, label, menu, false, kit::kFollowLeft | kit::kFollowTop,
                                         kit::kWillDraw | kit::kNavigable);
    menuField->SetDivider(divider);
    menuField->SetAlignment(kit::kAlignRight);
    return menuField;
}

// Each form's rows and the fields they edit.
const SliderBinding kPigmentRows[] = {
    {{"Filter", 0, 1, 0}, &OfPigment<&Pigment::mapFilter>},
    {{"Transmit", 0, 1, 0}, &OfPigment<&Pigment::mapTransmit>},
};
// Kept apart from the pigment's rows because only one of the two forms is built for a panel.
const SliderBinding kBumpSizeRow{{"Bump size", 0.1f, 5, 0.5f}, &OfNormal<&Normal::bumpSize>};

}  // namespace

// The path field is laid out first: its preferred height sets the button's height and the spacing
// of all rows below.
ImageMapEditor::ImageMapEditor(kit::Rect frame, bool bumpMap, EditSession *session, Settings *settings)
    : PatternPanel(frame, "image map", session), bumpMap(bumpMap), settings_(settings)
{
    const kit::Rect bounds = Bounds();
    pathField = new kit::TextControl(kit::Rect(0, 0, bounds.Width() - 30, bounds.Height()), "image path", "Image",
                                     "", nullptr, kit::kFollowLeftRight, kit::kWillDraw | kit::kNavigable);
    pathField->SetAction([this] { PathGiven(pathField->Text()); });
    pathField->SetAlignment(kit::kAlignRight, kit::kAlignLeft);
    kit::LeaveUndoKeysToWindow(pathField->LineEdit());
    pathField->SetDivider(FittingDivider({"Image"}, 40));
    pathField->ResizeToPreferred();
    AddChild(pathField);
    const kit::Rect path = pathField->Frame();

    browseButton = new kit::Button(kit::Rect(path.right + 3, 0, bounds.Width(), bounds.Height()), "browse button",
                                   "...", nullptr, kit::kFollowRight, kit::kWillDraw | kit::kNavigable);
    browseButton->SetAction([this] { ShowFilePanel(); });
    browseButton->ResizeTo(browseButton->Frame().Width(), path.Height());
    AddChild(browseButton);

    // One row every 25 pixels, or more when the font makes a row taller.
    const float step = std::max(25.0f, std::max(path.Height(), browseButton->Frame().Height()) + 2);
    auto row = [&](int index) {
        // Rows keep the path field's left edge and height but reach to the button's right edge.
        // With a step of 25, row(2) lies 50 below the path.
        return kit::Rect(path.left, path.top + index * step, browseButton->Frame().right, path.bottom + index * step);
    };
    const float divider =
        FittingDivider({"Mode", "Map type", "Interpolate", "Filter", "Transmit", "Bump size"}, 65);
    modeMenu = NewMenuField(
        row(1), divider, "mode menu", "Mode", "Mode",
        [this](int32_t mode) {
            // Any mode but 0 is stored as 1.
            SetMapField("Mode", &OfPigment<&Pigment::mode>, &OfNormal<&Normal::mode>, mode != 0 ? 1 : 0);
        },
        {{"tiled", 0}, {"once", 1}});
    mapTypeMenu = NewMenuField(
        row(2), divider, "map type menu", "Map type", "Map Type",
        [this](int32_t type) { SetMapField("Map type", &OfPigment<&Pigment::mapType>, &OfNormal<&Normal::mapType>, type); },
        {{"0 - planar", 0}, {"1 - spherical", 1}, {"2 - cylindrical", 2}, {"5 - torus", 5}});
    interpolateMenu = NewMenuField(
        row(3), divider, "interpolate type menu", "Interpolate", "Interpolate",
        [this](int32_t interpolation) {
            SetMapField("Interpolate", &OfPigment<&Pigment::interpolate>, &OfNormal<&Normal::interpolate>,
                        interpolation);
        },
        {{"off", 0}, {"2", 2}, {"4", 4}});
    for (kit::MenuField *menuField : {modeMenu, mapTypeMenu, interpolateMenu})
        AddChild(menuField);

    // The form's other sliders stay null, so code using them has to check bumpMap or the pointer
    // first.
    if (bumpMap) {
        bumpSizeSlider = AddBoundRow(kBumpSizeRow, row(4), divider);
    } else {
        filterSlider = AddBoundRow(kPigmentRows[0], row(4), divider);
        transmitSlider = AddBoundRow(kPigmentRows[1], row(5), divider);
    }
}

// Members are destroyed in reverse order of declaration, which would take filter_ before
// filePanel, so the panel is closed by hand here.
ImageMapEditor::~ImageMapEditor()
{
    // The panel asks the filter about entries until it is gone.
    filePanel.reset();
}

void ImageMapEditor::MessageReceived(kit::Message *message)
{
    // The file panel's choice (kit::FilePanel posts it).
    if (message->what == kit::kRefsReceived)
        FileChosen(message);
    else
        PatternPanel::MessageReceived(message);
}

// Callers pass the field for both forms, and the one that fits this panel is used. That lets the
// three menus share one constructor path.
void ImageMapEditor::SetMapField(const char *name, PigmentFieldAt<int32_t> pigmentField, NormalFieldAt<int32_t> normalField,
                                    int32_t value)
{
    if (bumpMap)
        Set(name, normalField, value);
    else
        Set(name, pigmentField, value);
}

void ImageMapEditor::ShowFilePanel()
{
    // The stored folder is applied when the panel is made and not on later calls, so a second
    // browse opens where the user left off.
    if (!filePanel) {
        filePanel = std::make_unique<kit::FilePanel>(kit::kOpenPanel, this, nullptr, false, false,
                                                     new kit::Message(kit::kRefsReceived), &filter_, false, true);
        filePanel->SetPanelDirectory(settings_->Get().GetImageMapDir());
    }
    filePanel->Show();
}

// Does nothing when the message carries no file or the file cannot be resolved.
void ImageMapEditor::FileChosen(kit::Message *message)
{
    kit::FileRef ref;
    if (message->FindRef("refs", &ref) != kit::kOk)
        return;
    // realpath gives an absolute path with symbolic links resolved, or null if the file does not
    // exist. It allocates the result with malloc, hence the free once it is copied.
    char *resolved = realpath(ref.Path().c_str(), nullptr);
    if (resolved == nullptr)
        return;
    const std::string path = resolved;
    free(resolved);

    // The field is filled before PathGiven runs, because a refusal there puts the old path back;
    // the other order would leave the refused path showing. The folder is remembered either way.
    pathField->SetText(path.c_str());
    settings_->Change([&](StoredSettings &prefs) { prefs.SetImageMapDir(kit::ParentDirectory(path).c_str()); });
    PathGiven(path.c_str());
}

// Without the part this form edits, the path is dropped and no step is made.
void ImageMapEditor::PathGiven(const char *path)
{
    const PartAt at = CurrentAt();
    if (bumpMap ? at.normal == nullptr : at.pigment == nullptr)
        return;
    // The edit is made first and asked afterwards; a refused one is simply destroyed without
    // reaching the session.
    auto edit = std::make_unique<ImagePathEdit>(Target(), bumpMap ? ImagePathEdit::kNormal : ImagePathEdit::kPigment,
                                                path);
    // The model refuses a path it cannot hand to POV-Ray. The field goes
    // back to the file still used, so that it never shows a path as taken
    // that is not.
    if (!edit->Accepted()) {
        pathField->SetText((bumpMap ? at.normal->imagePath : at.pigment->imagePath).c_str());
        kit::ShowRefusal(pathField->LineEdit(), "POV-Ray cannot be given this path: the file it used is kept.");
        return;
    }
    Apply(std::move(edit));
}

void ImageMapEditor::UpdateFromModel()
{
    const PartAt at = CurrentAt();
    if (bumpMap ? at.normal == nullptr : at.pigment == nullptr)
        return;
    // A generic lambda serves both forms, since pigment and normal name these four fields alike.
    // Renaming one in just one of the two types would stop this from compiling.
    auto load = [this](const auto *element) {
        pathField->SetText(element->imagePath.c_str());
        modeMenu->Menu()->MarkChoice(element->mode);
        mapTypeMenu->Menu()->MarkChoice(element->mapType);
        interpolateMenu->Menu()->MarkChoice(element->interpolate);
    };
    if (bumpMap)
        load(at.normal);
    else
        load(at.pigment);
    PatternPanel::UpdateFromModel();
}
