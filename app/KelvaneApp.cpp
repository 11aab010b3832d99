#include "app/KelvaneApp.h"

#include <QUrl>

#include <cstdio>

#include "kit/KrDebug.h"
#include "settings/KrTexPrefs.h"
#include "colormap/ColorMapEditor.h"
#include "kit/Alert.h"
#include "kit/Desktop.h"
#include "kit/Directories.h"
#include "render/PovInvoker.h"
#include "render/RenderJob.h"
#include "render/WorkFolder.h"
#include "dialogs/HelpWindow.h"
#include "dialogs/AboutWindow.h"
#include "dialogs/ExportWindow.h"
#include "ui/MainWindow.h"

KelvaneApp *app = nullptr;

KelvaneApp::KelvaneApp(const std::string &programDirectory)
    : KelvaneApp(programDirectory, programDirectory, programDirectory + "/textures")
{
}

KelvaneApp::KelvaneApp(const std::string &programDirectory, const std::string &sharedDirectory,
                   const std::string &libraryDirectory)
    : kit::Application(kSignature),
      appDirectory(programDirectory),
      sharedDirectory(sharedDirectory),
      document_(std::make_unique<LibraryDocument>(libraryDirectory))
{
    app = this;
    // The library is saved kSaveDelayMs after the last edit.
    document_->SetChangeListener([this] { saveTimer_.start(); });
    saveTimer_.setSingleShot(true);
    saveTimer_.setInterval(kSaveDelayMs);
    QObject::connect(&saveTimer_, &QTimer::timeout, [this] { SaveSettledEdits(); });
    StartUp();
}

void KelvaneApp::StartUp()
{
    prefs = new KrTexPrefs();
    prefs->Read();
    // A killed run of the program leaves its work folder; ours is made by
    // the first render.
    WorkFolder::RemoveStale();

    // The renderer exists before any window that could start a render.
    povInvoker = new PovInvoker();
    // The scene is a file of preview-scenes/, whatever the settings file says.
    povInvoker->SetFilename(ScenePath(prefs->renderScene).c_str());
    povInvoker->SetWidth(prefs->renderWidth);
    povInvoker->SetHeight(prefs->renderHeight);
    povInvoker->SetAntiAlias(prefs->renderAntialias);
    povInvoker->SetQuality(prefs->renderQuality);
    povInvoker->SetOutputFormat(0);

    // Made before the main window shows, whose views open it; it stays
    // hidden until then.
    colorMapWindow = new ColorMapEditor(kit::Rect(400, 200, 667, 520), Session());
}

void KelvaneApp::OpenMainWindow()
{
    if (mainWindow != nullptr)
        return;
    mainWindow = new MainWindow(prefs->GetFrame(), Session());
    mainWindow->Show();
}

void KelvaneApp::ReadyToRun()
{
    OpenMainWindow();
    if (!startNote.empty()) {
        kit::Alert alert("Texture library", startNote.c_str(), "OK");
        alert.Go();
        startNote.clear();
    }
}

KelvaneApp::~KelvaneApp()
{
    // Windows that have not quit go first: they still use the settings and
    // the renderer.
    delete mainWindow;
    delete aboutWindow.data();
    delete helpWindow;
    delete colorMapWindow;
    document_.reset();
    prefs->Write();
    delete prefs;
    delete povInvoker;
    // The windows' renders were stopped as they went; their folders go with
    // them, then ours.
    RenderJob::WaitForEndedJobs();
    WorkFolder::Remove();
    if (app == this)
        app = nullptr;
}

std::string KelvaneApp::SharedPath(const std::string &relative) const { return sharedDirectory + "/" + relative; }

std::string KelvaneApp::ScenePath(const std::string &name) const
{
    return SharedPath("preview-scenes/" + kit::LeafName(name));
}

void KelvaneApp::MessageReceived(kit::Message *message)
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

void KelvaneApp::RefsReceived(kit::Message *message)
{
    // The image panel names the view that opened it; hand the reply over.
    void *handler = nullptr;
    if (message->FindPointer("handler", &handler) == kit::kOk && handler != nullptr)
        kit::PostMessage(static_cast<kit::Handler *>(handler), *message);
}

bool KelvaneApp::QuitRequested() { return mainWindow == nullptr || mainWindow->QuitRequested(); }

void KelvaneApp::AboutRequested()
{
    if (aboutWindow == nullptr)
        aboutWindow = new AboutWindow();
    if (mainWindow != nullptr) {
        const kit::Rect frame = mainWindow->Frame();
        aboutWindow->MoveTo(frame.left + 30, frame.top + 80);
    }
    aboutWindow->Show();
}

bool KelvaneApp::SaveTextures(std::string *errorText)
{
    saveTimer_.stop();
    return document_->Save(errorText);
}

void KelvaneApp::SaveSettledEdits()
{
    std::string error;
    if (!SaveTextures(&error))
        KrWarning("The library could not be saved: %s", error.c_str());
}

void KelvaneApp::OpenHelpPage(const char *page)
{
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(SharedPath(std::string("help/") + page)));
    if (kit::OpenUrl(url.toEncoded().constData()))
        return;
    if (helpWindow == nullptr)
        helpWindow = new HelpWindow();
    helpWindow->ShowPage(url);
}

void KelvaneApp::ShowHelp() { OpenHelpPage("KVNHelp.html"); }

void KelvaneApp::ShowTutorial() { OpenHelpPage("KVNTutorial.html"); }
