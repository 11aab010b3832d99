#pragma once
// The About box: the title picture with the release line, a Close button and
// a button that opens the program's homepage (a setting; without one, the
// program's own help page).

#include "kit/Window.h"

namespace kit {
class Button;
class StringView;
class View;
}  // namespace kit

class HelpPages;
class Settings;

class AboutWindow : public kit::Window {
public:
    static constexpr const char *kTitlePicture = "KVNTitle";

    // Created hidden; the application places and shows it. Without the
    // picture the window has the plain panel background.
    // The homepage comes from `settings`, the help page from `help`; both
    // outlive the window.
    AboutWindow(const Settings *settings, HelpPages *help, const char *titlePicture = kTitlePicture);

    void MessageReceived(kit::Message *message) override;

    kit::View *backView;
    kit::StringView *aboutText;
    kit::Button *closeButton;
    kit::Button *homeButton;

private:
    const Settings *settings_;
    HelpPages *help_;
};
