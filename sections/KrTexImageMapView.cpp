/*
 * Edits an image map in one of two forms, chosen at construction: the pigment's, with filter and
 * transmit sliders, or the normal's bump map, with a bump size slider. Menu choices are kept in
 * mode, mapType and interpolate, while the path and slider values live in their controls. Each
 * edit ends in UpdateModel, which writes the whole form to the current texture; UpdateFromModel
 * goes the other way. A path, typed or picked in the file panel, is compared afterwards with what
 * the model holds, and a difference beeps.
 */
#include "sections/KrTexImageMapView.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "app/KrTexApp.h"
#include "settings/KrTexPrefs.h"
#include "kit/AppDefs.h"
#include "kit/Button.h"
#include "kit/Desktop.h"
#include "kit/Directories.h"
#include "kit/FilePanel.h"
#include "kit/MenuField.h"
#include "kit/MenuItem.h"
#include "kit/PopUpMenu.h"
#include "kit/TextControl.h"
#include "model/Texture.h"
#include "widgets/KrFloatSlider.h"

namespace {

// One menu entry: the text shown and the number its message carries, which need not be its
// position.
struct Choice {
    const char *label;
    int32_t value;
};

// Builds a labelled pop-up menu in which each item has its own message of type what, with its
// value stored under field. MessageReceived reads the value by that name and UpdateFromModel finds
// the item to mark by it, so the name must match in all three places.
kit::MenuField *NewMenuField(kit::Rect row, float divider, const char *name, const char *label, const char *title,
                             uint32_t what, const char *field, std::initializer_list<Choice> choices)
{
    auto *menu = new kit::PopUpMenu(title);
    for (const Choice &choice : choices) {
        auto *message = new kit::Message(what);
        message->AddInt32(field, choice.value);
        menu->AddItem(new kit::MenuItem(choice.label, message));
    }
    // The first choice starts out marked, so choices must not be empty.
    menu->ItemAt(0)->SetMarked(true);
    auto *menuField = new kit::MenuField(row, name, label, menu, false, kit::kFollowLeft | kit::kFollowTop,
                                         kit::kWillDraw | kit::kNavigable);
    menuField->SetDivider(divider);
    menuField->SetAlignment(kit::kAlignRight);
    return menuField;
}

// What the pigment's image map and the normal's bump map share.
template <class Element>
void StoreMap(Element *element, const char *path, int32_t mode, int32_t mapType, int32_t interpolate)
{
    // Works for both element types because they share these member names. Any mode other than 0
    // becomes 1, while mapType and interpolate go in as they are.
    element->SetImagePath(path);
    element->mode = mode != 0 ? 1 : 0;
    element->mapType = mapType;
    element->interpolate = interpolate;
}

}  // namespace

KrTexImageMapView::KrTexImageMapView(kit::Rect frame, bool bumpMap)
    : KrTexVectorView(frame, "image map"), bumpMap(bumpMap)
{
    // The path field leaves 30 pixels at the right for the browse button, which starts 3 pixels
    // after it: at a width of 300 the field is created from 0 to 270.
    const kit::Rect bounds = Bounds();
    pathField = new kit::TextControl(kit::Rect(0, 0, bounds.Width() - 30, bounds.Height()), "image path", "Image",
                                     "", new kit::Message(MSG_IMAGE_PATH_ENTERED), kit::kFollowLeftRight,
                                     kit::kWillDraw | kit::kNavigable);
    pathField->SetAlignment(kit::kAlignRight, kit::kAlignLeft);
    pathField->SetDivider(FittingDivider({"Image"}, 40));
    pathField->ResizeToPreferred();
    AddChild(pathField);
    // Read after ResizeToPreferred, because the button and the rows below are placed by the
    // field's final frame.
    const kit::Rect path = pathField->Frame();

    browseButton = new kit::Button(kit::Rect(path.right + 3, 0, bounds.Width(), bounds.Height()), "browse button",
                                   "...", new kit::Message(MSG_BROWSE_IMAGE), kit::kFollowRight,
                                   kit::kWillDraw | kit::kNavigable);
    browseButton->ResizeTo(browseButton->Frame().Width(), path.Height());
    AddChild(browseButton);

    // One row every 25 pixels, or more when the font makes a row taller.
    const float step = std::max(25.0f, std::max(path.Height(), browseButton->Frame().Height()) + 2);
    // Row 0 is the path line. With a step of 25, row 2 lies 50 pixels below it; a path field 26
    // high raises the step to 28 and the offset to 56.
    auto row = [&](int index) {
        return kit::Rect(path.left, path.top + index * step, browseButton->Frame().right, path.bottom + index * step);
    };
    // Takes in the labels of both forms, so the divider is the same whichever one is built.
    const float divider =
        FittingDivider({"Mode", "Map type", "Interpolate", "Filter", "Transmit", "Bump size"}, 65);
    modeMenu = NewMenuField(row(1), divider, "mode menu", "Mode", "Mode", MSG_MAP_MODE_CHOSEN, "mapmode",
                            {{"tiled", 0}, {"once", 1}});
    mapTypeMenu = NewMenuField(row(2), divider, "map type menu", "Map type", "Map Type", MSG_MAP_TYPE_CHOSEN, "maptype",
                               {{"0 - planar", 0}, {"1 - spherical", 1}, {"2 - cylindrical", 2}, {"5 - torus", 5}});
    interpolateMenu = NewMenuField(row(3), divider, "interpolate type menu", "Interpolate", "Interpolate",
                                   MSG_INTERPOLATION_CHOSEN, "interpolation", {{"off", 0}, {"2", 2}, {"4", 4}});
    for (kit::MenuField *menuField : {modeMenu, mapTypeMenu, interpolateMenu})
        AddChild(menuField);

    // Only the sliders of the chosen form are created; UpdateModel and UpdateFromModel branch on
    // the same flag and use no others.
    if (bumpMap) {
        bumpSizeSlider = AddSliderRow({"Bump size", 0.1f, 5, 0.5f}, row(4), divider);
    } else {
        filterSlider = AddSliderRow({"Filter", 0, 1, 0}, row(4), divider);
        transmitSlider = AddSliderRow({"Transmit", 0, 1, 0}, row(5), divider);
    }
}

KrTexImageMapView::~KrTexImageMapView()
{
    // The panel asks the filter about entries until it is gone.
    filePanel.reset();
}

void KrTexImageMapView::AttachedToWindow()
{
    KrTexVectorView::AttachedToWindow();
    pathField->SetTarget(this);
    browseButton->SetTarget(this);
    for (kit::MenuField *menuField : {modeMenu, mapTypeMenu, interpolateMenu})
        menuField->Menu()->SetTargetForItems(this);
    // The constructor makes either the first two or the last, hence the null test.
    for (KrFloatSlider *slider : {filterSlider, transmitSlider, bumpSizeSlider})
        if (slider != nullptr)
            slider->SetTarget(this);
    UpdateFromModel();
}

// A menu message first updates the matching member, since UpdateModel reads the members and not
// the menus. If the number is missing from the message, the member keeps its value and the form is
// stored all the same.
void KrTexImageMapView::MessageReceived(kit::Message *message)
{
    int32_t value = 0;
    switch (message->what) {
    case MSG_BROWSE_IMAGE:
        ShowFilePanel();
        break;
    case kit::kRefsReceived:
        FileChosen(message);
        break;
    // The store has to come first: CheckPathTaken compares the field with what the model holds
    // after it.
    case MSG_IMAGE_PATH_ENTERED:
        UpdateModel();
        CheckPathTaken();
        break;
    case MSG_MAP_MODE_CHOSEN:
        if (message->FindInt32("mapmode", &value) == kit::kOk)
            mode = value;
        UpdateModel();
        break;
    case MSG_MAP_TYPE_CHOSEN:
        if (message->FindInt32("maptype", &value) == kit::kOk)
            mapType = value;
        UpdateModel();
        break;
    case MSG_INTERPOLATION_CHOSEN:
        if (message->FindInt32("interpolation", &value) == kit::kOk)
            interpolate = value;
        UpdateModel();
        break;
    case KRFS_VALUE_CHANGED:
        UpdateModel();
        break;
    default:
        KrTexVectorView::MessageReceived(message);
        break;
    }
}

// The panel is made on first use and kept, so the preferred directory is read only then; later
// calls just show it again. Its reply goes to the application, with this view named in the
// "handler" entry, and is handled here as kRefsReceived.
void KrTexImageMapView::ShowFilePanel()
{
    if (!filePanel) {
        auto *reply = new kit::Message(kit::kRefsReceived);
        // The application casts it back to a Handler.
        reply->AddPointer("handler", static_cast<kit::Handler *>(this));
        filePanel = std::make_unique<kit::FilePanel>(kit::kOpenPanel, app, nullptr, false, false, reply, &filter_,
                                                     false, true);
        filePanel->SetPanelDirectory(app->prefs->GetImageMapDir());
    }
    filePanel->Show();
}

void KrTexImageMapView::FileChosen(kit::Message *message)
{
    kit::FileRef ref;
    if (message->FindRef("refs", &ref) != kit::kOk)
        return;
    // Given a null buffer, realpath allocates the result, which must go back through free. It
    // returns null when the file cannot be resolved, and then field, preferences and model stay as
    // they were.
    char *resolved = realpath(ref.Path().c_str(), nullptr);
    if (resolved == nullptr)
        return;
    const std::string path = resolved;
    free(resolved);

    pathField->SetText(path.c_str());
    // The directory is that of the resolved file: picking a link /a/pic.png that leads to
    // /b/pic.png remembers /b.
    app->prefs->SetImageMapDir(kit::ParentDirectory(path).c_str());
    UpdateModel();
    CheckPathTaken();
}

// Points into the model's own string, so the result is good only until that path changes. Null
// means there is no texture to compare with.
const char *KrTexImageMapView::StoredPath() const
{
    if (app == nullptr || app->currentTexture == nullptr)
        return nullptr;
    return (bumpMap ? app->currentTexture->normal->imagePath : app->currentTexture->pigment->imagePath).c_str();
}

// Called only after a path was entered or chosen, so menus and sliders do not beep although they
// store the path too.
void KrTexImageMapView::CheckPathTaken()
{
    // The model refuses a path it cannot hand to POV-Ray; the text stays in
    // the field for the user to mend.
    const char *stored = StoredPath();
    if (stored != nullptr && std::strcmp(stored, pathField->Text()) != 0)
        kit::Beep();
}

// Writes every value of the form, whichever control changed. The path is taken from the field's
// current text, so a menu or slider change stores that as well.
void KrTexImageMapView::UpdateModel()
{
    if (app == nullptr || app->currentTexture == nullptr)
        return;
    if (bumpMap) {
        Normal *normal = app->currentTexture->normal.get();
        // Any edit in this form also turns the normal into a bump map, as the other branch turns
        // the pigment into an image map.
        normal->type = NORMAL_BUMP_MAP;
        // The normal's amount switches it on and off, and this form has no
        // slider for it: a bump map the user is editing is meant to show.
        if (normal->value == 0.0f)
            normal->value = 1.0f;
        StoreMap(normal, pathField->Text(), mode, mapType, interpolate);
        StoreValue(bumpSizeSlider, &normal->bumpSize);
    } else {
        Pigment *pigment = app->currentTexture->pigment.get();
        pigment->type = PIGMENT_IMAGE_MAP;
        StoreMap(pigment, pathField->Text(), mode, mapType, interpolate);
        StoreValue(filterSlider, &pigment->mapFilter);
        StoreValue(transmitSlider, &pigment->mapTransmit);
    }
}

void KrTexImageMapView::UpdateFromModel()
{
    if (app == nullptr || app->currentTexture == nullptr)
        return;
    // Generic because Normal and Pigment are separate types with the same member names. The
    // members take the model's numbers unchecked: a mapType of 3, which the menu does not offer,
    // stays 3 and is written back by the next store.
    auto load = [this](const auto *element) {
        pathField->SetText(element->imagePath.c_str());
        mode = element->mode;
        mapType = element->mapType;
        interpolate = element->interpolate;
    };
    if (bumpMap) {
        const Normal *normal = app->currentTexture->normal.get();
        load(normal);
        ShowValue(bumpSizeSlider, normal->bumpSize);
    } else {
        const Pigment *pigment = app->currentTexture->pigment.get();
        load(pigment);
        ShowValue(filterSlider, pigment->mapFilter);
        ShowValue(transmitSlider, pigment->mapTransmit);
    }
    // Items are found by the number in their message, not by position: a mapType of 5 marks the
    // fourth entry.
    modeMenu->Menu()->MarkItemWith("mapmode", mode);
    mapTypeMenu->Menu()->MarkItemWith("maptype", mapType);
    interpolateMenu->Menu()->MarkItemWith("interpolation", interpolate);
}
