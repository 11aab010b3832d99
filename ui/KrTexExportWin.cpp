/*
 * Takes a path, a format and a size from the user and renders the current texture into that file
 * with a renderer of its own. Export checks the fields, hides the window and configures the
 * renderer; StartExport writes the include file and starts the run, or marks the export as pending
 * while that file is in use. The end arrives as MSG_RENDER_DONE, and ExportDone then lets the main
 * window start the renders that wait. The renderer keeps its settings between these steps, so a
 * pending export needs no second reading of the fields.
 */
#include "ui/KrTexExportWin.h"

#include <filesystem>
#include <system_error>

#include "app/KrTexApp.h"
#include "app/KrTexMessages.h"
#include "edit/EditSession.h"
#include "settings/KrTexPrefs.h"
#include "kit/AppDefs.h"
#include "kit/Button.h"
#include "kit/Colors.h"
#include "kit/Desktop.h"
#include "kit/FilePanel.h"
#include "kit/MenuField.h"
#include "kit/MenuItem.h"
#include "kit/PopUpMenu.h"
#include "kit/TextControl.h"
#include "ui/KrTexImgSizeWin.h"
#include "povray/KrTexIncludeFile.h"
#include "ui/KrTexRenderError.h"
#include "render/PovInvoker.h"
#include "sections/KrTexSectionView.h"
#include "ui/KrDialogWin.h"
#include "ui/KrTexWin.h"

namespace {

// One entry of the file type menu. Export finds the number by comparing the marked item's label
// with these, so the labels must differ.
struct FileFormat {
    const char *label;
    long outputFormat;  // PovInvoker::SetOutputFormat
};

const FileFormat kFormats[] = {{".PNG", 0}, {".TGA", 1}, {".PPM", 3}};

}  // namespace

KrTexExportWin::KrTexExportWin()
    : kit::Window(kit::Rect(100, 100, 400, 300), "Export...", kit::kFloatingWindow,
                  kit::kNotResizable | kit::kNotMinimizable)
{
    backView = new kit::View(Bounds(), "back view", kit::kFollowAll, 0);
    backView->SetViewColor(kit::PanelBackgroundColor());
    AddChild(backView);

    // Needs backView in place and sets titleView, whose bottom edge positions the controls below.
    CreateTitle("Export texture as image");

    const kit::Rect bounds = Bounds();
    const float top = titleView->Frame().bottom + 6;
    // The 40 at the right is room for the browse button: in a width of 300 the field spans 6 to
    // 254 and the button 257 to 294.
    pathControl = new kit::TextControl(kit::Rect(6, top, bounds.Width() - 6 - 40, top + 20), "image path", "File:",
                                       "", nullptr, kit::kFollowLeftRight);
    pathControl->SetDivider(30);
    pathControl->SetAlignment(kit::kAlignLeft, kit::kAlignLeft);
    backView->AddChild(pathControl);

    const kit::Rect path = pathControl->Frame();
    browseButton = new kit::Button(kit::Rect(path.right + 3, path.top, bounds.Width() - 6, path.bottom),
                                   "browse button", "...", new kit::Message(MSG_BROWSE), kit::kFollowRight);
    backView->AddChild(browseButton);
    browseButton->ResizeTo(browseButton->Bounds().Width(), path.Height());

    auto *formats = new kit::PopUpMenu("File format");
    for (const FileFormat &format : kFormats)
        formats->AddItem(new kit::MenuItem(format.label, nullptr));
    // Marks ".PNG", so that a format is chosen from the start.
    formats->ItemAt(0)->SetMarked(true);
    const kit::Rect typeFrame(18, path.bottom + 6, 18 + 120, path.bottom + 6 + 20);
    typeField = new kit::MenuField(typeFrame, "type control", "File type:", formats, false);
    typeField->SetDivider(70);
    typeField->SetAlignment(kit::kAlignRight);
    backView->AddChild(typeField);

    // The two size fields reuse the frame of the file type, moved down by 26 for each row.
    widthControl = KrTexImgSizeWin::NewSizeField(typeFrame.OffsetByCopy(0, 26), "width ctrl", "Width:", 70);
    backView->AddChild(widthControl);
    heightControl = KrTexImgSizeWin::NewSizeField(typeFrame.OffsetByCopy(0, 52), "height ctrl", "Height:", 70);
    backView->AddChild(heightControl);

    KrDialogWin::AddButtonRow(backView, "Export", &okButton, &cancelButton);

    invoker = std::make_unique<PovInvoker>();
    // Scene, anti-aliasing and quality are set once here; Export sets only what the user can
    // change.
    invoker->SetFilename(app->ScenePath(kScene).c_str());
    invoker->SetAntiAlias(0.3f);
    invoker->SetQuality(9);
    invoker->SetTarget(this);
}

KrTexExportWin::~KrTexExportWin() = default;

bool KrTexExportWin::QuitRequested()
{
    Hide();
    // Refusing to quit keeps the window object, its fields and its renderer for the next showing.
    return false;
}

void KrTexExportWin::CreateTitle(const char *title)
{
    titleView = KrTexSectionView::NewTitleBand(Bounds(), title);
    backView->AddChild(titleView);
}

void KrTexExportWin::MessageReceived(kit::Message *message)
{
    switch (message->what) {
    case MSG_OK:
        Export();
        break;
    case MSG_CANCEL:
        Hide();
        break;
    case MSG_BROWSE:
        Browse();
        break;
    case kit::kRefsReceived:
        PathChosen(message);
        break;
    case MSG_RENDER_DONE:
        ExportDone();
        break;
    default:
        kit::Window::MessageReceived(message);
    }
}

void KrTexExportWin::Export()
{
    int32_t width = 0;
    int32_t height = 0;
    const std::string path = pathControl->Text();
    // An unusable size or an empty path leaves the window open and the renderer's settings as they
    // were.
    if (!KrTexImgSizeWin::ReadSize(widthControl, heightControl, &width, &height) || path.empty())
        return;
    Hide();

    // The number of ".PNG", kept when no item is marked.
    long outputFormat = 0;
    if (const kit::MenuItem *marked = typeField->Menu()->FindMarked()) {
        for (const FileFormat &format : kFormats)
            if (std::string(marked->Label()) == format.label)
                outputFormat = format.outputFormat;
    }
    // The renderer copies its settings when a run starts, so changing them
    // during an export only affects the next one.
    invoker->SetOutputFilename(path.c_str());
    invoker->SetWidth(width);
    invoker->SetHeight(height);
    invoker->SetOutputFormat(outputFormat);
    StartExport();
}

void KrTexExportWin::StartExport()
{
    // Checked at the start of each run, since a pending export may begin much later, when no
    // texture is current; the request is then dropped.
    if (app->Session()->Current() == nullptr) {
        exportPending_ = false;
        return;
    }
    // Other renders read the same include file, and writing it now would change the scene under
    // them.
    if (IncludeFileInUse()) {
        exportPending_ = true;
        return;
    }
    // Cleared before the steps that can fail, so a failed start is not left pending.
    exportPending_ = false;

    // The scene frames the texture by the image's shape: it gets the size
    // being rendered. Walls, floor and sky belong to the preview only.
    KrTexSceneOptions options;
    options.width = invoker->Width();
    options.height = invoker->Height();
    if (!WriteIncludeFile(app->ScenePath("krtex.inc"), options, app->Session()->Current())) {
        kit::Beep();
        return;
    }
    invoker->SetDisplay(true);
    // No completion notice comes for a run that did not start.
    if (invoker->Start() != 0)
        kit::Beep();
}

void KrTexExportWin::ExportDone()
{
    // A failure: beep, alert, beep; a success: one beep.
    if (invoker->exitStatus != 0)
        ReportRenderError(invoker.get());
    kit::Beep();
    // Done after a failed run too: this run no longer reads the include file, so waiting renders
    // may have their turn.
    if (app->mainWindow != nullptr)
        app->mainWindow->StartWaitingRenders();
}

void KrTexExportWin::Browse()
{
    // The panel is built once and kept, so the stored export folder is read only for its first
    // showing.
    if (!filePanel) {
        filePanel = std::make_unique<kit::FilePanel>(kit::kSavePanel, this, app->prefs->GetExportDir(), false, false,
                                                     new kit::Message(kit::kRefsReceived), nullptr, false, true);
        filePanel->SetTitle("Export to...");
    }
    filePanel->Show();
}

void KrTexExportWin::PathChosen(kit::Message *message)
{
    kit::FileRef directory;
    std::string name;
    // Both parts are needed; without either one the path field and the stored folder stay
    // unchanged.
    if (message->FindRef("directory", &directory) != kit::kOk || message->FindString("name", &name) != kit::kOk)
        return;
    std::error_code error;
    // Resolves links and relative parts. With the error code it reports a failure, such as a
    // missing folder, without throwing, and the path as given is used.
    std::string folder = std::filesystem::canonical(directory.Path(), error).string();
    if (error)
        folder = directory.Path();
    pathControl->SetText((folder + "/" + name).c_str());
    // Only the folder is remembered, not the file name.
    app->prefs->SetExportDir(folder.c_str());
}
