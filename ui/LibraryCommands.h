#pragma once
// What the user does to the library as a whole, from the File and Edit menus
// and the tree's pop-up: a new texture, a duplicate, rename, delete, import
// of POV-Ray files or of POV-Ray text (pasted or dropped), copy of a
// texture's text, export of a texture (text or image) or of the library.
// Each change is a step of the edit session. The dialogs and panels are made
// on first use and placed over the main window.

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/PovFileFilter.h"

namespace kit {
class FilePanel;
class Message;
class SharedFiles;
class Window;
}  // namespace kit
class EditSession;
class ExportWindow;
class ImportReportWindow;
class ImportRun;
class LibraryDocument;
class LibraryTreeView;
class NewTextureDialog;
class RenameDialog;
class Settings;
class Texture;
class TextureImport;

// The commands, sent to the main window, which hands them over.
enum : uint32_t {
    MSG_NEW_TEXTURE = 0x8007,
    MSG_EXPORT_TEXTURE_TEXT = 0x801f,
    MSG_EXPORT_TEXTURE_IMAGE = 0x8020,
    MSG_EXPORT_LIBRARY_TEXT = 0x8021,
    // File > Import...: the panel that chooses POV-Ray files
    MSG_IMPORT = 0x8026,
    // refs "refs": POV-Ray files to import, chosen in the panel or dropped
    // on the window
    MSG_IMPORT_FILES = 0x8027,
    // Edit > Duplicate: a copy of the current texture, under a new name
    MSG_DUPLICATE_TEXTURE = 0x8028,
    // Edit > Copy: the current texture's declaration onto the clipboard
    MSG_COPY_TEXTURE = 0x8050,
    // Edit > Paste: the clipboard's POV-Ray text imported
    MSG_PASTE_TEXT = 0x8051,
    // string "text": POV-Ray text dropped on the window, imported
    MSG_TEXT_DROPPED = 0x8052,
};

class LibraryCommands {
public:
    // The dialogs answer `window`, which hands their messages here; all the
    // arguments outlive the commands. `release` heads an exported library.
    LibraryCommands(kit::Window *window, LibraryDocument *document, LibraryTreeView *tree, Settings *settings,
                    const kit::SharedFiles *files, const char *release);
    ~LibraryCommands();
    LibraryCommands(const LibraryCommands &) = delete;
    LibraryCommands &operator=(const LibraryCommands &) = delete;

    // True when `message` was one of the commands or a dialog's answer.
    bool MessageReceived(kit::Message *message);

    // A copy of the current texture named after it ("Wood_copy",
    // "Wood_copy2"...), made current, as one step. Null without a current
    // texture.
    Texture *Duplicate();
    // The name a duplicate of a texture called `name` gets: one that no
    // texture of the library has.
    std::string DuplicateName(const std::string &name) const;
    // The current texture's declaration, as an export writes it, onto the
    // clipboard. False without a current texture.
    bool Copy();
    // Imports POV-Ray text as a file of the name `source` ("pasted text")
    // would be, as one step named `step`, with the import's report.
    void ImportText(const std::string &text, const char *source, const char *step);

    // Null until first used; a dialog closed by its close box is gone and is
    // made again at the next request.
    NewTextureDialog *NewDialog() const;
    RenameDialog *NameDialog() const;
    // Hides itself when closed, so a running export goes on.
    ExportWindow *ImageExport() const;
    ImportReportWindow *ImportReport() const;
    kit::FilePanel *ExportPanel() const { return exportPanel_.get(); }
    kit::FilePanel *ImportPanel() const { return importPanel_.get(); }
    // The import being read, or null.
    ImportRun *Importing() const;

private:
    // Dialogs go 40 pixels right of and below the window's top-left corner.
    void Place(kit::Window *dialog) const;
    void ShowNewDialog();
    void Rename();
    void Renamed(kit::Message *message);
    void Delete();
    // Whether a texture of the library has this name.
    bool NameTaken(const std::string &name) const;
    void ShowExportPanel(uint32_t command);
    void ExportText(kit::Message *message);
    void ShowExportWindow();
    void ShowImportPanel();
    // Imports the files of the message's "refs" as one step and shows what
    // became of every declaration: read off the GUI thread, then added.
    void Import(kit::Message *message);
    // `shown`: how a file is named in the report. `step`: the step's name,
    // which lasts (the session keeps it). `byFile`: each file's textures go
    // into the group named after it; otherwise into the group of the row
    // selected. Read off the GUI thread; ImportRead adds what it gave.
    void ImportFiles(const std::vector<std::string> &files, const std::function<std::string(const std::string &)> &shown,
                     const char *step, bool byFile);
    void ImportRead(TextureImport &import, const std::vector<std::string> &errors,
                    const std::function<std::string(const std::string &)> &shown, const char *step, bool byFile,
                    const std::string &intoGroup);
    void ReportUnreadableLibrary();

    kit::Window *window_;
    LibraryDocument *document_;
    EditSession *session_;
    LibraryTreeView *tree_;
    Settings *settings_;
    const kit::SharedFiles *files_;
    const char *release_;
    QPointer<NewTextureDialog> newDialog_;
    QPointer<RenameDialog> renameDialog_;
    QPointer<ExportWindow> exportWindow_;
    QPointer<ImportReportWindow> importReport_;
    std::unique_ptr<kit::FilePanel> exportPanel_;
    PovFileFilter importFilter_;
    std::unique_ptr<kit::FilePanel> importPanel_;
    QPointer<ImportRun> importRun_;
};
