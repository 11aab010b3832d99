#include "ui/LibraryCommands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dialogs/ExportWindow.h"
#include "dialogs/ImportReportWindow.h"
#include "dialogs/NewTextureDialog.h"
#include "dialogs/RenameDialog.h"
#include "document/LibraryDocument.h"
#include "edit/EditSession.h"
#include "kit/Alert.h"
#include "kit/AppDefs.h"
#include "kit/FilePanel.h"
#include "kit/OutlineListView.h"
#include "kit/SharedFiles.h"
#include "kit/Window.h"
#include "model/Texture.h"
#include "scene/TextureImport.h"
#include "settings/Settings.h"
#include "ui/ImportRun.h"
#include "ui/LibraryTreeView.h"
#include "ui/WelcomePanel.h"
#include "ui/TextSource.h"

namespace {

// A report line of an imported file without the file's folders, which would
// hide the rest.
std::string FileNameOnly(const std::string &line) { return line.substr(line.rfind('/', line.find(':')) + 1); }

}  // namespace

LibraryCommands::LibraryCommands(kit::Window *window, LibraryDocument *document, LibraryTreeView *tree,
                                 Settings *settings, const kit::SharedFiles *files, const char *release)
    : window_(window),
      document_(document),
      session_(&document->Session()),
      tree_(tree),
      settings_(settings),
      files_(files),
      release_(release)
{
}

LibraryCommands::~LibraryCommands()
{
    delete newDialog_.data();
    delete renameDialog_.data();
    delete exportWindow_.data();
    delete importReport_.data();
}

NewTextureDialog *LibraryCommands::NewDialog() const { return newDialog_.data(); }

RenameDialog *LibraryCommands::NameDialog() const { return renameDialog_.data(); }

ExportWindow *LibraryCommands::ImageExport() const { return exportWindow_.data(); }

ImportReportWindow *LibraryCommands::ImportReport() const { return importReport_.data(); }

ImportRun *LibraryCommands::Importing() const { return importRun_.data(); }

void LibraryCommands::AddStandardTextures()
{
    // One step, one group per file; the swatches come as they render.
    ImportFiles(WelcomePanel::StandardFiles(TextSource::IncludeFolders()), FileNameOnly, "Add standard textures", true);
}

void LibraryCommands::Paste()
{
    ImportText(QGuiApplication::clipboard()->text().toStdString(), "pasted text", "Paste");
}

void LibraryCommands::TextDropped(const std::string &text) { ImportText(text, "dropped text", "Drop"); }

void LibraryCommands::Place(kit::Window *dialog) const
{
    const kit::Rect frame = window_->Frame();
    dialog->MoveTo(frame.left + 40, frame.top + 40);
}

void LibraryCommands::NewTexture()
{
    if (newDialog_ == nullptr) {
        // Into the group of the row selected.
        newDialog_ = new NewTextureDialog(
            [this](const std::string &name) { session_->AddNewTexture(name.c_str(), tree_->SelectedGroup()); });
        newDialog_->isTaken = [this](const std::string &name) { return NameTaken(name); };
        Place(newDialog_);
    }
    newDialog_->Show();
}

std::string LibraryCommands::DuplicateName(const std::string &name) const
{
    std::set<std::string> taken;
    for (const Texture *texture : session_->Library())
        taken.insert(texture->name);
    // Room for the longest suffix, so that no cut makes two names one.
    const std::string base = name.substr(0, Texture::kMaxNameLength - 16) + "_copy";
    std::string candidate = base;
    for (int n = 2; taken.count(candidate) != 0; ++n)
        candidate = base + std::to_string(n);
    return candidate;
}

Texture *LibraryCommands::Duplicate()
{
    Texture *current = session_->Current();
    if (current == nullptr)
        return nullptr;
    tree_->ReadAllTextures();  // every name is known before a new one is chosen
    return session_->DuplicateTexture(current, DuplicateName(current->name).c_str());
}

bool LibraryCommands::Copy()
{
    const Texture *current = session_->Current();
    if (current == nullptr)
        return false;
    // The text of a file exported from it, which a scene can #include.
    QGuiApplication::clipboard()->setText(QString::fromStdString(current->Declaration(current->name) + "\n"));
    return true;
}

void LibraryCommands::Rename()
{
    if (session_->Current() == nullptr)
        return;
    if (renameDialog_ == nullptr) {
        renameDialog_ = new RenameDialog(
            [this](const std::string &newName) { session_->RenameTexture(session_->Current(), newName.c_str()); });
        renameDialog_->isTaken = [this](const std::string &name) { return NameTaken(name); };
        Place(renameDialog_);
    }
    renameDialog_->SetOldName(session_->Current()->name);
    renameDialog_->Show();
}

bool LibraryCommands::NameTaken(const std::string &name) const
{
    tree_->ReadAllTextures();  // a texture not read yet has its name too
    for (const Texture *texture : session_->Library())
        if (name == texture->name)
            return true;
    return false;
}

void LibraryCommands::Delete()
{
    Texture *texture = session_->Current();
    if (texture == nullptr)
        return;
    const std::string text = std::string("Delete the texture \"") + texture->name + "\"?\n\nUndo brings it back.";
    kit::Alert alert("Delete texture", text.c_str(), "Cancel", "Delete", nullptr, kit::kWarningAlert);
    alert.SetShortcut(0, kit::kEscapeKey);
    // Enter, the key that confirms a name or a value, does not destroy.
    alert.SetDefault(0);
    if (alert.Go() != 1 || session_->Current() != texture)
        return;
    // Nothing goes on showing, editing or rendering it: the session has no
    // current texture afterwards, which its observers are told.
    session_->DeleteTexture(session_->Current());
}

void LibraryCommands::ShowExportPanel(ExportKind kind)
{
    if (!exportPanel_) {
        exportPanel_ = std::make_unique<kit::FilePanel>(kit::kSavePanel, nullptr, settings_->Get().GetExportDir(),
                                                        false, false, nullptr, nullptr, false, true);
        exportPanel_->SetTitle("Export to...");
        exportPanel_->SetChosen(
            [this](const std::vector<kit::FileRef> &entries) { ExportText(exporting_, entries.front()); });
    }
    exporting_ = kind;
    exportPanel_->Show();
}

void LibraryCommands::ExportText(ExportKind kind, const kit::FileRef &file)
{
    const std::string path = file.Path();
    bool written = true;
    if (kind == ExportKind::kTexture && session_->Current() != nullptr) {
        written = session_->Current()->ExportToTextFile(path.c_str(), "w") == 0;
    } else if (kind == ExportKind::kLibrary) {
        tree_->ReadAllTextures();
        written = document_->ExportInclude(path.c_str(), release_);
    }
    settings_->Change([&](KrTexPrefs &prefs) { prefs.SetExportDir(file.directory.c_str()); });

    if (!written) {
        const std::string text = "The file " + path + " could not be written.";
        kit::Alert alert("Export failed", text.c_str(), "Ok", nullptr, nullptr, kit::kWarningAlert);
        alert.Go();
    }
}

void LibraryCommands::ExportTextureImage()
{
    if (exportWindow_ == nullptr) {
        exportWindow_ = new ExportWindow(session_, *files_, settings_);
        Place(exportWindow_);
    }
    exportWindow_->NameFileFor(session_->Current());
    exportWindow_->Show();
}

void LibraryCommands::ShowImportPanel()
{
    if (!importPanel_) {
        // The standard include files are what there is to import at first.
        const std::string folder = TextSource::IncludeFolders().front();
        importPanel_ = std::make_unique<kit::FilePanel>(kit::kOpenPanel, nullptr, folder.c_str(), false, true, nullptr,
                                                        &importFilter_);
        importPanel_->SetTitle("Import POV-Ray files");
        importPanel_->SetChosen([this](const std::vector<kit::FileRef> &files) { Import(files); });
    }
    importPanel_->Show();
}

void LibraryCommands::Import(const std::vector<kit::FileRef> &files)
{
    std::vector<std::string> paths;
    for (const kit::FileRef &file : files)
        paths.push_back(file.Path());
    ImportFiles(paths, FileNameOnly, "Import", true);
}

void LibraryCommands::ImportText(const std::string &text, const char *source, const char *step)
{
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        kit::Alert alert("Nothing to import", "There is no text to import: it is empty.", "Ok", nullptr, nullptr,
                         kit::kInfoAlert);
        alert.Go();
        return;
    }
    // The report's names hold the file, so it lasts as long as the import.
    const auto file = std::make_shared<const TextSource>(text, source);
    if (!file->IsWritten()) {
        kit::Alert alert("Import failed", "The text could not be read: no temporary file could be written.", "Ok",
                         nullptr, nullptr, kit::kWarningAlert);
        alert.Go();
        return;
    }
    ImportFiles({file->Path()}, [file](const std::string &line) { return file->Shown(line); }, step, false);
}

void LibraryCommands::ImportFiles(const std::vector<std::string> &files,
                                  const std::function<std::string(const std::string &)> &shown, const char *step,
                                  bool byFile)
{
    if (files.empty())
        return;
    if (importRun_)
        return;  // one at a time; the progress dialog is over the window meanwhile
    tree_->ReadAllTextures();  // every name is known before new ones are chosen
    std::set<std::string> taken;
    for (const Texture *texture : session_->Library())
        taken.insert(texture->name);
    auto import = std::make_unique<TextureImport>(TextSource::IncludeFolders(), taken, settings_->Get().gamma);
    // A file's textures go into the group named after it; text goes into
    // the group of the row selected when the import began.
    if (byFile)
        import->GroupByFile();
    const std::string intoGroup = byFile ? std::string() : tree_->SelectedGroup();
    // Read on a thread of its own; `shown` keeps what it names (a pasted
    // text's file) until the report is made.
    importRun_ = new ImportRun(window_, std::move(import), files,
                               [this, shown, step, byFile, intoGroup](TextureImport &read,
                                                                      const std::vector<std::string> &errors) {
                                   ImportRead(read, errors, shown, step, byFile, intoGroup);
                               });
}

void LibraryCommands::ImportRead(TextureImport &import, const std::vector<std::string> &errors,
                                 const std::function<std::string(const std::string &)> &shown, const char *step,
                                 bool byFile, const std::string &intoGroup)
{
    // A cancelled import adds nothing.
    if (import.Cancelled())
        return;
    std::string lines;
    for (const std::string &error : errors)
        if (!error.empty())
            lines += shown(error) + " (nothing of this file is imported)\n";
    int imported = 0, skipped = 0;
    for (const TextureImport::Entry &entry : import.Entries()) {
        lines += shown(TextureImport::Line(entry)) + "\n";
        ++(entry.importedAs.empty() ? skipped : imported);
    }
    std::vector<std::unique_ptr<Texture>> textures = import.TakeTextures();
    if (!byFile)
        for (const std::unique_ptr<Texture> &texture : textures)
            texture->group = intoGroup;
    if (session_->ImportTextures(std::move(textures), step)) {
        // The rows added after the current one's moved it; the list's scroll
        // bar takes their height only once the events queued now are done.
        LibraryTreeView *tree = tree_;
        QMetaObject::invokeMethod(
            tree, [tree] { tree->listView->ScrollToSelection(); }, Qt::QueuedConnection);
    }

    std::string summary = std::to_string(imported) + (imported == 1 ? " texture" : " textures") + " imported, " +
                          std::to_string(skipped) + " skipped";
    const size_t failed = errors.size() - size_t(std::count(errors.begin(), errors.end(), std::string()));
    if (failed > 0)
        summary += ", " + std::to_string(failed) + (failed == 1 ? " file" : " files") + " with errors";
    if (!importReport_) {
        importReport_ = new ImportReportWindow();
        Place(importReport_);
    }
    importReport_->ShowReport(summary, lines);
}

void LibraryCommands::ReportUnreadableLibrary()
{
    const std::string text = document_->Library().ListingError() +
                             ".\n\nThe library shows no texture because its folder could not be read, and nothing "
                             "will be saved into it, so that none of the textures it holds is replaced. Make the "
                             "folder readable and start Kelvane again.";
    kit::Alert alert("Library not read", text.c_str(), "Ok", nullptr, nullptr, kit::kStopAlert);
    alert.Go();
}
