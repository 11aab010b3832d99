#pragma once
// The About box: the title picture with the release line and a Close button
// (Enter and Escape press it). The help is in the Help menu; there is no
// homepage to open.

#include "kit/Window.h"

namespace kit {
class Button;
class StringView;
class View;
}  // namespace kit

class AboutWindow : public kit::Window {
public:
    static constexpr const char *kTitlePicture = "KVNTitle";

    // Created hidden; the application places and shows it. Without the
    // picture the window has the plain panel background.
    explicit AboutWindow(const char *titlePicture = kTitlePicture);

    kit::View *backView;
    kit::StringView *aboutText;
    kit::Button *closeButton;
};
