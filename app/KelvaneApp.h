#pragma once
// The application object: starts the program, holds what every window
// reaches through `app` (settings, the preview's render settings, the library), owns
// the edit session the editors are handed, saves the library shortly after
// each edit settles and at the end, and shuts down in order.

#include <QPointer>
#include <QTimer>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "edit/EditObserver.h"
#include "library/TextureLibrary.h"
#include "kit/Application.h"

class HelpWindow;
class AboutWindow;
class LibraryReader;
class ColorMapEditor;
class KrTexPrefs;
class MainWindow;
class PovInvoker;
class Texture;

// Help menu requests, handled by the application.
enum : uint32_t {
    MSG_SHOW_HELP = 0x8010,
    MSG_SHOW_TUTORIAL = 0x8011,
};

class EditSession;

class KelvaneApp : public kit::Application, public EditObserver {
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

    // A new texture with default parts, appended to the library as if it had
    // been read from it: no step of the edit session (the user's new
    // textures are made through the session). Callers check the name first.
    Texture *AddTexture(const char *name);

    // The document every editor works on: the library in memory, the current
    // texture, the undo stack.
    EditSession *Session() const { return session_.get(); }
    // Marks each changed texture in the library on disk and starts the save
    // timer: the library is saved kSaveDelayMs after the last edit.
    void SessionChanged(const EditChange &change) override;
    static constexpr int kSaveDelayMs = 1000;
    // True while a save waits for edits to settle.
    bool SavePending() const { return saveTimer_.isActive(); }

    // The library on disk. The session's steps mark the textures they change
    // there (Library().MarkChanged(texture)), so that the next save writes them.
    // Waits for the listing of the folder, started with the application.
    TextureLibrary &Library();
    // Reads every library file into `textures`, before it returns.
    void LoadTextures();
    // Whether the listing of the library folder is over. With `wait`, waits
    // for it unless it has met readInBackgroundFrom entries: a folder that
    // large is left to list while the window comes up.
    bool LibraryListed(bool wait);
    // The library folder's files, listed once (TextureLibrary::ListedFiles),
    // after waiting for the listing; nothing is read.
    const std::vector<std::string> &OpenLibrary();
    // Whether StartReading() reads in the background: the library has
    // readInBackgroundFrom files or more.
    bool ReadsInBackground();
    // Reads the listed files, once: a small library right away into
    // `textures`, a larger one in the background (ReadingTextures()).
    void StartReading();
    bool ReadingTextures() const { return reader_ != nullptr; }
    // The texture of the listed file at `index`, read now when the
    // background has not got to it yet; null when it cannot be read.
    Texture *TextureOfFile(size_t index);
    // The files (places in the listing) read in the background since the
    // last call, with their textures, now in `textures` (null for a file
    // that cannot be read); with `wait`, all of the rest.
    std::vector<std::pair<size_t, Texture *>> TakeReadTextures(bool wait);
    // Rewrites textures/. False when something could not be saved; then
    // *errorText says what (for the user).
    bool SaveTextures(std::string *errorText = nullptr);
    // The whole library as one POV-Ray include text. False when the file
    // cannot be written.
    bool ExportTexturesToTextFile(const char *path);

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
    // The library, in no particular order; the application owns them.
    std::vector<Texture *> textures;
    // Listing and reading this many files takes long enough to keep the
    // window from answering; fewer take a few milliseconds.
    size_t readInBackgroundFrom = 512;

private:
    void StartUp();
    void OpenHelpPage(const char *page);
    // The timer's save: a failure is reported and left for the next try (the
    // save at Quit asks the user).
    void SaveSettledEdits();

    TextureLibrary library_;
    std::thread opening_;  // lists the library folder
    std::mutex listingMutex_;
    std::condition_variable listingProgress_;
    size_t entriesListed_ = 0;  // so far
    bool listed_ = false;
    bool readingStarted_ = false;
    // While the library is read in the background.
    std::unique_ptr<LibraryReader> reader_;
    std::unique_ptr<EditSession> session_;
    QTimer saveTimer_;
};

extern KelvaneApp *app;
