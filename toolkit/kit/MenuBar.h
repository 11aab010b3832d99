#pragma once
// The row of menus at the top of a window, over a QMenuBar. It keeps the
// width it is given and takes the height of one row of menu titles. Items of
// its menus post to their own target or, by default, to the bar's window.
// Their Ctrl shortcuts work anywhere in that window.

#include <memory>
#include <vector>

#include "kit/View.h"

class QMenuBar;

namespace kit {

class Menu;
class MenuItem;

class MenuBar : public View {
public:
    MenuBar(Rect frame, const char *name, uint32_t resizingMode = kFollowLeftRight | kFollowTop,
            uint32_t flags = kWillDraw | kFrameEvents);
    ~MenuBar() override;

    // Takes the menu and appends its title. False for null or a menu that is
    // already held elsewhere.
    bool AddItem(Menu *menu);
    int32_t CountItems() const { return static_cast<int32_t>(items_.size()); }
    MenuItem *ItemAt(int32_t index) const;  // a title, whose Submenu() is the menu
    // The first title with that label, else the first item of that label in
    // the menus, in order.
    MenuItem *FindItem(const char *label) const;

    QMenuBar *QtMenuBar() const { return bar_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QMenuBar *bar_;
    std::vector<std::unique_ptr<MenuItem>> items_;
};

}  // namespace kit
