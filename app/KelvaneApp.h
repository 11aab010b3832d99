#pragma once
// The application object: starts the program, holds what every window
// reaches through `app` (settings, the preview's render settings), owns the
// document the windows and editors are handed, saves the library shortly
// after each edit settles and at the end, and shuts down in order.

#include <QPointer>
#include <QTimer>
#include <memory>
#include <string>

#include "document/LibraryDocument.h"
#include "kit/Application.h"

class HelpWindow;
class AboutWindow;
class ColorMapEditor;
class KrTexPrefs;
class MainWindow;
class PovInvoker;

// Help menu requests, handled by the application.
enum : uint32_t {
    MSG_SHOW_HELP = 0x8010,
    MSG_SHOW_TUTORIAL = 0x8011,
};

class KelvaneApp : public kit::Application {
public:
    static constexpr const char *kSignature = "application/x-vnd.Kr-Kelvane";
    static constexpr const char *kRelease = "1.4.1";

    // Starts the program whose executable lies in `programDirectory`, with
    // preview-scenes/ and help/ in `sharedDirectory` and the library in
    // `libraryDirectory` (main() chooses them).
    KelvaneApp(const std::string &programDirectory, const std::string &sharedDirectory,
             const std::string &libraryDirectory);
    // The same with all of it in `programDirectory`, the library in its
    // textures/ (tests start the program on such a folder).
    explicit KelvaneApp(const std::string &programDirectory);
    ~KelvaneApp() override;

    // Builds the main window from the stored frame, makes it the renderer's
    // target and shows it; the window's tree loads the library. Run() does
    // this first; tests and benchmarks call it themselves.
    void OpenMainWindow();
    void ReadyToRun() override;

    void MessageReceived(kit::Message *message) override;
    void RefsReceived(kit::Message *message) override;
    // The main window decides: it saves the library and the settings, or
    // keeps the program running when the library cannot be saved. The other
    // windows are deleted by their owners.
    bool QuitRequested() override;
    // Shows the About window, made on the first request, below and right of
    // the main window's top-left corner.
    void AboutRequested() override;

    // The document every window and editor works on: the library in memory
    // and on disk, the current texture, the undo stack.
    LibraryDocument &Document() { return *document_; }
    EditSession *Session() const { return &document_->Session(); }
    static constexpr int kSaveDelayMs = 1000;
    // True while a save waits for edits to settle.
    bool SavePending() const { return saveTimer_.isActive(); }
    // Saves the changed textures now. False when something could not be
    // saved; then *errorText says what (for the user).
    bool SaveTextures(std::string *errorText = nullptr);

    // In the desktop's browser, or in the help window when there is none.
    void ShowHelp();
    void ShowTutorial();

    // "<shared files>/<relative>": preview-scenes/ and help/ beside the
    // program in a build folder, under <prefix>/share/kelvane when installed
    // (kit::SharedFilesDirectory).
    std::string SharedPath(const std::string &relative) const;
    // The file of that leaf name in "<shared files>/preview-scenes/":
    // whatever the name holds, never a file elsewhere.
    std::string ScenePath(const std::string &name) const;

    KrTexPrefs *prefs = nullptr;
    // Receives the library tree's selections and commands.
    MainWindow *mainWindow = nullptr;
    // Made on the first request; made again if its close box deleted it.
    QPointer<AboutWindow> aboutWindow;
    // Made when a help page finds no browser on the desktop.
    HelpWindow *helpWindow = nullptr;
    // The one color map editor, hidden until a color-mapped view opens it.
    ColorMapEditor *colorMapWindow = nullptr;
    // The preview's POV-Ray settings; the main window's Preview renders
    // with them.
    PovInvoker *povInvoker = nullptr;
    std::string appDirectory;
    std::string sharedDirectory;
    // Said once the main window shows (the library's first-start copy).
    std::string startNote;

private:
    void StartUp();
    void OpenHelpPage(const char *page);
    // The timer's save: a failure is reported and left for the next try (the
    // save at Quit asks the user).
    void SaveSettledEdits();

    std::unique_ptr<LibraryDocument> document_;
    QTimer saveTimer_;
};

extern KelvaneApp *app;
