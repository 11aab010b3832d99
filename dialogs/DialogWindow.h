#pragma once
// What the small modal dialogs share: a fixed-size window whose panel-coloured
// back view holds one labelled box, and a row of two buttons at the bottom of
// that box. The confirm button calls Confirmed() and is the default button,
// so Enter in a field presses it; "Cancel" hides the dialog, and Escape
// presses it.

#include <functional>

#include "kit/Window.h"

namespace kit {
class Box;
class Button;
class View;
}  // namespace kit

class DialogWindow : public kit::Window {
public:
    // The frames of the confirm and cancel buttons in a row at the bottom of
    // a view with these bounds.
    static void ButtonFrames(kit::Rect bounds, kit::Rect *okFrame, kit::Rect *cancelFrame);
    // Adds that row to `parent`, which is already in its window: the confirm
    // button labelled `okLabel`, which calls `confirm`, then "Cancel", which
    // calls `cancel`. Added after the fields, the buttons come last when the
    // user tabs through the window.
    static void AddButtonRow(kit::View *parent, const char *okLabel, std::function<void()> confirm,
                             std::function<void()> cancel, kit::Button **okButton, kit::Button **cancelButton);

    kit::View *backView;
    kit::Box *box;
    kit::Button *okButton = nullptr;
    kit::Button *cancelButton = nullptr;

protected:
    // Created hidden; the subclass fills the box, then adds the button row.
    DialogWindow(kit::Rect frame, const char *title, const char *boxLabel);
    // The row of Confirmed() and Hide().
    void AddButtonRow(const char *okLabel);
    // The confirm button was pressed.
    virtual void Confirmed() = 0;
};
