#include "ui/MainWindow.h"

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "app/KelvaneApp.h"
#include "colormap/ColorMapEditor.h"
#include "edit/EditSession.h"
#include "settings/KrTexPrefs.h"
#include "kit/Alert.h"
#include "kit/AppDefs.h"
#include "kit/Colors.h"
#include "kit/Desktop.h"
#include "kit/Directories.h"
#include "kit/KrDebug.h"
#include "kit/FilePanel.h"
#include "kit/Menu.h"
#include "kit/MenuBar.h"
#include "kit/MenuItem.h"
#include "kit/ScrollView.h"
#include "kit/TextView.h"
#include "model/Texture.h"
#include "scene/IncludeFolders.h"
#include "scene/TextureImport.h"
#include "dialogs/ImportReportWindow.h"
#include "dialogs/ExportWindow.h"
#include "dialogs/CustomSizeDialog.h"
#include "povray/KrTexIncludeFile.h"
#include "ui/RenderErrorAlert.h"
#include "ui/PreviewView.h"
#include "render/PovInvoker.h"
#include "render/RenderJob.h"
#include "editors/FinishEditor.h"
#include "editors/VectorEditor.h"
#include "editors/NormalEditor.h"
#include "editors/PigmentEditor.h"
#include "ui/LibraryRow.h"
#include "dialogs/NewTextureDialog.h"
#include "ui/LibraryList.h"
#include "dialogs/RenameDialog.h"
#include "ui/LibraryTreeView.h"
#include "ui/LivePreview.h"
#include "ui/TextureSwatches.h"

namespace {

const kit::RgbColor kBackColor{216, 216, 216, 255};
const kit::RgbColor kTextViewColor{224, 224, 224, 255};

constexpr float kAntiAliasOn = 0.3f;
const int32_t kPreviewSizes[] = {32, 64, 96, 128, 160, 192, 256, 384, 512};

// The window's smallest size; up to the width of the first start's window
// (bounds width 700) the preview column keeps its width and the preview
// its height.
constexpr float kMinWidth = 666;
constexpr float kMinHeight = 360;
constexpr float kFirstWidth = 700;
constexpr float kMinColumn = 220;
constexpr float kMinPreviewHeight = 210;
// What the text view keeps below a grown preview.
constexpr float kTextViewRoom = 160;
// A fitted image leaves room for the preview's frame around it.
constexpr int32_t kFitMargin = 8;
// A fitted preview renders anew once the window has kept its size this long.
constexpr int kFitSettleMs = 300;

kit::Message *NewMessage(uint32_t what) { return new kit::Message(what); }

// The text view's frame below the preview, before its scroll view grows
// around it (the scroll bars then lie inside the text view).
kit::Rect TextViewFrame(kit::Rect bounds, float top, float column = kMinColumn,
                        float previewHeight = kMinPreviewHeight)
{
    return kit::Rect(bounds.right - column, top + previewHeight + 1, bounds.right - 14, bounds.bottom - 14);
}

}  // namespace

MainWindow::MainWindow(kit::Rect frame, EditSession *session)
    : kit::Window(frame, kTitle, kit::kDocumentWindow, 0), session_(session)
{
    SetSizeLimits(kMinWidth, 1600, kMinHeight, 1200);

    backView = new kit::View(Bounds(), "back view", kit::kFollowAll,
                             kit::kWillDraw | kit::kFrameEvents | kit::kNavigableJump);
    backView->SetViewColor(kBackColor);
    AddChild(backView);

    preview = std::make_unique<Preview>([this](const Preview::Result &result) { PreviewEnded(result); });
    CreateMenuBar();
    CreateTreeView();
    CreateRenderView();
    CreateTextView();
    CreateSectionView();

    fitTimer_.setSingleShot(true);
    fitTimer_.setInterval(kFitSettleMs);
    QObject::connect(&fitTimer_, &QTimer::timeout, this, [this] { FitSizeSettled(); });
    LayOutPreviewColumn();
    SetFitPreview(app->prefs->renderFit);
    session_->AddObserver(this);
    AcceptFileDrops(MSG_IMPORT_FILES);
    livePreview_ = std::make_unique<LivePreview>(
        session_, [this] { RenderLive(); }, [this] { ClearPreview(); });
    UpdateUndoItems();
}

MainWindow::~MainWindow()
{
    session_->RemoveObserver(this);
    // No preview may reach this window once it is gone.
    livePreview_.reset();
    preview.reset();
    if (app != nullptr) {
        if (app->mainWindow == this)
            app->mainWindow = nullptr;
    }
    // The editors not in the view tree are this window's to delete.
    HideSectionView();
    for (kit::View *editor : std::initializer_list<kit::View *>{pigmentView, normalView, finishView, rotateView,
                                                                scaleView, translateView})
        delete editor;
    delete newTextureWin.data();
    delete nameWin.data();
    delete imgSizeWin.data();
    delete exportWin.data();
    delete importReportWin.data();
}

void MainWindow::CreateMenuBar()
{
    menuBar = new kit::MenuBar(Bounds(), "menu bar");

    auto *file = new kit::Menu("File");
    file->AddItem(new kit::MenuItem("New texture...", NewMessage(MSG_NEW_TEXTURE), 'N'));
    file->AddItem(new kit::MenuItem("Import...", NewMessage(MSG_IMPORT), 'I'));
    file->AddSeparatorItem();
    auto *exportMenu = new kit::Menu("Export ");
    exportMenu->AddItem(new kit::MenuItem("Current texture as text...", NewMessage(MSG_EXPORT_TEXTURE_TEXT)));
    exportMenu->AddItem(new kit::MenuItem("Current texture as image...", NewMessage(MSG_EXPORT_TEXTURE_IMAGE)));
    exportMenu->AddSeparatorItem();
    exportMenu->AddItem(new kit::MenuItem("Current library as text...", NewMessage(MSG_EXPORT_LIBRARY_TEXT)));
    file->AddItem(exportMenu);
    file->AddSeparatorItem();
    auto *about = new kit::MenuItem("About...", NewMessage(kit::kAboutRequested));
    about->SetTarget(app);
    file->AddItem(about);
    file->AddSeparatorItem();
    auto *quit = new kit::MenuItem("Quit", NewMessage(kit::kQuitRequested), 'Q');
    quit->SetTarget(this);
    file->AddItem(quit);
    menuBar->AddItem(file);

    auto *edit = new kit::Menu("Edit");
    undoItem = new kit::MenuItem("Undo", NewMessage(MSG_UNDO), 'Z');
    edit->AddItem(undoItem);
    redoItem = new kit::MenuItem("Redo", NewMessage(MSG_REDO), 'Z', kit::kShiftKey);
    redoItem->AddShortcut('Y');
    edit->AddItem(redoItem);
    edit->AddSeparatorItem();
    edit->AddItem(new kit::MenuItem("Rename...", NewMessage(MSG_RENAME_TEXTURE)));
    edit->AddItem(new kit::MenuItem("Delete", NewMessage(MSG_DELETE_TEXTURE)));
    edit->AddSeparatorItem();
    edit->AddItem(new kit::MenuItem("Preferences...", nullptr));
    menuBar->AddItem(edit);

    KrTexPrefs *prefs = app->prefs;
    auto *render = new kit::Menu("Render");
    render->AddItem(new kit::MenuItem("Render", NewMessage(MSG_RENDER), 'R'));
    livePreviewItem = new kit::MenuItem("Live preview", NewMessage(MSG_TOGGLE_LIVE_PREVIEW));
    livePreviewItem->SetMarked(prefs->livePreview);
    render->AddItem(livePreviewItem);
    render->AddSeparatorItem();

    auto *scenes = new kit::Menu("Scene");
    scenes->SetRadioMode(true);
    if (DIR *directory = opendir(app->SharedPath("preview-scenes/").c_str())) {
        while (dirent *entry = readdir(directory)) {
            const std::string name = entry->d_name;
            const size_t pov = name.find(".pov");
            if (pov == std::string::npos)
                continue;
            kit::Message *message = NewMessage(MSG_SET_SCENE);
            message->AddString("scene", name);
            auto *item = new kit::MenuItem(name.substr(0, pov).c_str(), message);
            item->SetMarked(name == prefs->renderScene);
            scenes->AddItem(item);
        }
        closedir(directory);
    }
    render->AddItem(scenes);

    wallsItem = new kit::MenuItem("Walls", NewMessage(MSG_TOGGLE_WALLS));
    wallsItem->SetMarked(prefs->renderWalls);
    render->AddItem(wallsItem);
    floorItem = new kit::MenuItem("Floor", NewMessage(MSG_TOGGLE_FLOOR));
    floorItem->SetMarked(prefs->renderFloor);
    render->AddItem(floorItem);
    skyItem = new kit::MenuItem("Sky", NewMessage(MSG_TOGGLE_SKY));
    skyItem->SetMarked(prefs->renderSky);
    render->AddItem(skyItem);
    render->AddSeparatorItem();

    auto *sizes = new kit::Menu("Size");
    sizes->SetRadioMode(true);
    for (int32_t size : kPreviewSizes) {
        kit::Message *message = NewMessage(MSG_SET_RENDER_SIZE);
        message->AddInt32("width", size);
        message->AddInt32("height", size);
        const std::string label = std::to_string(size) + "x" + std::to_string(size);
        auto *item = new kit::MenuItem(label.c_str(), message);
        item->SetMarked(size == prefs->renderWidth);
        sizes->AddItem(item);
    }
    sizes->AddSeparatorItem();
    fitSizeItem_ = new kit::MenuItem("Fit", NewMessage(MSG_FIT_RENDER_SIZE));
    sizes->AddItem(fitSizeItem_);
    customSizeItem_ = new kit::MenuItem("Custom...", NewMessage(MSG_CUSTOM_SIZE));
    sizes->AddItem(customSizeItem_);
    sizeMark_ = sizes->FindMarked();
    render->AddItem(sizes);

    auto *qualities = new kit::Menu("Quality");
    qualities->SetRadioMode(true);
    for (int32_t quality = 0; quality <= 9; ++quality) {
        kit::Message *message = NewMessage(MSG_SET_QUALITY);
        message->AddInt32("quality", quality);
        auto *item = new kit::MenuItem(std::to_string(quality).c_str(), message);
        item->SetMarked(quality == prefs->renderQuality);
        qualities->AddItem(item);
    }
    render->AddItem(qualities);

    antiAliasItem = new kit::MenuItem("Anti-aliasing", NewMessage(MSG_TOGGLE_ANTIALIAS));
    antiAliasItem->SetMarked(prefs->renderAntialias > 0);
    render->AddItem(antiAliasItem);
    menuBar->AddItem(render);

    auto *help = new kit::Menu("Help");
    help->AddItem(new kit::MenuItem("Show help...", NewMessage(MSG_SHOW_HELP)));
    help->AddItem(new kit::MenuItem("Show tutorial...", NewMessage(MSG_SHOW_TUTORIAL)));
    help->SetTargetForItems(app);
    menuBar->AddItem(help);

    backView->AddChild(menuBar);
}

void MainWindow::CreateTreeView()
{
    const kit::Rect bounds = Bounds();
    const float top = menuBar->Frame().bottom + 1;
    treeView = new LibraryTreeView(kit::Rect(0, top, 180, bounds.bottom));
    backView->AddChild(treeView);
}

void MainWindow::CreateRenderView()
{
    const kit::Rect bounds = Bounds();
    const float top = menuBar->Frame().bottom + 1;
    renderView = new PreviewView(kit::Rect(bounds.right - 220, top, bounds.right, top + 210));
    backView->AddChild(renderView);
}

void MainWindow::CreateTextView()
{
    const kit::Rect bounds = Bounds();
    const float top = menuBar->Frame().bottom + 1;
    const kit::Rect frame = TextViewFrame(bounds, top);
    // Lines wrap 300 pixels beyond the visible width.
    const kit::Rect textRect(2, 2, frame.Width() + 300, frame.Height());
    textView = new kit::TextView(frame, "text view", textRect, kit::kFollowRight | kit::kFollowTopBottom,
                                 kit::kWillDraw);
    textView->SetViewColor(kTextViewColor);
    textView->MakeEditable(false);
    textView->SetWordWrap(true);
    backView->AddChild(new kit::ScrollView("scroller", textView, kit::kFollowRight | kit::kFollowTopBottom, 0,
                                           true, true, kit::kFancyBorder));
}

void MainWindow::CreateSectionView()
{
    const kit::Rect bounds = Bounds();
    const float top = menuBar->Frame().bottom + 1;
    const float left = treeView->Frame().Width() + 1;
    const float right = bounds.right - (TextViewFrame(bounds, top).Width() + 16);
    sectionBackView = new kit::View(kit::Rect(left, top, right, bounds.bottom), "section back view",
                                    kit::kFollowAll, kit::kWillDraw | kit::kFrameEvents);
    sectionBackView->SetViewColor(kit::PanelBackgroundColor());
    backView->AddChild(sectionBackView);

    const kit::Rect area = sectionBackView->Bounds();
    finishView = new FinishEditor(area, session_);
    rotateView = new VectorEditor(area, "Rotate", VECTOR_TEXTURE_ROTATE, session_);
    scaleView = new VectorEditor(area, "Scale", VECTOR_TEXTURE_SCALE, session_);
    translateView = new VectorEditor(area, "Translate", VECTOR_TEXTURE_TRANSLATE, session_);

    normalView = new NormalEditor(sectionBackView->Bounds(), session_);
    pigmentView = new PigmentEditor(area, session_, app->colorMapWindow);
    // The color map editor is a window of its own whose operations are
    // steps too: Undo and Redo answer their keys there as well.
    if (app->colorMapWindow != nullptr)
        for (kit::MenuItem *item : {undoItem, redoItem})
            app->colorMapWindow->addAction(item->Action());
}

void MainWindow::MessageReceived(kit::Message *message)
{
    switch (message->what) {
    case MSG_NEW_TEXTURE:
        ShowNewTextureDialog();
        break;
    case MSG_IMPORT:
        ShowImportPanel();
        break;
    case MSG_IMPORT_FILES:
        ImportFiles(message);
        break;
    case MSG_TEXTURE_CREATED: {
        std::string name;
        if (message->FindString("name", &name) == kit::kOk)
            session_->AddNewTexture(name.c_str());
        break;
    }
    case MSG_UNDO:
        session_->Undo();
        break;
    case MSG_REDO:
        session_->Redo();
        break;
    case MSG_RENDER:
        RenderPreview();
        break;
    case MSG_TREE_SELECTION:
        TreeSelectionChanged(message);
        break;
    case MSG_SET_RENDER_SIZE: {
        int32_t width = 0;
        int32_t height = 0;
        message->FindInt32("width", &width);
        message->FindInt32("height", &height);
        SetRenderSize(width, height);
        break;
    }
    case MSG_CUSTOM_SIZE:
        ShowCustomSizeDialog();
        break;
    case MSG_LIBRARY_UNREADABLE:
        ReportUnreadableLibrary();
        break;
    case MSG_FIT_RENDER_SIZE:
        SetFitPreview(true);
        break;
    case MSG_SET_SCENE: {
        std::string scene;
        message->FindString("scene", &scene);
        SetScene(scene);
        break;
    }
    case MSG_TOGGLE_ANTIALIAS:
        ToggleAntiAlias();
        break;
    case MSG_SET_QUALITY: {
        int32_t quality = 0;
        message->FindInt32("quality", &quality);
        SetQuality(quality);
        break;
    }
    case MSG_TOGGLE_WALLS:
        ToggleSceneOption(wallsItem);
        break;
    case MSG_TOGGLE_FLOOR:
        ToggleSceneOption(floorItem);
        break;
    case MSG_TOGGLE_SKY:
        ToggleSceneOption(skyItem);
        break;
    case MSG_RENAME_TEXTURE:
        RenameTexture();
        break;
    case MSG_TEXTURE_RENAMED:
        TextureRenamed(message);
        break;
    case MSG_DELETE_TEXTURE:
        DeleteTexture();
        break;
    case MSG_EXPORT_TEXTURE_TEXT:
    case MSG_EXPORT_LIBRARY_TEXT:
        ShowExportPanel(message->what);
        break;
    case MSG_EXPORT_TEXTURE_IMAGE:
        ShowExportWindow();
        break;
    case kit::kRefsReceived:
        ExportText(message);
        break;
    case MSG_TOGGLE_LIVE_PREVIEW:
        ToggleLivePreview();
        break;
    default:
        kit::Window::MessageReceived(message);
        break;
    }
}

bool MainWindow::QuitRequested()
{
    // The application asks every window again once this one has agreed.
    if (quitAccepted_)
        return true;
    std::string error;
    if (!app->SaveTextures(&error)) {
        kit::Alert alert("Save failed", error.c_str(), "Don't quit", "Quit anyway", nullptr, kit::kWarningAlert);
        alert.SetShortcut(0, kit::kEscapeKey);
        if (alert.Go() == 0)
            return false;
    }

    KrTexPrefs *prefs = app->prefs;
    PovInvoker *renderer = app->povInvoker;
    prefs->SetFrame(Frame());
    prefs->renderQuality = int32_t(renderer->Quality());
    prefs->renderAntialias = renderer->AntiAlias();
    if (const char *scene = renderer->Filename())
        prefs->SetRenderScene(kit::LeafName(scene).c_str());
    prefs->renderWidth = int32_t(renderer->Width());
    prefs->renderHeight = int32_t(renderer->Height());
    prefs->renderFit = fitPreview_;
    prefs->renderWalls = wallsItem->IsMarked();
    prefs->renderFloor = floorItem->IsMarked();
    prefs->renderSky = skyItem->IsMarked();
    prefs->livePreview = LivePreviewOn();

    quitAccepted_ = true;
    kit::PostMessage(app, kit::kQuitRequested);
    return true;
}

VectorType MainWindow::TransformVectorType(int32_t rowKind, int32_t parentKind)
{
    // Rows: rotate, scale, translate. Columns: texture, pigment, normal (a
    // finish has no transforms).
    static const VectorType table[3][3] = {
        {VECTOR_TEXTURE_ROTATE, VECTOR_PIGMENT_ROTATE, VECTOR_NORMAL_ROTATE},
        {VECTOR_TEXTURE_SCALE, VECTOR_PIGMENT_SCALE, VECTOR_NORMAL_SCALE},
        {VECTOR_TEXTURE_TRANSLATE, VECTOR_PIGMENT_TRANSLATE, VECTOR_NORMAL_TRANSLATE},
    };
    if (rowKind < ITEM_ROTATE || rowKind > ITEM_TRANSLATE || parentKind < ITEM_TEXTURE || parentKind > ITEM_NORMAL)
        return VECTOR_UNDEF;
    return table[rowKind - ITEM_ROTATE][parentKind - ITEM_TEXTURE];
}

void MainWindow::TreeSelectionChanged(kit::Message *message)
{
    void *source = nullptr;
    message->FindPointer("source", &source);
    // Only this window's own list is looked into.
    kit::OutlineListView *list = treeView->listView;
    if (list == nullptr || source != static_cast<void *>(list))
        return;
    // The row selected now: the message's index was taken when it was
    // posted, and rows added since (an import) may have moved the rows.
    auto *row = static_cast<LibraryRow *>(list->ItemAt(list->CurrentSelection()));
    if (row == nullptr)
        return;

    // The texture the row belongs to: the row's own, its parent's (a part or
    // a texture transform) or its grandparent's (a part's transform).
    auto *parent = static_cast<LibraryRow *>(list->Superitem(row));
    auto *grandparent = parent ? static_cast<LibraryRow *>(list->Superitem(parent)) : nullptr;
    LibraryRow *textureRow = row->kind == ITEM_TEXTURE                                 ? row
                             : row->kind == ITEM_LIBRARY                               ? nullptr
                             : parent != nullptr && parent->kind == ITEM_TEXTURE       ? parent
                             : grandparent != nullptr && grandparent->kind == ITEM_TEXTURE ? grandparent
                                                                                       : nullptr;
    if (textureRow != nullptr) {
        // A texture not read yet is read now.
        Texture *texture = treeView->TextureOfRow(textureRow);
        session_->Select(texture);
        if (texture == nullptr) {
            // Its file could not be read: nothing to show or edit.
            HideSectionView();
            return;
        }
    }

    HideSectionView();
    switch (row->kind) {
    case ITEM_PIGMENT:
        ShowSectionView(pigmentView);
        break;
    case ITEM_NORMAL:
        ShowSectionView(normalView);
        break;
    case ITEM_FINISH:
        ShowSectionView(finishView);
        break;
    case ITEM_ROTATE:
    case ITEM_SCALE:
    case ITEM_TRANSLATE: {
        VectorEditor *editor = row->kind == ITEM_ROTATE  ? rotateView
                                     : row->kind == ITEM_SCALE ? scaleView
                                                               : translateView;
        // The row says which of the twelve vectors the editor is to edit.
        editor->vectorType = TransformVectorType(row->kind, parent != nullptr ? parent->kind : ITEM_LIBRARY);
        ShowSectionView(editor);
        break;
    }
    default:
        break;
    }
}

void MainWindow::ShowSectionView(kit::View *view)
{
    if (view == nullptr)
        return;
    shownSectionView = view;
    sectionBackView->AddChild(view);
    const kit::Rect area = sectionBackView->Bounds();
    view->ResizeTo(area.Width(), area.Height());
}

void MainWindow::HideSectionView()
{
    if (shownSectionView == nullptr)
        return;
    sectionBackView->RemoveChild(shownSectionView);
    shownSectionView = nullptr;
}

void MainWindow::SessionChanged(const EditChange &change)
{
    if (change.what & Edit::kRemoved)
        treeView->RemoveTexture(change.texture);
    if (change.what & Edit::kAdded)
        // Selects the row of the one that is current; an import adds many.
        treeView->AddTexture(change.texture, nullptr, change.texture == session_->Current());
    if (change.what & Edit::kName)
        treeView->ShowName(change.texture);
    if ((change.what & Edit::kContent) && change.texture != nullptr)
        treeView->swatches->TextureChanged(change.texture);
    if (change.what & Edit::kCurrent) {
        Texture *current = session_->Current();
        if (current == nullptr)
            HideSectionView();
        else if (!(change.what & Edit::kAdded))
            treeView->SelectTexture(current);
    }
    UpdateTitle();
    UpdateTextView();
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
    undoItem->SetLabel(undo != nullptr ? (std::string("Undo ") + undo).c_str() : "Undo");
    undoItem->SetEnabled(undo != nullptr);
    redoItem->SetLabel(redo != nullptr ? (std::string("Redo ") + redo).c_str() : "Redo");
    redoItem->SetEnabled(redo != nullptr);
}

void MainWindow::UpdateTextView()
{
    Texture *texture = session_->Current();
    textView->SetText("");
    if (texture == nullptr)
        return;
    textView->Insert("#declare ");
    textView->Insert(texture->name);
    textView->Insert(" = \n");
    textView->Insert(texture->Text(0).c_str());
}

void MainWindow::PlaceDialog(kit::Window *dialog) const
{
    const kit::Rect frame = Frame();
    dialog->MoveTo(frame.left + 40, frame.top + 40);
}

void MainWindow::ShowNewTextureDialog()
{
    if (newTextureWin == nullptr) {
        newTextureWin = new NewTextureDialog(this);
        PlaceDialog(newTextureWin);
    }
    newTextureWin->Show();
}

void MainWindow::SetRenderSize(int32_t width, int32_t height)
{
    // A missing or refused size (0 or less) is ignored by the renderer.
    app->povInvoker->SetWidth(width);
    app->povInvoker->SetHeight(height);
    // A size of its own ends fitting; a custom one then marks nothing.
    fitPreview_ = false;
    if (fitSizeItem_->IsMarked())
        fitSizeItem_->SetMarked(false);
    sizeMark_ = customSizeItem_->Supermenu()->FindMarked();
    RenderLive();
}

void MainWindow::SetFitPreview(bool fit)
{
    fitPreview_ = fit;
    if (!fit)
        return;
    fitSizeItem_->SetMarked(true);
    sizeMark_ = fitSizeItem_;
    int32_t width = 0;
    int32_t height = 0;
    FitSize(&width, &height);
    app->povInvoker->SetWidth(width);
    app->povInvoker->SetHeight(height);
    RenderLive();
}

void MainWindow::FitSize(int32_t *width, int32_t *height) const
{
    const kit::Rect area = renderView->Bounds();
    *width = std::max<int32_t>(int32_t(area.Width()) + 1 - 2 * kFitMargin, 1);
    *height = std::max<int32_t>(int32_t(area.Height()) + 1 - 2 * kFitMargin, 1);
}

void MainWindow::FitSizeSettled()
{
    if (!fitPreview_)
        return;
    PovInvoker *renderer = app->povInvoker;
    int32_t width = 0;
    int32_t height = 0;
    FitSize(&width, &height);
    if (width == renderer->Width() && height == renderer->Height())
        return;
    renderer->SetWidth(width);
    renderer->SetHeight(height);
    if (session_->Current() != nullptr)
        RenderPreview();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    kit::Window::resizeEvent(event);
    // Views built later than the first resize are laid out by the constructor.
    if (renderView == nullptr || sectionBackView == nullptr)
        return;
    LayOutPreviewColumn();
    if (fitPreview_)
        fitTimer_.start();
}

void MainWindow::LayOutPreviewColumn()
{
    const kit::Rect bounds = Bounds();
    const float top = menuBar->Frame().bottom + 1;
    const float column = std::floor(kMinColumn + std::max(0.0f, bounds.Width() - kFirstWidth) / 2);
    const float room = bounds.Height() - top - kTextViewRoom;
    const float previewHeight = std::max(kMinPreviewHeight, std::min(column - 10, room));

    renderView->MoveTo(bounds.right - column, top);
    renderView->ResizeTo(column, previewHeight);

    // The text view's scroller, around it by its border, keeps its right
    // and bottom edges, which follow the window by themselves.
    kit::View *scroller = textView->Parent();
    const kit::Rect outer = scroller->Frame();
    const kit::Point border{textView->Frame().left, textView->Frame().top};
    const kit::Rect text = TextViewFrame(bounds, top, column, previewHeight);
    scroller->MoveTo(text.left - border.x, text.top - border.y);
    scroller->ResizeTo(outer.right - (text.left - border.x), outer.bottom - (text.top - border.y));

    const kit::Rect section = sectionBackView->Frame();
    sectionBackView->ResizeTo(bounds.right - (column + 2) - section.left, section.Height());
    if (shownSectionView != nullptr) {
        const kit::Rect area = sectionBackView->Bounds();
        shownSectionView->ResizeTo(area.Width(), area.Height());
    }
}

void MainWindow::SetScene(const std::string &scene)
{
    // Whatever the message says, the scene is a file of preview-scenes/.
    app->povInvoker->SetFilename(app->ScenePath(scene).c_str());
    RenderLive();
}

void MainWindow::SetQuality(int32_t quality)
{
    app->povInvoker->SetQuality(quality);
    RenderLive();
}

void MainWindow::ToggleSceneOption(kit::MenuItem *item)
{
    ToggleMark(item);
    RenderLive();
}

void MainWindow::ToggleLivePreview()
{
    ToggleMark(livePreviewItem);
    RenderLive();
}

void MainWindow::ToggleAntiAlias()
{
    ToggleMark(antiAliasItem);
    app->povInvoker->SetAntiAlias(antiAliasItem->IsMarked() ? kAntiAliasOn : 0.0f);
    RenderLive();
}

void MainWindow::ToggleMark(kit::MenuItem *item) { item->SetMarked(!item->IsMarked()); }

void MainWindow::ShowCustomSizeDialog()
{
    // "Custom..." sits in the radio Size menu but is no size of its own: the
    // mark stays on the size that had it (the dialog's size marks nothing).
    customSizeItem_->SetMarked(false);
    if (sizeMark_ != nullptr)
        sizeMark_->SetMarked(true);
    if (imgSizeWin == nullptr) {
        imgSizeWin = new CustomSizeDialog(this);
        PlaceDialog(imgSizeWin);
    }
    imgSizeWin->Show();
}

void MainWindow::ShowExportWindow()
{
    if (exportWin == nullptr) {
        exportWin = new ExportWindow();
        PlaceDialog(exportWin);
    }
    exportWin->Show();
}

LibraryRow *MainWindow::CurrentTextureRow() const { return treeView->RowOf(session_->Current()); }

void MainWindow::RenameTexture()
{
    if (session_->Current() == nullptr)
        return;
    if (nameWin == nullptr) {
        nameWin = new RenameDialog(this);
        PlaceDialog(nameWin);
    }
    nameWin->SetOldName(session_->Current()->name);
    nameWin->Show();
}

void MainWindow::TextureRenamed(kit::Message *message)
{
    std::string newName;
    if (message->FindString("newname", &newName) == kit::kOk)
        session_->RenameTexture(session_->Current(), newName.c_str());
}

void MainWindow::DeleteTexture()
{
    kit::Alert alert("Delete texture...", "Do you really want to delete this texture?", "No, don't do that!", "Yes",
                     nullptr, kit::kWarningAlert);
    alert.SetShortcut(0, kit::kEscapeKey);
    if (alert.Go() != 1 || session_->Current() == nullptr)
        return;
    // Nothing goes on showing, editing or rendering it: the session has no
    // current texture afterwards, which its observers are told.
    session_->DeleteTexture(session_->Current());
}

void MainWindow::ShowExportPanel(uint32_t command)
{
    if (!exportPanel) {
        exportPanel = std::make_unique<kit::FilePanel>(kit::kSavePanel, this, app->prefs->GetExportDir(), false,
                                                       false, nullptr, nullptr, false, true);
        exportPanel->SetTitle("Export to...");
    }
    auto *message = new kit::Message(kit::kRefsReceived);
    message->AddInt32("type", int32_t(command));
    exportPanel->SetMessage(message);
    exportPanel->SetTarget(this);
    exportPanel->Show();
}

void MainWindow::ExportText(kit::Message *message)
{
    kit::FileRef directory;
    std::string name;
    int32_t type = 0;
    if (message->FindRef("directory", &directory) != kit::kOk || message->FindString("name", &name) != kit::kOk)
        return;
    message->FindInt32("type", &type);
    const std::string path = directory.Path() + "/" + name;

    bool written = true;
    if (type == int32_t(MSG_EXPORT_TEXTURE_TEXT) && session_->Current() != nullptr)
        written = session_->Current()->ExportToTextFile(path.c_str(), "w") == 0;
    else if (type == int32_t(MSG_EXPORT_LIBRARY_TEXT)) {
        treeView->ReadAllTextures();
        written = app->ExportTexturesToTextFile(path.c_str());
    }
    app->prefs->SetExportDir(directory.Path().c_str());

    if (!written) {
        const std::string text = "The file " + path + " could not be written.";
        kit::Alert alert("Export failed", text.c_str(), "Ok", nullptr, nullptr, kit::kWarningAlert);
        alert.Go();
    }
}

void MainWindow::ShowImportPanel()
{
    if (!importPanel) {
        // The standard include files are what there is to import at first.
        const char *home = getenv("HOME");
        const std::string folder = IncludeFolders::Find(home != nullptr ? home : "").front();
        importPanel = std::make_unique<kit::FilePanel>(kit::kOpenPanel, this, folder.c_str(), false, true,
                                                       new kit::Message(MSG_IMPORT_FILES), &importFilter_);
        importPanel->SetTitle("Import POV-Ray files");
    }
    importPanel->SetTarget(this);
    importPanel->Show();
}

void MainWindow::ImportFiles(kit::Message *message)
{
    std::vector<std::string> files;
    kit::FileRef ref;
    for (int32_t i = 0; message->FindRef("refs", i, &ref) == kit::kOk; ++i)
        files.push_back(ref.Path());
    if (files.empty())
        return;
    treeView->ReadAllTextures();  // every name is known before new ones are chosen
    std::set<std::string> taken;
    for (const Texture *texture : session_->Library())
        taken.insert(texture->name);
    const char *home = getenv("HOME");
    TextureImport import(IncludeFolders::Find(home != nullptr ? home : ""), taken);
    const std::vector<std::string> errors = import.ReadFiles(files);

    std::string lines;
    for (const std::string &error : errors)
        if (!error.empty())
            lines += error + " (nothing of this file is imported)\n";
    int imported = 0, skipped = 0;
    for (TextureImport::Entry entry : import.Entries()) {
        entry.file = entry.file.substr(entry.file.rfind('/') + 1);  // the folders would hide the rest
        lines += TextureImport::Line(entry) + "\n";
        ++(entry.importedAs.empty() ? skipped : imported);
    }
    if (session_->ImportTextures(import.TakeTextures())) {
        // The rows added after the current one's moved it; the list's scroll
        // bar takes their height only once the events queued now are done.
        QMetaObject::invokeMethod(
            this, [this] { treeView->listView->ScrollToSelection(); }, Qt::QueuedConnection);
    }

    std::string summary = std::to_string(imported) + (imported == 1 ? " texture" : " textures") + " imported, " +
                          std::to_string(skipped) + " skipped";
    const size_t failed = errors.size() - size_t(std::count(errors.begin(), errors.end(), std::string()));
    if (failed > 0)
        summary += ", " + std::to_string(failed) + (failed == 1 ? " file" : " files") + " with errors";
    if (!importReportWin) {
        importReportWin = new ImportReportWindow();
        PlaceDialog(importReportWin);
    }
    importReportWin->ShowReport(summary, lines);
}

bool MainWindow::LivePreviewOn() const { return livePreviewItem->IsMarked(); }

void MainWindow::RenderLive()
{
    if (LivePreviewOn())
        RequestPreview(false);
}

void MainWindow::RequestPreview(bool onDemand)
{
    if (session_->Current() == nullptr)
        return;
    UpdateTextView();
    PovInvoker *renderer = app->povInvoker;
    KrTexSceneOptions options;
    options.walls = wallsItem->IsMarked();
    options.floor = floorItem->IsMarked();
    options.sky = skyItem->IsMarked();
    options.width = renderer->Width();
    options.height = renderer->Height();

    RenderRequest request = renderer->Request();
    // The image is read from the job's folder as soon as POV-Ray has
    // written it.
    request.output.clear();
    request.finishWhenImageWritten = true;
    std::vector<ImageLink> links;
    request.inputs = {{"krtex.inc", IncludeText(options, session_->Current(), &links)}};
    request.links = std::move(links);
    // A live render keeps the last image in view; a requested one shows the
    // band until it ends.
    if (onDemand) {
        renderView->rendering = true;
        renderView->Invalidate();
    }
    preview->Render(std::move(request), onDemand);
}

void MainWindow::ClearPreview()
{
    preview->Cancel();
    renderView->rendering = false;
    renderView->ShowText("");
}

void MainWindow::PreviewEnded(const Preview::Result &result)
{
    renderView->rendering = false;
    switch (result.status) {
    case RenderJob::kRendered:
        renderView->DisplayPreviewBitmap(result.image.c_str());
        KrTrace("preview: image shown (run %d)", int(preview->RunsStarted()));
        break;
    case RenderJob::kFailed:
        // Whatever the view showed belongs to another state of the texture.
        renderView->ShowText("Render failed");
        // A live render fails quietly; the user sees it in the preview.
        if (result.onDemand)
            ReportRenderError(result.error, result.exit);
        break;
    default:
        renderView->Invalidate();
        break;
    }
}

void MainWindow::ReportUnreadableLibrary()
{
    const std::string text = app->Library().ListingError() +
                             ".\n\nThe library shows no texture because its folder could not be read, and nothing "
                             "will be saved into it, so that none of the textures it holds is replaced. Make the "
                             "folder readable and start Kelvane again.";
    kit::Alert alert("Library not read", text.c_str(), "Ok", nullptr, nullptr, kit::kStopAlert);
    alert.Go();
}
