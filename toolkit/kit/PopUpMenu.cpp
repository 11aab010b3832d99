/*
 * Runs a menu modally and hands the choice back to the caller as a MenuItem.
 */
#include "kit/PopUpMenu.h"

#include <QAction>
#include <QMenu>
#include <QPoint>
#include <QtMath>

#include "kit/MenuItem.h"

namespace kit {

namespace {

PopUpMenu::Chooser &TestChooser()
{
    static PopUpMenu::Chooser chooser;
    return chooser;
}

// Searches depth first through the submenus, since exec reports just a QAction, which may belong
// to a nested menu. Null when no item owns the action.
MenuItem *ItemForAction(const Menu *menu, const QAction *action)
{
    for (int32_t i = 0; i < menu->CountItems(); ++i) {
        MenuItem *item = menu->ItemAt(i);
        if (item->Action() == action)
            return item;
        if (item->Submenu()) {
            if (MenuItem *found = ItemForAction(item->Submenu(), action))
                return found;
        }
    }
    return nullptr;
}

}  // namespace

PopUpMenu::PopUpMenu(const char *title, bool radioMode, bool labelFromMarked) : Menu(title)
{
    SetRadioMode(radioMode);
    SetLabelFromMarked(labelFromMarked);
}

MenuItem *PopUpMenu::Go(Point screenWhere)
{
    // Delivery stays off for the whole choice and is turned on again before returning, because
    // triggering an action would otherwise post the item's message as well.
    SetDeliversMessages(false);
    MenuItem *chosen = nullptr;
    if (TestChooser()) {
        chosen = TestChooser()(this);
        // A disabled item cannot be chosen; triggering marks it like a click.
        if (chosen && chosen->IsEnabled())
            chosen->Action()->trigger();
        else
            chosen = nullptr;
    } else {
        const QAction *action = QtMenu()->exec(QPoint(qRound(screenWhere.x), qRound(screenWhere.y)));
        // exec gives null when the menu is dismissed, and so does Go.
        chosen = action ? ItemForAction(this, action) : nullptr;
    }
    SetDeliversMessages(true);
    return chosen;
}

void PopUpMenu::SetTestChooser(Chooser chooser) { TestChooser() = std::move(chooser); }

}  // namespace kit
