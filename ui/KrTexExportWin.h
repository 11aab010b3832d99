#pragma once
// "Export texture as image": renders the current texture on the export scene
// "Orthographic.pov" into an image file of the size and format the user
// chooses, with a renderer of its own. The window hides itself when the
// export starts; beeps announce the end (and an alert a failure).

#include <memory>
#include <string>

#include "kit/Window.h"

namespace kit {
class Button;
class FilePanel;
class MenuField;
class TextControl;
class View;
}  // namespace kit
class PovInvoker;

enum : uint32_t {
    MSG_BROWSE = 0x8006,
};

class KrTexExportWin : public kit::Window {
public:
    static constexpr const char *kScene = "Orthographic.pov";

    // Created hidden; the main window places and shows it.
    KrTexExportWin();
    ~KrTexExportWin() override;  // stops a running export

    void MessageReceived(kit::Message *message) override;
    // The close box hides the window like "Cancel": a running export goes on
    // and the typed values stay.
    bool QuitRequested() override;

    void CreateTitle(const char *title);
    const char *ToString() const { return "KrTexExportWindow::ToString : not implemented"; }

    // Writes the include file and starts the export renderer, as configured by
    // the last "Export". While a render that reads the include file runs, the
    // export waits; the main window starts it when that render has ended.
    void StartExport();
    bool ExportPending() const { return exportPending_; }

    kit::View *titleView;
    kit::View *backView;
    kit::TextControl *pathControl;
    kit::Button *browseButton;
    kit::TextControl *widthControl;
    kit::TextControl *heightControl;
    kit::MenuField *typeField;
    kit::Button *okButton;
    kit::Button *cancelButton;
    std::unique_ptr<PovInvoker> invoker;
    std::unique_ptr<kit::FilePanel> filePanel;

private:
    void Export();
    void Browse();
    void PathChosen(kit::Message *message);
    void ExportDone();

    bool exportPending_ = false;
};
