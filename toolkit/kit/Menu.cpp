/*
 * Keeps a menu's items in the order they were added and mirrors the action of each into the QMenu
 * that shows them. Commands, choices, separators and submenus all end in one AddItem, which
 * refuses an item that already has a menu. A change of mark comes back from the item through
 * ItemMarked, which applies the radio rule and then relabels the item above this menu.
 */
#include "kit/Menu.h"

#include <QAction>
#include <QMenu>
#include <cstring>

#include "kit/MenuItem.h"
#include "kit/SeparatorItem.h"

namespace kit {

Menu::Menu(const char *name) : name_(name ? name : ""), qmenu_(std::make_unique<QMenu>())
{
    qmenu_->setTitle(QString::fromStdString(name_));
}

Menu::~Menu()
{
    // The items go while qmenu_ still exists, since members are destroyed only after this body has
    // run.
    for (MenuItem *item : items_)
        delete item;
}

bool Menu::AddItem(MenuItem *item)
{
    if (item == nullptr || item->supermenu_ != nullptr)
        return false;
    items_.push_back(item);
    item->supermenu_ = this;
    qmenu_->addAction(item->Action());
    // An item marked before it was added has not met the radio rule yet, so it unmarks the others
    // now.
    if (item->IsMarked())
        ItemMarked(item);
    return true;
}

bool Menu::AddItem(Menu *submenu)
{
    if (submenu == nullptr || submenu->superitem_ != nullptr || submenu->holder_ != nullptr)
        return false;
    return AddItem(new MenuItem(submenu));
}

MenuItem *Menu::AddCommand(const char *label, std::function<void()> action, char shortcut, uint32_t modifiers)
{
    auto *item = new MenuItem(label, nullptr, shortcut, modifiers);
    item->SetAction(std::move(action));
    AddItem(item);
    return item;
}

MenuItem *Menu::AddChoice(const char *label, int32_t value, std::function<void(int32_t)> choose)
{
    MenuItem *item = AddCommand(label, [choose = std::move(choose), value] { choose(value); });
    item->choice_ = value;
    return item;
}

bool Menu::AddSeparatorItem() { return AddItem(new SeparatorItem()); }

MenuItem *Menu::ItemAt(int32_t index) const
{
    if (index < 0 || index >= CountItems())
        return nullptr;
    return items_[index];
}

MenuItem *Menu::FindItem(const char *label) const
{
    if (label == nullptr)
        return nullptr;
    // This level is searched whole before any submenu, so a label here wins over the same one
    // deeper down.
    for (MenuItem *item : items_) {
        if (!item->Action()->isSeparator() && std::strcmp(item->Label(), label) == 0)
            return item;
    }
    for (MenuItem *item : items_) {
        if (item->Submenu()) {
            if (MenuItem *found = item->Submenu()->FindItem(label))
                return found;
        }
    }
    return nullptr;
}

MenuItem *Menu::FindMarked() const
{
    for (MenuItem *item : items_) {
        if (item->IsMarked())
            return item;
    }
    return nullptr;
}

void Menu::MarkChoice(int32_t value)
{
    for (MenuItem *item : items_) {
        // An item without a choice holds an empty optional, which equals no value, not even 0.
        if (item->Choice() == value) {
            item->SetMarked(true);
            return;
        }
    }
    if (MenuItem *marked = FindMarked())
        marked->SetMarked(false);
}

void Menu::SetLabelFromMarked(bool on)
{
    labelFromMarked_ = on;
    UpdateLabel();
}

void Menu::SetTargetForItems(Handler *target)
{
    for (MenuItem *item : items_)
        item->SetTarget(target);
}

Menu *Menu::Supermenu() const { return superitem_ ? superitem_->Supermenu() : nullptr; }

const Menu *Menu::Root() const
{
    const Menu *menu = this;
    while (menu->Supermenu())
        menu = menu->Supermenu();
    return menu;
}

void Menu::ItemMarked(MenuItem *item)
{
    if (radioMode_ && item->IsMarked()) {
        for (MenuItem *other : items_) {
            // The marks are cleared directly, as SetMarked would call back here for each of them.
            if (other != item && other->marked_) {
                other->marked_ = false;
                other->ShowMark();
            }
        }
    }
    UpdateLabel();
}

void Menu::UpdateLabel()
{
    if (superitem_ == nullptr)
        return;
    const MenuItem *marked = labelFromMarked_ ? FindMarked() : nullptr;
    superitem_->SetLabel(marked ? marked->Label() : name_.c_str());
}

}  // namespace kit
