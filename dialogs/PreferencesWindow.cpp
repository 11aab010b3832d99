/*
 * Lays out the three preferences and moves their values between the controls and Settings. Load
 * fills the controls; nothing typed reaches the settings until OK. Confirmed then runs Check,
 * which reads the controls and refuses bad values with an alert, and only when it passes does
 * Apply store them, hide the window and call the owner back. The browse buttons merely fill a text
 * field, so a chosen path goes through the same check as a typed one.
 */
#include "dialogs/PreferencesWindow.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kit/Alert.h"
#include "kit/Box.h"
#include "kit/Button.h"
#include "kit/FilePanel.h"
#include "kit/MenuField.h"
#include "kit/MenuItem.h"
#include "kit/PopUpMenu.h"
#include "kit/StringView.h"
#include "kit/TextControl.h"
#include "library/LibraryLocation.h"
#include "settings/Settings.h"

namespace {

// As the settings and POV-Ray name them, in the popup's order.
const char *const kGammaLabels[] = {"1.0", "srgb"};

// Directories usually pass the X_OK test too, so the regular-file test keeps a folder from
// counting as a program. stat follows symbolic links, so a link to a program passes.
bool IsProgram(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// A name without a slash is looked for on PATH, as starting it would.
bool FindsProgram(const std::string &program)
{
    if (program.find('/') != std::string::npos)
        return IsProgram(program);
    const char *path = getenv("PATH");
    std::string folders = path != nullptr ? path : "";
    size_t start = 0;
    // The <= gives the piece after the last colon its turn, even an empty one. With "/usr/bin:" (9
    // characters) the first pass ends at 8 and sets start to 9; the second finds no colon, looks
    // in "." and sets start to 10, which ends the loop.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        // An empty piece of PATH stands for the current folder, by the POSIX rule.
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        if (IsProgram(folder + "/" + program))
            return true;
        start = end + 1;
    }
    return false;
}

kit::StringView *Note(kit::Rect frame, const char *text)
{
    auto *note = new kit::StringView(frame, "note", text);
    QFont font = note->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    note->SetFont(font);
    return note;
}

}  // namespace

PreferencesWindow::PreferencesWindow(Settings *settings, std::function<void()> changed)
    : DialogWindow(kit::Rect(0, 0, 540, 275), "Preferences", "Preferences"),
      settings_(settings),
      changed_(std::move(changed))
{
    const float right = box->Bounds().right;
    libraryControl = new kit::TextControl(kit::Rect(8, 25, right - 45, 45), "library folder", "Library folder:", "",
                                          nullptr);
    // The field starts at 8, so a divider of 115 puts its text at 123, the left edge of the notes.
    libraryControl->SetDivider(115);
    box->AddChild(libraryControl);
    auto *browseLibrary = new kit::Button(kit::Rect(right - 40, 25, right - 8, 45), "browse library", "...", nullptr);
    browseLibrary->SetAction([this] { Browse(true); });
    box->AddChild(browseLibrary);
    const std::string defaultNote = "Empty: the default, " + LibraryLocation::DefaultDirectory() + ".";
    libraryNote = Note(kit::Rect(123, 47, right - 8, 62), defaultNote.c_str());
    box->AddChild(libraryNote);
    box->AddChild(Note(kit::Rect(123, 62, right - 8, 77), "Another folder is opened at the next start."));

    povrayControl = new kit::TextControl(kit::Rect(8, 87, right - 45, 107), "povray program", "POV-Ray program:", "",
                                         nullptr);
    povrayControl->SetDivider(115);
    box->AddChild(povrayControl);
    auto *browsePovRay = new kit::Button(kit::Rect(right - 40, 87, right - 8, 107), "browse povray", "...", nullptr);
    browsePovRay->SetAction([this] { Browse(false); });
    box->AddChild(browsePovRay);
    box->AddChild(Note(kit::Rect(123, 109, right - 8, 124), "Empty: povray, found on PATH."));

    auto *gammas = new kit::PopUpMenu("Working gamma");
    for (const char *label : kGammaLabels)
        gammas->AddItem(new kit::MenuItem(label, nullptr));
    gammaField = new kit::MenuField(kit::Rect(8, 134, 200, 154), "gamma", "Working gamma:", gammas);
    gammaField->SetDivider(115);
    box->AddChild(gammaField);
    box->AddChild(Note(kit::Rect(123, 156, right - 8, 171),
                       "The assumed_gamma of the preview, the swatches and the image exports."));
    box->AddChild(Note(kit::Rect(123, 171, right - 8, 186),
                       "Choose the one your scenes set, so textures look here as they do there:"));
    box->AddChild(Note(kit::Rect(123, 186, right - 8, 201), "POV-Ray 3.7's own scenes use 1.0."));

    AddButtonRow("OK");
    libraryControl->MakeFocus(true);
}

// Defined here, where kit::FilePanel is a complete type: the header only declares it, and the
// unique_ptr members need the full type to delete the panels.
PreferencesWindow::~PreferencesWindow() = default;

void PreferencesWindow::Load()
{
    const KrTexPrefs &prefs = settings_->Get();
    libraryControl->SetText(prefs.libraryDir);
    povrayControl->SetText(prefs.povrayProgram);
    // The index follows kGammaLabels: 0 is "1.0", 1 is "srgb". Reordering the labels would mark
    // the wrong item here.
    gammaField->Menu()->ItemAt(prefs.gamma.srgb ? 1 : 0)->SetMarked(true);
}

void PreferencesWindow::Confirmed()
{
    if (Check())
        Apply();
}

bool PreferencesWindow::Check()
{
    const std::string library = libraryControl->Text();
    const std::string povray = povrayControl->Text();
    std::string problem;
    struct stat info;
    // Only the first problem found is reported. A library folder that does not exist passes, since
    // a failing stat skips the folder test, and so does an empty field. The length test uses >= to
    // leave room for the terminating zero: a 256-byte setting would take 255 characters at most.
    if (!library.empty() && library[0] != '/')
        problem = "The library folder must be a whole path, from \"/\".";
    else if (!library.empty() && stat(library.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
        problem = library + " is a file, not a folder.";
    else if (library.size() >= sizeof settings_->Get().libraryDir ||
             povray.size() >= sizeof settings_->Get().povrayProgram)
        problem = "That path is too long.";
    else if (!povray.empty() && !FindsProgram(povray))
        problem = povray.find('/') != std::string::npos ? "There is no program at " + povray + "."
                                                        : "There is no program named " + povray + " on PATH.";
    if (problem.empty())
        return true;
    kit::Alert alert("Preferences", problem.c_str(), "OK", nullptr, nullptr, kit::kWarningAlert);
    alert.Go();
    return false;
}

void PreferencesWindow::Apply()
{
    // The labels are spelled as the setting is, so the marked one goes to FromSetting unchanged;
    // "1.0" is used when no item is marked.
    const kit::MenuItem *marked = gammaField->Menu()->FindMarked();
    const WorkingGamma gamma = WorkingGamma::FromSetting(marked != nullptr ? marked->Label() : "1.0");
    settings_->Change([&](KrTexPrefs &prefs) {
        prefs.SetLibraryDir(libraryControl->Text());
        prefs.SetPovRayProgram(povrayControl->Text());
        prefs.gamma = gamma;
    });
    Hide();
    if (changed_)
        changed_();
}

void PreferencesWindow::Browse(bool library)
{
    // The reference lets the same code serve both panels. Each is made at its first use and kept,
    // so the library folder it starts from is read only then.
    std::unique_ptr<kit::FilePanel> &panel = library ? libraryPanel_ : povrayPanel_;
    if (!panel) {
        panel = std::make_unique<kit::FilePanel>(kit::kOpenPanel, nullptr,
                                                 library ? settings_->Get().libraryDir : "/usr/bin", library, false);
        panel->SetTitle(library ? "Library folder" : "POV-Ray program");
        kit::TextControl *field = library ? libraryControl : povrayControl;
        panel->SetChosen([field](const std::vector<kit::FileRef> &entries) { field->SetText(entries.front().Path().c_str()); });
    }
    panel->Show();
}
