#pragma once
// A menu opened at a point of the screen by its caller, or shown by a menu
// field. By default it is in radio mode and labels its field with the marked
// item.

#include <functional>

#include "kit/Menu.h"
#include "kit/Rect.h"

namespace kit {

class PopUpMenu : public Menu {
public:
    explicit PopUpMenu(const char *title, bool radioMode = true, bool labelFromMarked = true);

    // Opens the menu at `screenWhere` and waits until the user chooses an item
    // or dismisses the menu. Returns the chosen item (null for none); the item
    // is marked as a choice marks it, but its message is not posted: the
    // caller decides what to do with it.
    MenuItem *Go(Point screenWhere);

    // For tests: when set, Go asks `chooser` which item the user picks
    // (null: none) instead of showing the menu. An empty function clears it.
    using Chooser = std::function<MenuItem *(PopUpMenu *menu)>;
    static void SetTestChooser(Chooser chooser);
};

}  // namespace kit
