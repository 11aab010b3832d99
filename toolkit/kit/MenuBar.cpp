/*
 * Builds a row of menu titles by wrapping each menu in an owned title item and putting that item's
 * action into a QMenuBar. The constructor fixes the height from a measured title, and later
 * resizes stretch the Qt bar over the whole view.
 */
#include "kit/MenuBar.h"

#include <QAction>
#include <QMenuBar>
#include <cstring>

#include "kit/Menu.h"
#include "kit/MenuItem.h"

namespace kit {

MenuBar::MenuBar(Rect frame, const char *name, uint32_t resizingMode, uint32_t flags)
    : View(frame, name, resizingMode, flags), bar_(new QMenuBar(this))
{
    bar_->setNativeMenuBar(false);
    // An empty QMenuBar asks for no height at all; measure one title.
    QAction probe(QStringLiteral("File"));
    bar_->addAction(&probe);
    const int height = bar_->sizeHint().height();
    bar_->removeAction(&probe);
    // View sizes run from first to last pixel, so a hint of 22 pixels becomes a height of 21.
    ResizeTo(Bounds().Width(), height - 1);
    bar_->setGeometry(rect());
}

MenuBar::~MenuBar() = default;

bool MenuBar::AddItem(Menu *menu)
{
    if (menu == nullptr || menu->superitem_ != nullptr || menu->holder_ != nullptr)
        return false;
    auto item = std::make_unique<MenuItem>(menu);
    // Items find their window through this holder, and it bars the menu from a second owner.
    menu->holder_ = this;
    bar_->addAction(item->Action());
    items_.push_back(std::move(item));
    return true;
}

MenuItem *MenuBar::ItemAt(int32_t index) const
{
    if (index < 0 || index >= CountItems())
        return nullptr;
    return items_[index].get();
}

MenuItem *MenuBar::FindItem(const char *label) const
{
    if (label == nullptr)
        return nullptr;
    for (const auto &item : items_) {
        if (std::strcmp(item->Label(), label) == 0)
            return item.get();
    }
    for (const auto &item : items_) {
        // Submenu() is never null here because AddItem refuses a null menu.
        if (MenuItem *found = item->Submenu()->FindItem(label))
            return found;
    }
    return nullptr;
}

void MenuBar::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    bar_->setGeometry(rect());
}

}  // namespace kit
