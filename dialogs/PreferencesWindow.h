#pragma once
// Edit > Preferences...: the library folder, the POV-Ray program and the
// working gamma of every render. OK checks them, stores them in the settings
// and posts MSG_PREFERENCES_CHANGED to the owner, which applies them; the
// library folder is taken at the next start. The preview's scene, size,
// quality and stage stay in the Render menu, which keeps them from one run
// to the next.

#include <cstdint>
#include <memory>

#include "dialogs/DialogWindow.h"

namespace kit {
class FilePanel;
class MenuField;
class StringView;
class TextControl;
}  // namespace kit
class Settings;

enum : uint32_t {
    MSG_PREFERENCES_CHANGED = 0x8033,
    // private: the "..." buttons and their panels
    MSG_BROWSE_LIBRARY = 0x8034,
    MSG_BROWSE_POVRAY = 0x8035,
    MSG_LIBRARY_CHOSEN = 0x8036,
    MSG_POVRAY_CHOSEN = 0x8037,
};

class PreferencesWindow : public DialogWindow {
public:
    // Created hidden; `settings` outlives the window.
    PreferencesWindow(kit::Window *owner, Settings *settings);
    ~PreferencesWindow() override;

    // Shows the settings as they are now; the owner calls it before Show().
    void Load();

    void MessageReceived(kit::Message *message) override;

    kit::TextControl *libraryControl;
    kit::TextControl *povrayControl;
    kit::MenuField *gammaField;
    kit::StringView *libraryNote;

private:
    // False, after telling the user why, when a value cannot be used.
    bool Check();
    void Apply();
    void Browse(bool library);
    void Chosen(kit::Message *message, kit::TextControl *field);

    kit::Window *owner_;
    Settings *settings_;
    std::unique_ptr<kit::FilePanel> libraryPanel_;
    std::unique_ptr<kit::FilePanel> povrayPanel_;
};
