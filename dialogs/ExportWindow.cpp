/*
 * Turns the path, size and format fields and the session's texture into a render request, then
 * follows its job by messages. Export() checks the input, fills the invoker, builds the include
 * text and starts job_; MessageReceived() hands progress and the end to ExportProgress() and
 * ExportDone(). While job_ is set, a second export is refused and Cancel stops the run instead of
 * hiding the window; ExportDone() clears it. The popup's marked item and the path's extension both
 * stand for an index into kFormats.
 */
#include "dialogs/ExportWindow.h"

#include <QLineEdit>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <system_error>

#include "edit/EditSession.h"
#include "kit/Alert.h"
#include "kit/SharedFiles.h"
#include "settings/Settings.h"
#include "kit/AppDefs.h"
#include "kit/Directories.h"
#include "kit/Button.h"
#include "kit/Colors.h"
#include "kit/Desktop.h"
#include "kit/FilePanel.h"
#include "kit/MenuField.h"
#include "kit/MenuItem.h"
#include "kit/PopUpMenu.h"
#include "kit/StatusBar.h"
#include "kit/StringView.h"
#include "kit/TextControl.h"
#include "dialogs/CustomSizeDialog.h"
#include "povray/KrTexIncludeFile.h"
#include "dialogs/RenderErrorAlert.h"
#include "model/Texture.h"
#include "render/PovInvoker.h"
#include "render/RenderJob.h"
#include "editors/SectionEditor.h"
#include "dialogs/DialogWindow.h"

namespace {

struct FileFormat {
    const char *label;
    const char *extension;
    long outputFormat;  // PovInvoker::SetOutputFormat
};

// The popup's items are added in this order, so one index serves for the row here, the menu item
// and the results of FormatOfPath() and MarkedType(). The output format is a separate number: row
// 2 passes 3.
const FileFormat kFormats[] = {{".PNG", ".png", 0}, {".TGA", ".tga", 1}, {".PPM", ".ppm", 3}};
constexpr size_t kFormatCount = sizeof kFormats / sizeof kFormats[0];

// The format a path's extension names, in any case; kFormatCount for none.
size_t FormatOfPath(const std::string &path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: "/work/v1.png/wood" has no extension,
    // although a dot occurs in the path.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return kFormatCount;
    std::string extension = path.substr(dot);
    // The cast matters for bytes above 127, as in UTF-8 names: tolower() is undefined for negative
    // values other than EOF.
    for (char &c : extension)
        c = char(std::tolower((unsigned char)c));
    for (size_t i = 0; i < kFormatCount; ++i)
        if (extension == kFormats[i].extension)
            return i;
    return kFormatCount;
}

// `path` with the extension of format `index`: one of the three is
// replaced, anything else is kept and the extension added.
std::string WithExtension(const std::string &path, size_t index)
{
    std::string stem = path;
    // With index 0, "wood.tga" becomes "wood.png", but "wood.v2" becomes "wood.v2.png", since
    // ".v2" is no known format and counts as part of the name.
    if (FormatOfPath(path) != kFormatCount)
        stem.erase(path.rfind('.'));
    return stem + kFormats[index].extension;
}

}  // namespace

ExportWindow::ExportWindow(EditSession *session, const kit::SharedFiles &files, Settings *settings)
    : kit::Window(kit::Rect(100, 100, 400, 345), "Export...", kit::kFloatingWindow,
                  kit::kNotResizable | kit::kNotMinimizable),
      session_(session),
      settings_(settings)
{
    backView = new kit::View(Bounds(), "back view", kit::kFollowAll, 0);
    backView->SetViewColor(kit::PanelBackgroundColor());
    AddChild(backView);

    CreateTitle("Export texture as image");

    const kit::Rect bounds = Bounds();
    const float top = titleView->Frame().bottom + 6;
    pathControl = new kit::TextControl(kit::Rect(6, top, bounds.Width() - 6 - 40, top + 20), "image path", "File:",
                                       "", nullptr, kit::kFollowLeftRight);
    pathControl->SetDivider(30);
    // Qt emits textEdited for the user's typing but not for setText(), so code that sets the path
    // has to bring the popup into line itself, as PathChosen() does.
    QObject::connect(pathControl->LineEdit(), &QLineEdit::textEdited, this, [this] { PathEdited(); });
    pathControl->SetAlignment(kit::kAlignLeft, kit::kAlignLeft);
    backView->AddChild(pathControl);

    const kit::Rect path = pathControl->Frame();
    browseButton = new kit::Button(kit::Rect(path.right + 3, path.top, bounds.Width() - 6, path.bottom),
                                   "browse button", "...", nullptr, kit::kFollowRight);
    browseButton->SetAction([this] { Browse(); });
    backView->AddChild(browseButton);
    browseButton->ResizeTo(browseButton->Bounds().Width(), path.Height());

    auto *formats = new kit::PopUpMenu("File format");
    for (size_t i = 0; i < kFormatCount; ++i)
        formats->AddCommand(kFormats[i].label, [this, i] { TypeChosen(int32_t(i)); });
    // An item is marked from the start, so MarkedType() has a format to give before the user picks
    // one.
    formats->ItemAt(0)->SetMarked(true);
    const kit::Rect typeFrame(18, path.bottom + 6, 18 + 120, path.bottom + 6 + 20);
    typeField = new kit::MenuField(typeFrame, "type control", "File type:", formats, false);
    typeField->SetDivider(70);
    typeField->SetAlignment(kit::kAlignRight);
    backView->AddChild(typeField);

    widthControl = CustomSizeDialog::NewSizeField(typeFrame.OffsetByCopy(0, 26), "width ctrl", "Width:", 70);
    backView->AddChild(widthControl);
    heightControl = CustomSizeDialog::NewSizeField(typeFrame.OffsetByCopy(0, 52), "height ctrl", "Height:", 70);
    backView->AddChild(heightControl);

    const kit::Rect height = heightControl->Frame();
    statusView = new kit::StringView(kit::Rect(8, height.bottom + 12, bounds.Width() - 8, height.bottom + 28),
                                     "status", "", kit::kFollowLeftRight | kit::kFollowTop);
    backView->AddChild(statusView);
    const kit::Rect status = statusView->Frame();
    progressBar = new kit::StatusBar(kit::Rect(8, status.bottom + 4, bounds.Width() - 8, status.bottom + 22),
                                     "progress");
    backView->AddChild(progressBar);
    progressBar->Hide();

    DialogWindow::AddButtonRow(
        backView, "Export", [this] { Export(); }, [this] { Cancel(); }, &okButton, &cancelButton);

    invoker = std::make_unique<PovInvoker>();
    invoker->SetPovRayPath(settings_->Get().PovRayProgram().c_str());
    invoker->SetFilename(files.ScenePath(kScene).c_str());
    invoker->SetAntiAlias(0.3f);
    invoker->SetQuality(9);
    // The window's progress bar follows the run: POV-Ray's own display
    // window, as large as the image, would cover the screen and Cancel.
    invoker->SetDisplay(false);
}

// Defined here, where the types held by the unique_ptr members are complete; the header only
// declares them.
ExportWindow::~ExportWindow() = default;

bool ExportWindow::QuitRequested()
{
    Hide();
    return false;
}

void ExportWindow::CreateTitle(const char *title)
{
    titleView = SectionEditor::NewTitleBand(Bounds(), title);
    backView->AddChild(titleView);
}

void ExportWindow::MessageReceived(kit::Message *message)
{
    switch (message->what) {
    case MSG_RENDER_JOB_PROGRESS:
        ExportProgress(message);
        break;
    case MSG_RENDER_JOB_DONE:
        ExportDone(message);
        break;
    default:
        kit::Window::MessageReceived(message);
    }
}

void ExportWindow::Export()
{
    // A run being cancelled still counts: job_ stays set until its final message arrives, so two
    // exports never overlap.
    if (job_ != nullptr)
        return;
    int32_t width = 0;
    int32_t height = 0;
    std::string problem;
    std::string path = pathControl->Text();
    // The three checks come before anything is changed, so a refused export leaves the path, the
    // popup and the invoker as they were.
    if (!CustomSizeDialog::ReadSize(widthControl, heightControl, &width, &height, &problem)) {
        SetStatus(problem);
        kit::Beep();
        return;
    }
    if (path.empty()) {
        SetStatus("Choose the file to export to.");
        kit::Beep();
        return;
    }
    if (session_->Current() == nullptr) {
        SetStatus("Select the texture to export.");
        kit::Beep();
        return;
    }

    // The file's extension and its content always agree.
    size_t format = FormatOfPath(path);
    if (format == kFormatCount) {
        // A path without a known extension takes the popup's: "wood" with .TGA marked becomes
        // "wood.tga". The field is updated too, so the user sees the name that is written. With a
        // known extension it is the path that wins and the popup that follows.
        format = MarkedType();
        path = WithExtension(path, format);
        pathControl->SetText(path.c_str());
    } else if (format != MarkedType()) {
        typeField->Menu()->ItemAt(int32_t(format))->SetMarked(true);
    }
    struct stat info;
    // The path is compared after its extension was settled. If the panel gave "wood" and this
    // became "wood.png", the panel's question was about another file, so it is asked here again.
    if (path != confirmedPath_ && stat(path.c_str(), &info) == 0) {
        const std::string text = "\"" + kit::LeafName(path) + "\" exists already.\n\nReplace it with the image of " +
                                 session_->Current()->name + "?";
        kit::Alert alert("Replace file", text.c_str(), "Cancel", "Replace", nullptr, kit::kWarningAlert);
        alert.SetShortcut(0, kit::kEscapeKey);
        // Button 0 is Cancel, and both Enter and Escape choose it; only an explicit Replace,
        // button 1, lets the export go on.
        alert.SetDefault(0);
        if (alert.Go() != 1)
            return;
    }
    // A confirmation holds for one export. Exporting to the same path again finds the file of the
    // last run and asks anew.
    confirmedPath_.clear();

    const long outputFormat = kFormats[format].outputFormat;
    invoker->SetOutputFilename(path.c_str());
    invoker->SetWidth(width);
    invoker->SetHeight(height);
    invoker->SetOutputFormat(outputFormat);

    // The scene frames the texture by the image's shape: it gets the size
    // being rendered. Walls, floor and sky belong to the preview only.
    KrTexSceneOptions options;
    options.width = width;
    options.height = height;
    options.gamma = settings_->Get().gamma;
    // Taken after the setters above, so that the request carries this export's file, size and
    // format.
    RenderRequest request = invoker->Request();
    std::vector<ImageLink> links;
    // IncludeText() fills links while it builds the text, so links may be moved into the request
    // only after this call. The include is the sole input, and ExportDone() relies on finding it
    // at index 0.
    request.inputs = {{"krtex.inc", IncludeText(options, session_->Current(), &links)}};
    request.links = std::move(links);
    request.reportProgress = true;

    // Each job gets a new id, by which the message handlers tell its messages from those of an
    // earlier job.
    job_ = std::make_unique<RenderJob>(nextJobId_++, std::move(request), this);
    progressBar->Reset();
    progressBar->Show();
    okButton->SetEnabled(false);
    SetStatus("Rendering " + std::string(session_->Current()->name) + "...");
    job_->Start();
}

void ExportWindow::Cancel()
{
    if (job_ == nullptr) {
        Hide();
        return;
    }
    // Its end comes as a message, within a moment.
    job_->Stop();
    SetStatus("Cancelling...");
}

void ExportWindow::ExportProgress(kit::Message *message)
{
    int32_t id = 0;
    int32_t done = 0;
    int32_t total = 0;
    message->FindInt32("id", &id);
    // A message still queued from an earlier job must not move the bar of the present one.
    if (job_ == nullptr || id != job_->Id())
        return;
    message->FindInt32("done", &done);
    message->FindInt32("total", &total);
    progressBar->SetMaxValue(float(total));
    progressBar->SetTo(float(done));
}

void ExportWindow::ExportDone(kit::Message *message)
{
    int32_t id = 0;
    // The defaults describe a failure, so a message that lacks its status is reported as failed
    // rather than taken for a finished image.
    int32_t status = RenderJob::kFailed;
    int32_t exitStatus = -1;
    std::string error;
    message->FindInt32("id", &id);
    if (job_ == nullptr || id != job_->Id())
        return;
    message->FindInt32("status", &status);
    message->FindInt32("exit", &exitStatus);
    message->FindString("error", &error);
    // Copied before the reset below, which destroys the job and the request holding the text; the
    // error report still needs it.
    const std::string include = job_->Request().inputs.empty() ? "" : job_->Request().inputs[0].second;
    job_.reset();
    okButton->SetEnabled(true);
    progressBar->Hide();

    switch (status) {
    // Success hides the window, while the other outcomes leave it open with the status text, so
    // the user can change the fields and try again.
    case RenderJob::kRendered:
        SetStatus("");
        kit::Beep();
        Hide();
        break;
    case RenderJob::kStopped:
        SetStatus("Export cancelled; no file was written.");
        break;
    default:
        SetStatus("Export failed; no file was written.");
        ReportRenderError(error, exitStatus, include);
        break;
    }
}

void ExportWindow::SetStatus(const std::string &text) { statusView->SetText(text.c_str()); }

void ExportWindow::Browse()
{
    // The panel is made on first use and then kept, so the export folder from the settings is read
    // only that once.
    if (!filePanel) {
        filePanel = std::make_unique<kit::FilePanel>(kit::kSavePanel, nullptr, settings_->Get().GetExportDir(), false,
                                                     false, nullptr, nullptr, false, true);
        filePanel->SetTitle("Export to...");
        filePanel->SetChosen([this](const std::vector<kit::FileRef> &entries) { PathChosen(entries.front()); });
    }
    filePanel->Show();
}

void ExportWindow::PathChosen(const kit::FileRef &entry)
{
    std::error_code error;
    // This overload reports trouble through error instead of throwing. A folder that cannot be
    // resolved is used just as the panel gave it.
    std::string folder = std::filesystem::canonical(entry.directory, error).string();
    if (error)
        folder = entry.directory;
    const std::string path = folder + "/" + entry.name;
    pathControl->SetText(path.c_str());
    PathEdited();
    // The panel asked before it gave a file that is there.
    confirmedPath_ = path;
    settings_->Change([&](KrTexPrefs &prefs) { prefs.SetExportDir(folder.c_str()); });
}

// Finds the format by comparing the marked item's label with the table. With nothing marked or no
// match it falls back to 0, so the result is always a valid index into kFormats.
size_t ExportWindow::MarkedType() const
{
    const kit::MenuItem *marked = typeField->Menu()->FindMarked();
    for (size_t i = 0; marked != nullptr && i < kFormatCount; ++i)
        if (std::string(marked->Label()) == kFormats[i].label)
            return i;
    return 0;
}

void ExportWindow::TypeChosen(int32_t index)
{
    if (index < 0 || size_t(index) >= kFormatCount)
        return;
    typeField->Menu()->ItemAt(index)->SetMarked(true);
    const std::string path = pathControl->Text();
    // "/tmp/wood.png" turns into "/tmp/wood.ppm" when .PPM is chosen. An empty path stays empty;
    // otherwise it would become a bare ".ppm" and pass the check for a missing path.
    if (!path.empty())
        pathControl->SetText(WithExtension(path, size_t(index)).c_str());
}

// Only the popup is changed here, never the text, so typing is not disturbed. While the extension
// is incomplete, as in "wood.tg", the marked type stays.
void ExportWindow::PathEdited()
{
    const size_t format = FormatOfPath(pathControl->Text());
    if (format != kFormatCount && format != MarkedType())
        typeField->Menu()->ItemAt(int32_t(format))->SetMarked(true);
}

void ExportWindow::NameFileFor(const Texture *texture)
{
    // Both pointer and name are compared: a renamed texture gets a new file name, while an
    // unchanged one keeps whatever path the user typed since.
    if (texture == nullptr || (texture == named_ && namedAs_ == texture->name))
        return;
    named_ = texture;
    namedAs_ = texture->name;
    const std::string shown = pathControl->Text();
    const size_t slash = shown.rfind('/');
    // With "/tmp/old.png" shown, .TGA marked and a texture named Oak, the path becomes
    // "/tmp/Oak.tga". A shown path without a slash gives no folder, so the settings supply it.
    const std::string folder = slash != std::string::npos ? shown.substr(0, slash) : settings_->Get().GetExportDir();
    pathControl->SetText((folder + "/" + texture->name + kFormats[MarkedType()].extension).c_str());
    // The user has not agreed to replace a file under the new name.
    confirmedPath_.clear();
}
