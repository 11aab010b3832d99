#pragma once
// The application object: builds what the program is made of and connects
// it. It owns the document, the settings, the preview's render settings, the
// help pages and the windows, and hands each window what it works with. It
// saves the library shortly after each edit settles and the settings shortly
// after each change, both again at the end, and shuts down in order.

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <string>
#include <thread>

#include "document/LibraryDocument.h"
#include "kit/Application.h"
#include "kit/Release.h"
#include "kit/SharedFiles.h"
#include "render/PovInvoker.h"
#include "settings/Settings.h"
#include "ui/MainWindow.h"

class AboutWindow;
class SaveBatch;
class ColorMapEditor;
class HelpPages;

class KelvaneApp : public kit::Application {
public:
    static constexpr const char *kSignature = "application/x-vnd.Kr-Kelvane";
    static constexpr const char *kRelease = kit::kRelease;

    // Starts the program with preview-scenes/ and help/ in `sharedDirectory`
    // and the library in `libraryDirectory` (main() chooses them).
    KelvaneApp(const std::string &sharedDirectory, const std::string &libraryDirectory);
    // The same with the shared files in `programDirectory` and the library
    // in its textures/ (tests start the program on such a folder).
    explicit KelvaneApp(const std::string &programDirectory);
    ~KelvaneApp() override;

    // Builds the main window from the stored frame and shows it; the
    // window's tree loads the library. Run() does this first; tests and
    // benchmarks call it themselves.
    void OpenMainWindow();
    void ReadyToRun() override;

    // The main window decides: it saves the library, or keeps the program
    // running when the library cannot be saved.
    bool QuitRequested() override;
    // Shows the About window, made on the first request, below and right of
    // the main window's top-left corner.
    void AboutRequested() override;

    // The document every window and editor works on: the library in memory
    // and on disk, the current texture, the undo stack.
    LibraryDocument &Document() { return *document_; }
    EditSession *Session() const { return &document_->Session(); }
    Settings &UserSettings() { return settings_; }
    // The preview's POV-Ray settings.
    PovInvoker &RenderSettings() { return renderSettings_; }
    HelpPages &Help() { return *help_; }
    const kit::SharedFiles &Files() const { return files_; }
    // What a main window is made with (tests make their own windows).
    MainWindow::Parts WindowParts();

    // The library is saved kSaveDelayMs after the last edit, and during a
    // burst of edits kLongestSaveDelayMs after the first one not saved. The
    // timer's save writes its files on a thread of its own.
    static constexpr int kSaveDelayMs = 1000;
    static constexpr int kLongestSaveDelayMs = 3000;
    static constexpr int kSettingsDelayMs = 500;
    // True while a save waits for edits to settle or is being written.
    bool SavePending() const { return saveTimer_.isActive() || saver_.joinable(); }
    bool SettingsPending() const { return settingsTimer_.isActive(); }
    // Saves the changed textures now, after the timer's save if one is being
    // written. False when something could not be saved; then *errorText says
    // what (for the user).
    bool SaveTextures(std::string *errorText = nullptr);

    // The main window, once opened.
    MainWindow *mainWindow = nullptr;
    // Made on the first request; made again if its close box deleted it.
    QPointer<AboutWindow> aboutWindow;
    // The one color map editor, hidden until a color-mapped view opens it.
    ColorMapEditor *colorMapWindow = nullptr;
    // Said once the main window shows (the library's first-start copy).
    std::string startNote;

private:
    // Each edit puts the save off, up to kLongestSaveDelayMs after the first.
    void PlanSave();
    // The timer's save: BeginSave here, the writing on saver_, EndSave when
    // its thread is done (BackgroundSaveWritten). A failure is said once
    // (until a save succeeds) and left for the next try; the save at Quit
    // asks the user.
    void SaveSettledEdits();
    // Called on the GUI thread by the thread of the timer's save `number`.
    void BackgroundSaveWritten(uint32_t number);
    // Waits for saver_ and takes in what it wrote; false with *errorText
    // when it failed.
    bool FinishBackgroundSave(std::string *errorText);
    // What the last save kept of another program's saves, said to the user.
    void TellConflicts();
    // Takes in what another program saved; what was kept of textures
    // changed in both is said to the user.
    void TakeOutsideChanges();
    void TellKept(const std::vector<std::string> &kept);
    void WriteSettings();

    kit::SharedFiles files_;
    Settings settings_;
    QTimer settingsTimer_;
    PovInvoker renderSettings_;
    std::unique_ptr<LibraryDocument> document_;
    std::unique_ptr<HelpPages> help_;
    QTimer saveTimer_;
    QElapsedTimer firstUnsaved_;  // since the oldest edit the timer waits for
    std::thread saver_;
    std::unique_ptr<SaveBatch> saving_;
    uint32_t saveNumber_ = 0;  // of the timer's latest save
    bool saveAgain_ = false;   // the timer went off while saver_ wrote
    std::string saveFailure_;  // the last failure said, until a save succeeds
};
