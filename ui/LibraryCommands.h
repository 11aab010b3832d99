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
struct FileRef;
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

class LibraryCommands {
public:
    // The dialogs and panels are placed over `window`; all the arguments
    // outlive the commands. `release` heads an exported library.
    LibraryCommands(kit::Window *window, LibraryDocument *document, LibraryTreeView *tree, Settings *settings,
                    const kit::SharedFiles *files, const char *release);
    ~LibraryCommands();
    LibraryCommands(const LibraryCommands &) = delete;
    LibraryCommands &operator=(const LibraryCommands &) = delete;

    // File > New texture...: the name is asked for; the texture goes into
    // the group of the row selected.
    void NewTexture();
    // File > Import...: the panel that chooses POV-Ray files.
    void ShowImportPanel();
    // POV-Ray files chosen in the panel or dropped on the window, imported
    // as one step with a report of what became of every declaration: read
    // off the GUI thread, then added.
    void Import(const std::vector<kit::FileRef> &files);
    // The welcome panel's POV-Ray standard textures, one group per file.
    void AddStandardTextures();
    // File > Export: the current texture as text or as an image, the
    // library as text.
    void ExportTextureText() { ShowExportPanel(ExportKind::kTexture); }
    void ExportTextureImage();
    void ExportLibraryText() { ShowExportPanel(ExportKind::kLibrary); }
    // Edit > Rename...: asks for the current texture's new name.
    void Rename();
    // Edit > Delete: the current texture, once the user has said so.
    void Delete();
    // Edit > Paste: the clipboard's POV-Ray text, imported.
    void Paste();
    // POV-Ray text dropped on the window, imported.
    void TextDropped(const std::string &text);
    // The library folder could not be listed: why it looks empty.
    void ReportUnreadableLibrary();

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
    // Whether a texture of the library has this name.
    bool NameTaken(const std::string &name) const;
    enum class ExportKind { kTexture, kLibrary };
    void ShowExportPanel(ExportKind kind);
    void ExportText(ExportKind kind, const kit::FileRef &file);
    // `shown`: how a file is named in the report. `step`: the step's name,
    // which lasts (the session keeps it). `byFile`: each file's textures go
    // into the group named after it; otherwise into the group of the row
    // selected. Read off the GUI thread; ImportRead adds what it gave.
    void ImportFiles(const std::vector<std::string> &files, const std::function<std::string(const std::string &)> &shown,
                     const char *step, bool byFile);
    void ImportRead(TextureImport &import, const std::vector<std::string> &errors,
                    const std::function<std::string(const std::string &)> &shown, const char *step, bool byFile,
                    const std::string &intoGroup);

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
    // What the export panel's file is for.
    ExportKind exporting_ = ExportKind::kTexture;
    PovFileFilter importFilter_;
    std::unique_ptr<kit::FilePanel> importPanel_;
    QPointer<ImportRun> importRun_;
};
