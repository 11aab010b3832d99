#pragma once
// One entry of a menu: a label, an optional message and Ctrl shortcut, and a
// mark. Choosing it posts a copy of its message to its target or, when none
// is set, to the window of the menu bar or menu field that holds its menu.
// An item with a submenu opens that menu instead and owns it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/Invoker.h"

class QAction;

namespace kit {

class Menu;

// Extra modifier keys for a shortcut; Ctrl is always part of it.
enum : uint32_t {
    kShiftKey = 1u << 0,
    kOptionKey = 1u << 1,  // Alt
};

class MenuItem : public Invoker {
public:
    // Takes the message (null: the item posts nothing).
    MenuItem(const char *label, kit::Message *message, char shortcut = 0, uint32_t modifiers = 0);
    // Takes the submenu; the item is labelled with the submenu's name.
    explicit MenuItem(kit::Menu *submenu, kit::Message *message = nullptr);
    ~MenuItem() override;

    const char *Label() const { return label_.c_str(); }
    void SetLabel(const char *label);
    kit::Message *Message() const { return GetMessage(); }
    // The value an item added by Menu::AddChoice stands for; none otherwise.
    std::optional<int32_t> Choice() const { return choice_; }
    kit::Menu *Submenu() const { return submenu_.get(); }
    kit::Menu *Supermenu() const { return supermenu_; }
    // The first shortcut, the one the menu shows.
    char Shortcut(uint32_t *modifiers = nullptr) const;
    // Another key that chooses the item too (Ctrl+Y beside Ctrl+Shift+Z).
    void AddShortcut(char shortcut, uint32_t modifiers = 0);

    // In a radio-mode menu marking an item unmarks the others.
    void SetMarked(bool marked);
    bool IsMarked() const { return marked_; }
    void SetEnabled(bool enabled);
    bool IsEnabled() const;


    // The action standing for the item; triggering it chooses the item the way
    // a click does.
    QAction *Action() const { return action_; }

protected:
    // The window holding the item's menu.
    Handler *DefaultTarget() const override;

private:
    friend class Menu;

    void Chosen();
    Handler *HoldingWindow() const;
    void ShowMark();

    std::string label_;
    char shortcut_ = 0;
    uint32_t modifiers_ = 0;
    bool marked_ = false;
    std::optional<int32_t> choice_;
    std::unique_ptr<kit::Menu> submenu_;
    std::unique_ptr<QAction> ownAction_;  // null for a submenu item
    QAction *action_ = nullptr;           // ownAction_, or the submenu's own action
    kit::Menu *supermenu_ = nullptr;
};

}  // namespace kit
