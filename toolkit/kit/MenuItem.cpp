#include "kit/MenuItem.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <cctype>

#include "kit/Menu.h"
#include "kit/View.h"
#include "kit/Window.h"

namespace kit {

namespace {

// A single '&' would turn the next letter into a Qt mnemonic.
QString ActionText(const std::string &label)
{
    // The label "Cut & Paste" becomes "Cut && Paste", which Qt shows with one ampersand.
    return QString::fromStdString(label).replace(QLatin1Char('&'), QLatin1String("&&"));
}

QKeySequence KeySequence(char shortcut, uint32_t modifiers)
{
    Qt::KeyboardModifiers keys = Qt::ControlModifier;
    if (modifiers & kShiftKey)
        keys |= Qt::ShiftModifier;
    if (modifiers & kOptionKey)
        keys |= Qt::AltModifier;
    // Qt names letter keys by their capitals, so 's' and 'S' give the same key. The cast keeps a
    // negative char out of toupper, where it would be undefined.
    const auto key = static_cast<Qt::Key>(std::toupper(static_cast<unsigned char>(shortcut)));
    return QKeySequence(QKeyCombination(keys, key));
}

}  // namespace

MenuItem::MenuItem(const char *label, kit::Message *message, char shortcut, uint32_t modifiers)
    : Invoker(message, nullptr), shortcut_(shortcut), modifiers_(modifiers),
      ownAction_(std::make_unique<QAction>())
{
    action_ = ownAction_.get();
    SetLabel(label);
    if (shortcut != 0)
        action_->setShortcut(KeySequence(shortcut, modifiers));
    QObject::connect(action_, &QAction::triggered, action_, [this] { Chosen(); });
}

MenuItem::MenuItem(kit::Menu *submenu, kit::Message *message) : Invoker(message, nullptr), submenu_(submenu)
{
    if (submenu_) {
        action_ = submenu_->QtMenu()->menuAction();
        // The link must be set before UpdateLabel, which writes the marked item's label back
        // through it.
        submenu_->superitem_ = this;
        SetLabel(submenu_->Name());
        submenu_->UpdateLabel();
    } else {
        ownAction_ = std::make_unique<QAction>();
        action_ = ownAction_.get();
    }
}

MenuItem::~MenuItem() = default;

void MenuItem::SetLabel(const char *label)
{
    label_ = label ? label : "";
    // The icon text is what a tool button shows; left alone Qt would strip a
    // trailing "..." from it.
    action_->setText(ActionText(label_));
    action_->setIconText(ActionText(label_));
}

void MenuItem::AddShortcut(char shortcut, uint32_t modifiers)
{
    QList<QKeySequence> keys = action_->shortcuts();
    keys.append(KeySequence(shortcut, modifiers));
    action_->setShortcuts(keys);
}

char MenuItem::Shortcut(uint32_t *modifiers) const
{
    if (modifiers)
        *modifiers = modifiers_;
    return shortcut_;
}

void MenuItem::SetMarked(bool marked)
{
    marked_ = marked;
    ShowMark();
    if (supermenu_)
        supermenu_->ItemMarked(this);
}

void MenuItem::ShowMark()
{
    // Only marked items are checkable, so unmarked ones show no empty box.
    action_->setCheckable(marked_);
    action_->setChecked(marked_);
}

void MenuItem::SetEnabled(bool enabled) { action_->setEnabled(enabled); }

bool MenuItem::IsEnabled() const { return action_->isEnabled(); }

Handler *MenuItem::DefaultTarget() const { return HoldingWindow(); }

void MenuItem::Chosen()
{
    // Qt has just toggled the check of a checkable action; the mark is ours.
    ShowMark();
    if (supermenu_ && supermenu_->IsRadioMode())
        SetMarked(true);
    if (supermenu_ != nullptr && !supermenu_->Root()->delivers_)
        return;
    // The call runs on the next turn of the event loop, once the menu has
    // closed, as the item's message did: a window it opens is not shown
    // while the menu still holds the pointer (such a window could stay
    // unshown under load).
    Handler *window = HoldingWindow();
    if (HasAction() && window != nullptr)
        PostCall(window, GetAction());
    else
        Invoke();
}

Handler *MenuItem::HoldingWindow() const
{
    if (supermenu_ == nullptr)
        return nullptr;
    // The holder is looked up on each call, so a menu attached after its items were made still
    // works.
    const View *holder = supermenu_->Root()->holder_;
    return holder ? holder->Window() : nullptr;
}

}  // namespace kit
