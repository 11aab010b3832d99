#pragma once
// Edit > Preferences...: the library folder, the POV-Ray program and the
// working gamma of every render. OK checks them, stores them in the settings
// and tells the owner, which applies them; the library folder is taken at
// the next start. The preview's scene, size, quality and stage stay in the
// Render menu, which keeps them from one run to the next.

#include <cstdint>
#include <functional>
#include <memory>

#include "dialogs/DialogWindow.h"

namespace kit {
class FilePanel;
class MenuField;
class StringView;
class TextControl;
}  // namespace kit
class Settings;

class PreferencesWindow : public DialogWindow {
public:
    // Created hidden; `settings` outlives the window. `changed` is called
    // after OK has stored the values.
    PreferencesWindow(Settings *settings, std::function<void()> changed);
    ~PreferencesWindow() override;

    // Shows the settings as they are now; the owner calls it before Show().
    void Load();

    kit::TextControl *libraryControl;
    kit::TextControl *povrayControl;
    kit::MenuField *gammaField;
    kit::StringView *libraryNote;

protected:
    void Confirmed() override;

private:
    // False, after telling the user why, when a value cannot be used.
    bool Check();
    void Apply();
    void Browse(bool library);

    Settings *settings_;
    std::function<void()> changed_;
    std::unique_ptr<kit::FilePanel> libraryPanel_;
    std::unique_ptr<kit::FilePanel> povrayPanel_;
};
