#include "app/KelvaneApp.h"

#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "kit/KrDebug.h"
#include "library/LibraryReader.h"
#include "settings/KrTexPrefs.h"
#include "colormap/ColorMapEditor.h"
#include "edit/EditSession.h"
#include "kit/Alert.h"
#include "kit/Desktop.h"
#include "kit/Directories.h"
#include "model/LibraryInclude.h"
#include "model/Texture.h"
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
      library_(libraryDirectory),
      session_(std::make_unique<EditSession>(&textures))
{
    app = this;
    // Listing a large library folder takes as long as making the window:
    // both go on side by side.
    opening_ = std::thread([this] {
        library_.Open([this](size_t entries) {
            std::lock_guard<std::mutex> lock(listingMutex_);
            entriesListed_ = entries;
            listingProgress_.notify_all();
        });
        std::lock_guard<std::mutex> lock(listingMutex_);
        listed_ = true;
        listingProgress_.notify_all();
    });
    session_->AddObserver(this);
    saveTimer_.setSingleShot(true);
    saveTimer_.setInterval(kSaveDelayMs);
    QObject::connect(&saveTimer_, &QTimer::timeout, [this] { SaveSettledEdits(); });
    StartUp();
}

TextureLibrary &KelvaneApp::Library()
{
    if (opening_.joinable())
        opening_.join();
    return library_;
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
    colorMapWindow = new ColorMapEditor(kit::Rect(400, 200, 667, 520), session_.get());
}

void KelvaneApp::OpenMainWindow()
{
    if (mainWindow != nullptr)
        return;
    // The saved frame may be of another screen layout.
    mainWindow = new MainWindow(kit::Window::OnScreen(prefs->GetFrame()), session_.get());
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
    reader_.reset();
    Library();  // the listing is over
    // The steps own the textures that are out of the library.
    session_->RemoveObserver(this);
    session_.reset();
    for (Texture *texture : textures)
        delete texture;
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

Texture *KelvaneApp::AddTexture(const char *name)
{
    Texture *texture = new Texture(name);
    textures.push_back(texture);
    return texture;
}

void KelvaneApp::SessionChanged(const EditChange &change)
{
    if (change.texture == nullptr || (change.what & (Edit::kContent | Edit::kName | Edit::kAdded | Edit::kRemoved)) == 0)
        return;
    if (change.what & Edit::kRemoved)
        Library().Forget(change.texture);  // its file goes at the next save
    else
        Library().MarkChanged(change.texture);
    saveTimer_.start();
}

void KelvaneApp::LoadTextures()
{
    readingStarted_ = true;
    Library().Load(&textures);
    reader_.reset();
}

bool KelvaneApp::LibraryListed(bool wait)
{
    std::unique_lock<std::mutex> lock(listingMutex_);
    if (wait)
        listingProgress_.wait(lock, [this] { return listed_ || entriesListed_ >= readInBackgroundFrom; });
    return listed_;
}

const std::vector<std::string> &KelvaneApp::OpenLibrary()
{
    return Library().ListedFiles();
}

bool KelvaneApp::ReadsInBackground()
{
    return Library().ListedFiles().size() >= readInBackgroundFrom;
}

void KelvaneApp::StartReading()
{
    if (readingStarted_)
        return;
    readingStarted_ = true;
    TextureLibrary &library = Library();
    const std::vector<std::string> &files = library.ListedFiles();
    if (files.size() < readInBackgroundFrom) {
        library.Load(&textures);
        return;
    }
    std::vector<size_t> unread;
    for (size_t i = 0; i < files.size(); ++i)
        if (library.IsUnread(files[i]))
            unread.push_back(i);
    reader_ = std::make_unique<LibraryReader>(library, std::move(unread));
}

Texture *KelvaneApp::TextureOfFile(size_t index)
{
    TextureLibrary &library = Library();
    const std::string &file = library.ListedFiles().at(index);
    if (!library.IsUnread(file))
        return library.TextureOf(file);
    Texture *texture = library.Adopt(file, library.Read(file));
    if (texture != nullptr)
        textures.push_back(texture);
    return texture;
}

std::vector<std::pair<size_t, Texture *>> KelvaneApp::TakeReadTextures(bool wait)
{
    std::vector<std::pair<size_t, Texture *>> taken;
    if (reader_ == nullptr)
        return taken;
    TextureLibrary &library = Library();
    const std::vector<std::string> &files = library.ListedFiles();
    for (LibraryReader::Result &result : reader_->Take(wait)) {
        const std::string &file = files[result.index];
        // A file read on demand meanwhile keeps the texture it gave.
        if (library.IsUnread(file)) {
            if (Texture *texture = library.Adopt(file, std::move(result.read)))
                textures.push_back(texture);
        }
        taken.emplace_back(result.index, library.TextureOf(file));
    }
    if (reader_->Done()) {
        reader_.reset();
        // In the order a whole read gives, for the library include and
        // whoever goes through the library: the listing's, then the textures
        // made since.
        std::unordered_map<const Texture *, size_t> place;
        for (size_t i = 0; i < files.size(); ++i)
            if (const Texture *texture = library.TextureOf(files[i]))
                place.emplace(texture, i);
        auto placeOf = [&](const Texture *texture) {
            auto found = place.find(texture);
            return found != place.end() ? found->second : files.size();
        };
        std::stable_sort(textures.begin(), textures.end(),
                         [&](const Texture *a, const Texture *b) { return placeOf(a) < placeOf(b); });
    }
    return taken;
}

bool KelvaneApp::SaveTextures(std::string *errorText)
{
    saveTimer_.stop();
    return Library().Save(textures, errorText);
}

void KelvaneApp::SaveSettledEdits()
{
    std::string error;
    if (!SaveTextures(&error))
        KrWarning("The library could not be saved: %s", error.c_str());
}

bool KelvaneApp::ExportTexturesToTextFile(const char *path)
{
    if (path == nullptr)
        return false;
    // Textures still to be read belong in it too.
    StartReading();
    TakeReadTextures(true);
    std::vector<LibraryInclude::Renamed> renamed;
    const bool written = LibraryInclude::Write(path, textures, kRelease, &renamed);
    LibraryInclude::WarnRenamed(renamed);
    return written;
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
