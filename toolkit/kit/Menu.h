#pragma once
// A list of menu items shown as a Qt menu. The menu owns its items, an item
// owns its submenu. In radio mode choosing an item marks it and unmarks the
// others; with label-from-marked the menu is labelled with its marked item
// (in a menu field, a menu bar or the menu above it), else with its name.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/Status.h"

class QMenu;

namespace kit {

class Handler;
class MenuItem;
class View;

class Menu {
public:
    explicit Menu(const char *name);
    virtual ~Menu();

    Menu(const Menu &) = delete;
    Menu &operator=(const Menu &) = delete;

    const char *Name() const { return name_.c_str(); }

    // Each takes ownership and appends. False for null or an item already in
    // a menu.
    bool AddItem(MenuItem *item);
    bool AddItem(Menu *submenu);
    bool AddSeparatorItem();
    // Appends an item that calls `action` when chosen, and returns it.
    MenuItem *AddCommand(const char *label, std::function<void()> action, char shortcut = 0,
                         uint32_t modifiers = 0);
    // Appends an item standing for `value` (a kind, a mode) that calls
    // `choose` with it when chosen, and returns it.
    MenuItem *AddChoice(const char *label, int32_t value, std::function<void(int32_t)> choose);

    int32_t CountItems() const { return static_cast<int32_t>(items_.size()); }
    MenuItem *ItemAt(int32_t index) const;  // separators count; null out of range
    // The first item with that label, in this menu and then its submenus.
    MenuItem *FindItem(const char *label) const;
    MenuItem *FindMarked() const;  // in this menu only
    // Marks the item added for `value` (AddChoice); with no such item, none
    // stays marked.
    void MarkChoice(int32_t value);

    void SetRadioMode(bool on) { radioMode_ = on; }
    bool IsRadioMode() const { return radioMode_; }
    void SetLabelFromMarked(bool on);
    bool IsLabelFromMarked() const { return labelFromMarked_; }
    // Sets the target of every item of this menu (not of its submenus).
    void SetTargetForItems(Handler *target);

    MenuItem *Superitem() const { return superitem_; }
    Menu *Supermenu() const;

    QMenu *QtMenu() const { return qmenu_.get(); }

protected:
    // While false, chosen items are marked as usual but post nothing; a pop-up
    // run by its caller uses that.
    void SetDeliversMessages(bool on) { delivers_ = on; }

private:
    friend class MenuItem;
    friend class MenuBar;
    friend class MenuField;

    const Menu *Root() const;
    void ItemMarked(MenuItem *item);  // radio rule, then the label
    void UpdateLabel();

    std::string name_;
    std::unique_ptr<QMenu> qmenu_;
    std::vector<MenuItem *> items_;
    bool radioMode_ = false;
    bool labelFromMarked_ = false;
    bool delivers_ = true;
    MenuItem *superitem_ = nullptr;
    View *holder_ = nullptr;  // the menu bar or menu field of a root menu
};

}  // namespace kit
