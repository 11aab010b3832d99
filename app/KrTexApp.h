#pragma once
// The application object: starts the program, holds what every window
// reaches through `app` (settings, the preview renderer, the library, the
// texture being edited), saves the library and shuts down in order.

#include <QPointer>
#include <string>
#include <vector>

#include "library/TextureLibrary.h"
#include "kit/Application.h"

class KrTexAboutWin;
class KrTexColorMapWin;
class KrTexPrefs;
class KrTexWin;
class PovInvoker;
class Texture;

// Help menu requests, handled by the application.
enum : uint32_t {
    MSG_SHOW_HELP = 0x8010,
    MSG_SHOW_TUTORIAL = 0x8011,
};

class KrTexApp : public kit::Application {
public:
    static constexpr const char *kSignature = "application/x-vnd.Kr-Kelvane";
    static constexpr const char *kRelease = "1.4.1";

    // Starts the program from the directory that holds the executable.
    KrTexApp();
    // The same with another program directory (tests start it on a copy).
    explicit KrTexApp(const std::string &programDirectory);
    ~KrTexApp() override;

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

    // A new texture with default parts, appended to the library. Callers
    // check the name first.
    Texture *AddTexture(const char *name);
    // Takes the texture out of the library (it is not deleted); false when
    // it was not there.
    bool RemoveTexture(Texture *texture);

    // The library on disk. Whoever changes a texture marks it there
    // (Library().MarkChanged(texture)), so that the next save writes it.
    TextureLibrary &Library() { return library_; }
    void LoadTextures();
    // Rewrites textures/. False when something could not be saved; then
    // *errorText says what (for the user).
    bool SaveTextures(std::string *errorText = nullptr);
    // The whole library as one POV-Ray include text. False when the file
    // cannot be written.
    bool ExportTexturesToTextFile(const char *path);

    void ShowHelp();
    void ShowTutorial();

    // "<program directory>/<relative>"
    std::string ProgramPath(const std::string &relative) const;
    // The file of that leaf name in "<program directory>/preview-scenes/":
    // whatever the name holds, never a file elsewhere.
    std::string ScenePath(const std::string &name) const;

    KrTexPrefs *prefs = nullptr;
    // Receives the library tree's selections and commands.
    KrTexWin *mainWindow = nullptr;
    // Made on the first request; made again if its close box deleted it.
    QPointer<KrTexAboutWin> aboutWindow;
    // The one color map editor, hidden until a color-mapped view opens it.
    KrTexColorMapWin *colorMapWindow = nullptr;
    Texture *currentTexture = nullptr;
    PovInvoker *povInvoker = nullptr;
    std::string appDirectory;
    // The library, in no particular order; the application owns them.
    std::vector<Texture *> textures;

private:
    void StartUp();
    void OpenHelpPage(const char *page);

    TextureLibrary library_;
};

extern KrTexApp *app;

// Whether a render that reads the include file is running (the preview's or
// the image export's); the file must not be rewritten until it has ended.
bool IncludeFileInUse();
