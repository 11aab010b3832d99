#include "app/KelvaneApp.h"

#include "colormap/ColorMapEditor.h"
#include "dialogs/AboutWindow.h"
#include "dialogs/HelpPages.h"
#include "kit/Alert.h"
#include "kit/KrDebug.h"
#include "library/SaveBatch.h"
#include "render/RenderJob.h"
#include "render/WorkFolder.h"

KelvaneApp::KelvaneApp(const std::string &programDirectory)
    : KelvaneApp(programDirectory, programDirectory + "/textures")
{
}

KelvaneApp::KelvaneApp(const std::string &sharedDirectory, const std::string &libraryDirectory)
    : kit::Application(kSignature),
      files_(sharedDirectory),
      document_(std::make_unique<LibraryDocument>(libraryDirectory, kRelease)),
      help_(std::make_unique<HelpPages>(files_))
{
    // The library is saved kSaveDelayMs after the last edit (at most
    // kLongestSaveDelayMs after the first), the settings kSettingsDelayMs
    // after their last change.
    document_->SetChangeListener([this] { PlanSave(); });
    // Another program's saves are read on the document's threads and taken
    // in here.
    document_->SetOutsideListener([this] { kit::PostCall(this, [this] { TakeOutsideChanges(); }); });
    saveTimer_.setSingleShot(true);
    saveTimer_.setInterval(kSaveDelayMs);
    QObject::connect(&saveTimer_, &QTimer::timeout, [this] { SaveSettledEdits(); });
    settings_.Change([](KrTexPrefs &value) { value.Read(); });
    settings_.SetListener([this] { settingsTimer_.start(); });
    settingsTimer_.setSingleShot(true);
    settingsTimer_.setInterval(kSettingsDelayMs);
    QObject::connect(&settingsTimer_, &QTimer::timeout, [this] { WriteSettings(); });

    // A killed run of the program leaves its work folder; ours is made by
    // the first render.
    WorkFolder::RemoveStale();

    // The scene is a file of preview-scenes/, whatever the settings file says.
    const KrTexPrefs &prefs = settings_.Get();
    renderSettings_.SetPovRayPath(prefs.PovRayProgram().c_str());
    renderSettings_.SetFilename(files_.ScenePath(prefs.renderScene).c_str());
    renderSettings_.SetWidth(prefs.renderWidth);
    renderSettings_.SetHeight(prefs.renderHeight);
    renderSettings_.SetAntiAlias(prefs.renderAntialias);
    renderSettings_.SetQuality(prefs.renderQuality);
    renderSettings_.SetOutputFormat(0);

    // Made before the main window shows, whose views open it; it stays
    // hidden until then.
    colorMapWindow = new ColorMapEditor(kit::Rect(400, 200, 667, 520), Session());
}

MainWindow::Parts KelvaneApp::WindowParts()
{
    MainWindow::Parts parts;
    parts.document = document_.get();
    parts.settings = &settings_;
    parts.renderSettings = &renderSettings_;
    parts.files = &files_;
    parts.help = help_.get();
    parts.colorMapEditor = colorMapWindow;
    parts.saveLibrary = [this](std::string *error) { return SaveTextures(error); };
    parts.showAbout = [this] { AboutRequested(); };
    parts.release = kRelease;
    return parts;
}

void KelvaneApp::OpenMainWindow()
{
    if (mainWindow != nullptr)
        return;
    // The saved frame may be of another screen layout.
    const KrTexPrefs &prefs = settings_.Get();
    mainWindow = new MainWindow(prefs.frameStored ? kit::Window::OnScreen(prefs.GetFrame()) : MainWindow::FirstFrame(),
                                WindowParts());
    QObject::connect(mainWindow, &QObject::destroyed, [this] { mainWindow = nullptr; });
    mainWindow->Show();
}

void KelvaneApp::ReadyToRun()
{
    OpenMainWindow();
    if (document_->OpenElsewhereAtStart())
        startNote += std::string(startNote.empty() ? "" : "\n\n") +
                     (document_->WatchesFolder()
                          ? "This texture library is open in another Kelvane too. What it saves shows here as it "
                            "saves it; a texture changed in both is kept twice, and you are told when that happens."
                          : "This texture library is open in another Kelvane too. Textures it saves from now on "
                            "are shown here once Kelvane is started again; a texture saved by both is kept twice, "
                            "and you are told when that happens.");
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
    help_.reset();
    delete colorMapWindow;
    FinishBackgroundSave(nullptr);
    document_.reset();
    WriteSettings();
    // The windows' renders were stopped as they went; their folders go with
    // them, then ours.
    RenderJob::WaitForEndedJobs();
    WorkFolder::Remove();
}

void KelvaneApp::WriteSettings()
{
    settingsTimer_.stop();
    KrTexPrefs value = settings_.Get();
    value.Write();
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

void KelvaneApp::PlanSave()
{
    if (!saveTimer_.isActive())
        firstUnsaved_.start();
    else if (firstUnsaved_.elapsed() + kSaveDelayMs > kLongestSaveDelayMs)
        return;
    saveTimer_.start();
}

bool KelvaneApp::SaveTextures(std::string *errorText)
{
    saveTimer_.stop();
    saveAgain_ = false;
    // What the timer's save could not write is changed again and goes now.
    FinishBackgroundSave(nullptr);
    const bool saved = document_->Save(errorText);
    TellConflicts();
    return saved;
}

void KelvaneApp::SaveSettledEdits()
{
    saveAgain_ = saver_.joinable();
    if (saveAgain_)
        return;
    // Only the encoding reads the textures; the files, their flushes and the
    // journal are written off the GUI thread.
    saving_ = document_->BeginSave();
    SaveBatch *batch = saving_.get();
    const uint32_t number = ++saveNumber_;
    saver_ = std::thread([this, batch, number] {
        batch->Write();
        kit::PostCall(this, [this, number] { BackgroundSaveWritten(number); });
    });
}

bool KelvaneApp::FinishBackgroundSave(std::string *errorText)
{
    if (!saver_.joinable())
        return true;
    saver_.join();
    return document_->EndSave(std::move(saving_), errorText);
}

void KelvaneApp::TellConflicts()
{
    // Another window's save of the same texture is kept beside this one.
    TellKept(document_->Library().Conflicts());
}

void KelvaneApp::TakeOutsideChanges() { TellKept(document_->TakeOutsideChanges().kept); }

void KelvaneApp::TellKept(const std::vector<std::string> &kept)
{
    if (kept.empty())
        return;
    std::string text;
    for (size_t i = 0; i < kept.size() && i < 8; ++i)
        text += (text.empty() ? "" : "\n") + kept[i];
    if (kept.size() > 8)
        text += "\nand " + std::to_string(kept.size() - 8) + " more.";
    kit::Alert alert("Saved by another program too", text.c_str(), "OK", nullptr, nullptr, kit::kWarningAlert);
    alert.Go();
}

void KelvaneApp::BackgroundSaveWritten(uint32_t number)
{
    // A save finished by SaveTextures meanwhile was taken in there.
    if (!saver_.joinable() || number != saveNumber_)
        return;
    std::string error;
    if (!FinishBackgroundSave(&error)) {
        KrWarning("The library could not be saved: %s", error.c_str());
        if (error != saveFailure_) {
            saveFailure_ = error;
            kit::Alert alert("Save failed", error.c_str(), "OK", nullptr, nullptr, kit::kWarningAlert);
            alert.Go();
        }
    } else {
        saveFailure_.clear();
    }
    TellConflicts();
    if (saveAgain_)
        SaveSettledEdits();
}
