#pragma once
// "Export texture as image": renders the current texture on the export scene
// "Orthographic.pov" into an image file of the size and format the user
// chooses, in a render job of its own. The file's extension and the "File
// type" popup are kept in step (choosing one changes the other; a path
// without one of the three extensions gets the type's), and a file that is
// there already is replaced only when the user says so. While it renders, the window shows
// POV-Ray's progress and Cancel stops the run; the file appears at its path
// only when the run succeeded, so a cancelled or failed export leaves the
// file that was there untouched. A beep announces the end and the window
// hides; a failure is told in an alert and the window stays.

#include <cstdint>
#include <memory>
#include <string>

#include "kit/Window.h"

namespace kit {
struct FileRef;
class Button;
class SharedFiles;
class FilePanel;
class MenuField;
class TextControl;
class View;
}  // namespace kit
class EditSession;
class PovInvoker;
class Settings;
class RenderJob;
namespace kit {
class StatusBar;
class StringView;
}  // namespace kit

class Texture;

class ExportWindow : public kit::Window {
public:
    static constexpr const char *kScene = "Orthographic.pov";

    // Created hidden; the main window places and shows it. Exports the
    // current texture of `session` in the scene of `files`, and keeps the
    // last folder in `settings`; all of them outlive the window.
    ExportWindow(EditSession *session, const kit::SharedFiles &files, Settings *settings);
    ~ExportWindow() override;  // stops a running export

    void MessageReceived(kit::Message *message) override;
    // The close box hides the window like "Cancel": a running export goes on
    // and the typed values stay.
    bool QuitRequested() override;

    void CreateTitle(const char *title);

    // Before the window shows for `texture`: a texture other than the one
    // it last named gets a file of its own name, in the folder of the path
    // shown (or the export folder of the settings), with the type's
    // extension.
    void NameFileFor(const Texture *texture);

    bool IsExporting() const { return job_ != nullptr; }
    // The export's run while it renders, else null.
    const RenderJob *ExportJob() const { return job_.get(); }

    kit::View *titleView;
    kit::View *backView;
    kit::TextControl *pathControl;
    kit::Button *browseButton;
    kit::TextControl *widthControl;
    kit::TextControl *heightControl;
    kit::MenuField *typeField;
    kit::Button *okButton;
    kit::Button *cancelButton;
    // What the window says: a refused size, the run's state.
    kit::StringView *statusView;
    // POV-Ray's pixels done, shown while an export renders.
    kit::StatusBar *progressBar;
    // The export's POV-Ray settings; Export() sets size, format and file.
    std::unique_ptr<PovInvoker> invoker;
    std::unique_ptr<kit::FilePanel> filePanel;

private:
    // Reads the fields and starts the run; a value it cannot render is told
    // in the window.
    void Export();
    // Stops a running export, else hides the window.
    void Cancel();
    void Browse();
    // The save panel's folder and name.
    void PathChosen(const kit::FileRef &entry);
    void ExportProgress(kit::Message *message);
    void ExportDone(kit::Message *message);
    void SetStatus(const std::string &text);
    void TypeChosen(int32_t index);
    void PathEdited();
    // The index of the type the popup shows.
    size_t MarkedType() const;

    EditSession *session_;
    Settings *settings_;
    std::unique_ptr<RenderJob> job_;
    // The texture whose name the path was made of; compared only.
    const Texture *named_ = nullptr;
    std::string namedAs_;
    // A path the save panel has already asked about replacing.
    std::string confirmedPath_;
    int32_t nextJobId_ = 1;
};
