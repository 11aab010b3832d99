#include "ui/MainWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "colormap/ColorMapEditor.h"
#include "dialogs/HelpPages.h"
#include "document/LibraryDocument.h"
#include "edit/EditSession.h"
#include "kit/Alert.h"
#include "kit/AppDefs.h"
#include "kit/Application.h"
#include "kit/Colors.h"
#include "kit/Menu.h"
#include "kit/MenuBar.h"
#include "kit/MenuItem.h"
#include "kit/Splitter.h"
#include "kit/TextView.h"
#include "model/Texture.h"
#include "settings/Settings.h"
#include "ui/EditorHost.h"
#include "ui/GroupCommands.h"
#include "ui/LibraryCommands.h"
#include "dialogs/ExportWindow.h"
#include "dialogs/PreferencesWindow.h"
#include "render/PovInvoker.h"
#include "ui/LibraryPane.h"
#include "ui/LibraryTreeView.h"
#include "ui/PreviewController.h"
#include "ui/PreviewView.h"
#include "ui/TextEditPanel.h"
#include "ui/TextSource.h"
#include "ui/WelcomePanel.h"
#include "ui/TextureSwatches.h"

namespace {

const kit::RgbColor kBackColor{216, 216, 216, 255};

// The window's smallest size; up to the width of the first start's window
// (bounds width 700) the preview column keeps its width and the preview
// its height.
constexpr float kMinWidth = 666;
constexpr float kMinHeight = 360;
constexpr float kFirstWidth = 700;
constexpr float kMaxWidth = 1600;
constexpr float kMaxHeight = 1200;
constexpr float kMinColumn = 220;
constexpr float kMinPreviewHeight = 210;
// What the text view keeps below a grown preview.
constexpr float kTextViewRoom = 160;
// The library column: the narrowest it may be dragged to, and what it
// leaves the editors at the widest.
constexpr float kMinLibraryWidth = 120;
constexpr float kMinEditorWidth = 257;

// The menus, in order. A kMenu entry opens a menu (or a submenu inside the
// open one) that its kEnd closes; kViewMenu is the library column's own
// menu, kRenderMenu the preview's. An item calls `run` on the window, which
// hands it to the part it belongs to; `enabled`, when there is one, says
// whether the item can be chosen and is asked again after every step.
enum class Kind { kItem, kSeparator, kMenu, kEnd, kViewMenu, kRenderMenu };
struct MenuEntry {
    Kind kind;
    const char *label = nullptr;
    void (*run)(MainWindow &window) = nullptr;
    char key = 0;
    uint32_t modifiers = 0;
    char otherKey = 0;  // a second shortcut
    bool (*enabled)(const EditSession &session) = nullptr;  // null: always
};

const MenuEntry kMenus[] = {
    {Kind::kMenu, "File"},
    {Kind::kItem, "New texture...", [](MainWindow &w) { w.Commands().NewTexture(); }, 'N'},
    {Kind::kItem, "New group...", [](MainWindow &w) { w.Groups().NewGroup(); }, 'N', kit::kShiftKey},
    {Kind::kItem, "Import...", [](MainWindow &w) { w.Commands().ShowImportPanel(); }, 'I'},
    {Kind::kSeparator},
    {Kind::kMenu, "Export "},
    {Kind::kItem, "Current texture as text...", [](MainWindow &w) { w.Commands().ExportTextureText(); }},
    {Kind::kItem, "Current texture as image...", [](MainWindow &w) { w.Commands().ExportTextureImage(); }},
    {Kind::kSeparator},
    {Kind::kItem, "Current library as text...", [](MainWindow &w) { w.Commands().ExportLibraryText(); }},
    {Kind::kEnd},
    {Kind::kSeparator},
    {Kind::kItem, "About...", [](MainWindow &w) { w.ShowAbout(); }},
    {Kind::kSeparator},
    {Kind::kItem, "Quit", [](MainWindow &w) { w.RequestQuit(); }, 'Q'},
    {Kind::kEnd},
    {Kind::kMenu, "Edit"},
    {Kind::kItem, "Undo", [](MainWindow &w) { w.Session().Undo(); }, 'Z', 0, 0,
     [](const EditSession &session) { return session.UndoName() != nullptr; }},
    {Kind::kItem, "Redo", [](MainWindow &w) { w.Session().Redo(); }, 'Z', kit::kShiftKey, 'Y',
     [](const EditSession &session) { return session.RedoName() != nullptr; }},
    {Kind::kSeparator},
    // In the text panel these keys are the panel's own.
    {Kind::kItem, "Copy", [](MainWindow &w) { w.Commands().Copy(); }, 'C'},
    {Kind::kItem, "Paste", [](MainWindow &w) { w.Commands().Paste(); }, 'V'},
    {Kind::kSeparator},
    {Kind::kItem, "Duplicate", [](MainWindow &w) { w.Commands().Duplicate(); }, 'D'},
    {Kind::kItem, "Rename...", [](MainWindow &w) { w.Commands().Rename(); }},
    {Kind::kItem, "Delete", [](MainWindow &w) { w.Commands().Delete(); }},
    {Kind::kSeparator},
    {Kind::kItem, "Move to group...", [](MainWindow &w) { w.Groups().AskMoveToGroup(); }, 'G'},
    {Kind::kItem, "Rename group...", [](MainWindow &w) { w.Groups().RenameGroup(); }},
    {Kind::kItem, "Delete group", [](MainWindow &w) { w.Groups().DeleteGroup(); }},
    {Kind::kSeparator},
    {Kind::kItem, "Preferences...", [](MainWindow &w) { w.ShowPreferences(); }, ','},
    {Kind::kEnd},
    {Kind::kViewMenu},
    {Kind::kRenderMenu},
    {Kind::kMenu, "Help"},
    {Kind::kItem, "Show help...", [](MainWindow &w) { w.Help().ShowHelp(); }},
    {Kind::kItem, "Show tutorial...", [](MainWindow &w) { w.Help().ShowTutorial(); }},
    {Kind::kEnd},
};

// The text panel's frame below the preview; its scroller's border lies
// just outside the preview column.
kit::Rect TextPanelFrame(kit::Rect bounds, float top, float column = kMinColumn,
                         float previewHeight = kMinPreviewHeight)
{
    return kit::Rect(bounds.right - column - 2, top + previewHeight - 1, bounds.right, bounds.bottom);
}

}  // namespace

kit::Rect MainWindow::FirstFrame()
{
    // Most of the screen, centred, within the window's limits; the old
    // first frame where there is no screen.
    const kit::Rect area = kit::Window::ScreenArea();
    if (!area.IsValid())
        return kit::Rect(100, 100, 100 + kFirstWidth, 600);
    const float width = std::clamp(std::floor(area.Width() * 0.9f), std::min(kMinWidth, area.Width()), kMaxWidth);
    const float height =
        std::clamp(std::floor(area.Height() * 0.9f), std::min(kMinHeight, area.Height()), kMaxHeight);
    const float left = std::floor(area.left + (area.Width() - width) / 2);
    const float top = std::floor(area.top + (area.Height() - height) / 2);
    return kit::Rect(left, top, left + width, top + height);
}

MainWindow::MainWindow(kit::Rect frame, const Parts &parts)
    : kit::Window(frame, kTitle, kit::kDocumentWindow, 0), parts_(parts), session_(&parts.document->Session())
{
    SetSizeLimits(kMinWidth, kMaxWidth, kMinHeight, kMaxHeight);
    backView_ = new kit::View(Bounds(), "back view", kit::kFollowAll,
                              kit::kWillDraw | kit::kFrameEvents | kit::kNavigableJump);
    backView_->SetViewColor(kBackColor);
    AddChild(backView_);

    // Laid out below the menu bar once it is built.
    const kit::Rect bounds = Bounds();
    previewView_ = new PreviewView(kit::Rect(bounds.right - kMinColumn, 0, bounds.right, kMinPreviewHeight));
    preview_ = std::make_unique<PreviewController>(this, previewView_, session_, parts_.renderSettings,
                                                   parts_.settings, parts_.files);
    // Its View menu is in the bar below which it goes.
    const float width = float(parts_.settings->Get().libraryWidth);
    library_ = new LibraryPane(kit::Rect(0, 0, width, bounds.bottom), parts_.document, parts_.settings);
    tree_ = library_->Tree();
    // Before the tree joins the window, where it makes its list.
    tree_->listCommands = LibraryListCommands{
        [this](int32_t) { editors_->RowSelected(); },
        [this] { commands_->Rename(); },
        [this] { commands_->Delete(); },
        [this](const std::string &group) { groups_->RenameGroup(group); },
        [this](const std::string &group) { groups_->DeleteGroup(group); },
        [this](const std::string &group) { groups_->MoveToGroup(group); },
        [this] { groups_->AskMoveToGroup(); },
        [this](const void *texture, const std::string &group) { groups_->MoveDragged(texture, group); },
    };
    tree_->unreadable = [this] { commands_->ReportUnreadableLibrary(); };
    BuildMenus();
    const float top = menuBar_->Frame().bottom + 1;
    // In place before it joins the window, where the tree scrolls to the
    // row it selects.
    library_->MoveTo(0, top);
    library_->ResizeTo(width, bounds.bottom - top);
    backView_->AddChild(library_);
    splitter_ = new kit::Splitter(kit::Rect(width + 1, top, width + kit::Splitter::kWidth, bounds.bottom),
                                  "library splitter", [this](float left) { LibraryDragged(left); });
    backView_->AddChild(splitter_);
    backView_->AddChild(previewView_);
    textPanel_ = new TextEditPanel(TextPanelFrame(bounds, top), session_, tree_);
    textPanel_->settings = parts_.settings;
    backView_->AddChild(textPanel_);
    const float right = bounds.right - (kMinColumn + 2);
    editors_ = new EditorHost(kit::Rect(splitter_->Frame().right + 1, top, right, bounds.bottom), session_, tree_,
                              parts_.colorMapEditor, parts_.settings);
    backView_->AddChild(editors_);
    welcome_ = new WelcomePanel(
        editors_->Frame(), WelcomePanel::StandardFiles(TextSource::IncludeFolders()),
        [this] { commands_->AddStandardTextures(); }, [this] { commands_->NewTexture(); });
    welcome_->Hide();
    backView_->AddChild(welcome_);
    commands_ = std::make_unique<LibraryCommands>(this, parts_.document, tree_, parts_.settings, parts_.files,
                                                  parts_.release);
    groups_ = std::make_unique<GroupCommands>(this, parts_.document, tree_);
    // The color map editor is a window of its own whose operations are
    // steps too: Undo and Redo answer their keys there as well.
    if (parts_.colorMapEditor != nullptr)
        for (kit::MenuItem *item : {undoItem_, redoItem_})
            parts_.colorMapEditor->addAction(item->Action());

    LayOutPreviewColumn();
    UpdateWelcome();
    preview_->Start();
    session_->AddObserver(this);
    AcceptFileDrops([this](const std::vector<kit::FileRef> &files) { commands_->Import(files); });
    AcceptTextDrops([this](const std::string &text) { commands_->TextDropped(text); });
    UpdateUndoItems();
}

MainWindow::~MainWindow()
{
    session_->RemoveObserver(this);
    // A window of its own, made on the first Edit > Preferences...
    delete preferences_.data();
    groups_.reset();
    commands_.reset();
    preview_.reset();
}

void MainWindow::BuildMenus()
{
    menuBar_ = new kit::MenuBar(Bounds(), "menu bar");
    std::vector<kit::Menu *> open;
    for (const MenuEntry &entry : kMenus) {
        switch (entry.kind) {
        case Kind::kMenu:
            open.push_back(new kit::Menu(entry.label));
            break;
        case Kind::kEnd: {
            kit::Menu *menu = open.back();
            open.pop_back();
            if (open.empty())
                menuBar_->AddItem(menu);
            else
                open.back()->AddItem(menu);
            break;
        }
        case Kind::kViewMenu:
            menuBar_->AddItem(library_->NewViewMenu());
            break;
        case Kind::kRenderMenu:
            menuBar_->AddItem(preview_->NewRenderMenu());
            break;
        case Kind::kSeparator:
            open.back()->AddSeparatorItem();
            break;
        case Kind::kItem: {
            const MenuEntry *command = &entry;
            kit::MenuItem *item = open.back()->AddCommand(
                entry.label, [this, command] { command->run(*this); }, entry.key, entry.modifiers);
            if (entry.otherKey != 0)
                item->AddShortcut(entry.otherKey);
            items_.push_back({entry.label, item, entry.enabled});
            break;
        }
        }
    }
    undoItem_ = Item("Undo");
    redoItem_ = Item("Redo");
    backView_->AddChild(menuBar_);
}

kit::MenuItem *MainWindow::Item(const char *label) const
{
    for (const TableItem &entry : items_)
        if (std::strcmp(entry.label, label) == 0)
            return entry.item;
    for (int32_t i = 0; i < menuBar_->CountItems(); ++i)
        if (kit::MenuItem *found = menuBar_->ItemAt(i)->Submenu()->FindItem(label))
            return found;
    return nullptr;
}

kit::TextView *MainWindow::TextPanel() const { return textPanel_->Text(); }

void MainWindow::ShowAbout()
{
    if (parts_.showAbout)
        parts_.showAbout();
}

bool MainWindow::QuitRequested()
{
    // The application asks every window again once this one has agreed.
    if (quitAccepted_)
        return true;
    const std::vector<std::string> typed = textPanel_->TypedFor();
    if (!typed.empty()) {
        std::string text = "The text typed for " + typed.front();
        if (typed.size() > 1)
            text += " and " + std::to_string(typed.size() - 1) + (typed.size() == 2 ? " other texture" : " other textures");
        text += " is not applied. It is lost when Kelvane quits.";
        kit::Alert alert("Text not applied", text.c_str(), "Don't quit", "Quit anyway", nullptr, kit::kWarningAlert);
        alert.SetShortcut(0, kit::kEscapeKey);
        if (alert.Go() == 0)
            return false;
    }
    std::string error;
    if (!parts_.saveLibrary(&error)) {
        kit::Alert alert("Save failed", error.c_str(), "Don't quit", "Quit anyway", nullptr, kit::kWarningAlert);
        alert.SetShortcut(0, kit::kEscapeKey);
        // Quitting would lose the edits: Enter stays.
        alert.SetDefault(0);
        if (alert.Go() == 0)
            return false;
    }
    // Each was stored as it changed; once more, whole, as the run ends.
    parts_.settings->Change([this](KrTexPrefs &prefs) {
        prefs.SetFrame(Frame());
        preview_->Store(&prefs);
        prefs.treeState = tree_->State();
    });
    quitAccepted_ = true;
    kit::PostMessage(kit::Application::Current(), kit::kQuitRequested);
    return true;
}

PreferencesWindow *MainWindow::Preferences() const { return preferences_.data(); }

void MainWindow::ShowPreferences()
{
    if (preferences_ == nullptr) {
        preferences_ = new PreferencesWindow(parts_.settings, [this] { PreferencesChanged(); });
        const kit::Rect frame = Frame();
        preferences_->MoveTo(frame.left + 40, frame.top + 40);
    }
    preferences_->Load();
    preferences_->Show();
}

void MainWindow::PreferencesChanged()
{
    const KrTexPrefs &prefs = parts_.settings->Get();
    const std::string povray = prefs.PovRayProgram();
    parts_.renderSettings->SetPovRayPath(povray.c_str());
    if (ExportWindow *exporter = commands_->ImageExport())
        exporter->invoker->SetPovRayPath(povray.c_str());
    library_->SwatchSettingsChanged();
    preview_->RenderLive();
}

void MainWindow::StoreFrame()
{
    parts_.settings->Change([this](KrTexPrefs &prefs) { prefs.SetFrame(Frame()); });
}

LibraryRow *MainWindow::CurrentTextureRow() const { return tree_->RowOf(session_->Current()); }

void MainWindow::SessionChanged(const EditChange &change)
{
    library_->SessionChanged(change);
    if ((change.what & Edit::kCurrent) && session_->Current() == nullptr)
        editors_->HideEditor();
    textPanel_->SessionChanged(change);
    if (change.what & (Edit::kAdded | Edit::kRemoved))
        UpdateWelcome();
    UpdateTitle();
    UpdateUndoItems();
}

void MainWindow::UpdateTitle()
{
    const Texture *texture = session_->Current();
    SetTitle(texture != nullptr ? (std::string(kTitle) + " : " + texture->name).c_str() : kTitle);
}

void MainWindow::UpdateUndoItems()
{
    const char *undo = session_->UndoName();
    const char *redo = session_->RedoName();
    undoItem_->SetLabel(undo != nullptr ? (std::string("Undo ") + undo).c_str() : "Undo");
    redoItem_->SetLabel(redo != nullptr ? (std::string("Redo ") + redo).c_str() : "Redo");
    for (const TableItem &entry : items_)
        if (entry.enabled != nullptr)
            entry.item->SetEnabled(entry.enabled(*session_));
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    kit::Window::resizeEvent(event);
    // Views built later than the first resize are laid out by the constructor.
    if (editors_ == nullptr || commands_ == nullptr)
        return;
    LayOutPreviewColumn();
    preview_->ViewResized();
    StoreFrame();
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    kit::Window::moveEvent(event);
    if (commands_ != nullptr)
        StoreFrame();
}

void MainWindow::LayOutPreviewColumn()
{
    const kit::Rect bounds = Bounds();
    const float top = menuBar_->Frame().bottom + 1;
    const float column = std::floor(kMinColumn + std::max(0.0f, bounds.Width() - kFirstWidth) / 2);
    const float room = bounds.Height() - top - kTextViewRoom;
    const float previewHeight = std::max(kMinPreviewHeight, std::min(column - 10, room));

    previewView_->MoveTo(bounds.right - column, top);
    previewView_->ResizeTo(column, previewHeight);

    const kit::Rect text = TextPanelFrame(bounds, top, column, previewHeight);
    textPanel_->MoveTo(text.left, text.top);
    textPanel_->ResizeTo(text.Width(), text.Height());

    // The library column keeps the width the user gave it while the window
    // leaves the editors their room.
    const float widest = std::max(kMinLibraryWidth, bounds.Width() - column - 2 - kMinEditorWidth -
                                                        kit::Splitter::kWidth - 2);
    const float library = std::clamp(float(parts_.settings->Get().libraryWidth), kMinLibraryWidth, widest);
    library_->MoveTo(0, top);
    library_->ResizeTo(library, bounds.bottom - top);
    splitter_->MoveTo(library + 1, top);
    splitter_->ResizeTo(kit::Splitter::kWidth - 1, bounds.bottom - top);
    const float left = splitter_->Frame().right + 1;
    editors_->MoveTo(left, top);
    editors_->ResizeTo(bounds.right - (column + 2) - left, bounds.bottom - top);
    welcome_->MoveTo(left, top);
    welcome_->ResizeTo(bounds.right - (column + 2) - left, bounds.bottom - top);
}

void MainWindow::LibraryDragged(float left)
{
    const int32_t width = int32_t(std::lround(std::max(kMinLibraryWidth, left - 1)));
    if (width == parts_.settings->Get().libraryWidth)
        return;
    parts_.settings->Change([width](KrTexPrefs &prefs) { prefs.libraryWidth = width; });
    LayOutPreviewColumn();
}

void MainWindow::UpdateWelcome()
{
    // Only once the library is known to be empty: a library still listed or
    // read is not.
    const bool empty = tree_->ShowsLibrary() && parts_.document->ListedFiles().empty() &&
                       session_->Library().empty() && parts_.document->Library().ListingError().empty();
    if (empty == welcome_->IsHidden()) {
        if (empty)
            welcome_->Show();
        else
            welcome_->Hide();
    }
}
