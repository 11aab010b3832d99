/*
 * Builds the parts the windows share and takes them down again. Construction publishes the object
 * as `app`, reads the settings, sets up the preview renderer from them and makes the hidden color
 * map editor; the main window follows in OpenMainWindow, which ReadyToRun calls. From then on
 * requests arrive as messages, and the texture list is loaded, changed, saved and exported through
 * the methods here, with `library_` keeping track of the files behind it. The destructor runs the
 * other way: windows first, then textures, settings and renderer.
 */
#include "app/KrTexApp.h"

#include <QUrl>

#include <algorithm>
#include <cstdio>

#include "kit/KrDebug.h"
#include "settings/KrTexPrefs.h"
#include "colormap/KrTexColorMapWin.h"
#include "kit/Alert.h"
#include "kit/Desktop.h"
#include "kit/Directories.h"
#include "model/LibraryInclude.h"
#include "model/Texture.h"
#include "render/PovInvoker.h"
#include "ui/KrTexAboutWin.h"
#include "ui/KrTexExportWin.h"
#include "ui/KrTexWin.h"

KrTexApp *app = nullptr;

namespace {

const char kBlankInPathWarning[] =
    "Warning :\n\n The path to Kelvane contains one or more spaces. You won't be able to preview the textures as "
    "POV-Ray don't support it.\n Remove spaces from directory names to fix this problem.\n";

}  // namespace

KrTexApp::KrTexApp() : KrTexApp(kit::ProgramDirectory()) {}

KrTexApp::KrTexApp(const std::string &programDirectory)
    : kit::Application(kSignature), appDirectory(programDirectory), library_(programDirectory + "/textures")
{
    // Set before StartUp, which already makes a window, because windows reach the application
    // through `app`.
    app = this;
    StartUp();
}

void KrTexApp::StartUp()
{
    // Looks for the space character alone, anywhere in the path. Startup goes on after the alert.
    if (appDirectory.find(' ') != std::string::npos) {
        kit::Alert alert("Error", kBlankInPathWarning, "Continue", nullptr, nullptr, kit::kWarningAlert);
        alert.Go();
    }

    prefs = new KrTexPrefs();
    // Has to come before the renderer is set up below, which copies its scene, size and quality
    // from these values.
    prefs->Read();

    // The renderer exists before any window that could start a render.
    povInvoker = new PovInvoker();
    // The scene is a file of preview-scenes/, whatever the settings file says.
    povInvoker->SetFilename(ScenePath(prefs->renderScene).c_str());
    povInvoker->SetWidth(prefs->renderWidth);
    povInvoker->SetHeight(prefs->renderHeight);
    povInvoker->SetAntiAlias(prefs->renderAntialias);
    povInvoker->SetQuality(prefs->renderQuality);
    povInvoker->SetOutputFormat(0);
    povInvoker->SetOutputFilename(ScenePath("preview.png").c_str());

    // Made before the main window shows, whose views open it; it stays
    // hidden until then.
    colorMapWindow = new KrTexColorMapWin(kit::Rect(400, 200, 667, 520));
}

void KrTexApp::OpenMainWindow()
{
    if (mainWindow != nullptr)
        return;
    mainWindow = new KrTexWin(prefs->GetFrame());
    povInvoker->SetTarget(mainWindow);
    mainWindow->Show();
}

void KrTexApp::ReadyToRun() { OpenMainWindow(); }

KrTexApp::~KrTexApp()
{
    // Windows that have not quit go first: they still use the settings and
    // the renderer.
    delete mainWindow;
    delete aboutWindow.data();
    delete colorMapWindow;
    // A texture taken out by RemoveTexture is no longer in this list, so it is not deleted here.
    for (Texture *texture : textures)
        delete texture;
    prefs->Write();
    delete prefs;
    delete povInvoker;
    // Another application object made later has put itself in `app`; its pointer must survive this
    // one's end.
    if (app == this)
        app = nullptr;
}

std::string KrTexApp::ProgramPath(const std::string &relative) const { return appDirectory + "/" + relative; }

std::string KrTexApp::ScenePath(const std::string &name) const
{
    return ProgramPath("preview-scenes/" + kit::LeafName(name));
}

void KrTexApp::MessageReceived(kit::Message *message)
{
    switch (message->what) {
    case MSG_SHOW_HELP:
        ShowHelp();
        break;
    case MSG_SHOW_TUTORIAL:
        ShowTutorial();
        break;
    default:
        kit::Application::MessageReceived(message);
    }
}

void KrTexApp::RefsReceived(kit::Message *message)
{
    // The image panel names the view that opened it; hand the reply over.
    void *handler = nullptr;
    // The pointer travels untyped, so the sender must have stored it as a kit::Handler pointer. A
    // reply without a handler, or with a null one, is dropped.
    if (message->FindPointer("handler", &handler) == kit::kOk && handler != nullptr)
        kit::PostMessage(static_cast<kit::Handler *>(handler), *message);
}

bool KrTexApp::QuitRequested() { return mainWindow == nullptr || mainWindow->QuitRequested(); }

void KrTexApp::AboutRequested()
{
    if (aboutWindow == nullptr)
        aboutWindow = new KrTexAboutWin();
    if (mainWindow != nullptr) {
        const kit::Rect frame = mainWindow->Frame();
        // Placed anew on each request: a main window at left 100, top 50 puts it at 130, 130.
        aboutWindow->MoveTo(frame.left + 30, frame.top + 80);
    }
    aboutWindow->Show();
}

Texture *KrTexApp::AddTexture(const char *name)
{
    Texture *texture = new Texture(name);
    textures.push_back(texture);
    return texture;
}

bool KrTexApp::RemoveTexture(Texture *texture)
{
    if (texture == nullptr)
        return false;
    // Compares pointers, not names, so a different texture of the same name is no match.
    auto found = std::find(textures.begin(), textures.end(), texture);
    if (found == textures.end())
        return false;
    textures.erase(found);
    library_.Forget(texture);
    return true;
}

// Load appends, so textures already in the list stay there.
void KrTexApp::LoadTextures() { library_.Load(&textures); }

bool KrTexApp::SaveTextures(std::string *errorText) { return library_.Save(textures, errorText); }

bool KrTexApp::ExportTexturesToTextFile(const char *path)
{
    if (path == nullptr)
        return false;
    std::vector<LibraryInclude::Renamed> renamed;
    // `renamed` receives the textures whose names clash. They are warned about whether or not the
    // file could be written, and the textures themselves keep their names.
    const bool written = LibraryInclude::Write(path, textures, kRelease, &renamed);
    for (const LibraryInclude::Renamed &texture : renamed)
        KrWarning("Two textures are named %s; in the exported library the later one is %s.", texture.name.c_str(),
                  texture.declaredAs.c_str());
    return written;
}

void KrTexApp::OpenHelpPage(const char *page)
{
    // Going through QUrl percent-encodes what a URL cannot hold as it stands: a directory "My
    // Apps" becomes "My%20Apps".
    const std::string url = QUrl::fromLocalFile(QString::fromStdString(ProgramPath(std::string("help/") + page)))
                                .toEncoded()
                                .toStdString();
    kit::OpenUrl(url.c_str());
}

void KrTexApp::ShowHelp() { OpenHelpPage("KVNHelp.html"); }

void KrTexApp::ShowTutorial() { OpenHelpPage("KVNTutorial.html"); }

bool IncludeFileInUse()
{
    // Before the application exists, and once its destructor has cleared `app`, no render counts
    // as running.
    if (app == nullptr)
        return false;
    if (app->povInvoker != nullptr && app->povInvoker->IsRunning())
        return true;
    // The image export renders with a renderer of its own.
    const KrTexExportWin *exporter = app->mainWindow != nullptr ? app->mainWindow->exportWin.data() : nullptr;
    return exporter != nullptr && exporter->invoker->IsRunning();
}
