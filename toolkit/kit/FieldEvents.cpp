/*
 * Keeps undo and redo keys from a QLineEdit and shows a refusal under it. The event filter takes
 * both the ShortcutOverride that Qt sends first and the KeyPress that may follow, so these keys
 * don't reach the field's own undo history.
 */
#include "kit/FieldEvents.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

#include "kit/Desktop.h"

namespace kit {

namespace {

bool IsUndoOrRedo(const QKeyEvent *key)
{
    const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
    // The standard bindings differ by platform, so Ctrl+Shift+Z and Ctrl+Y are also tested by
    // hand.
    return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
           (key->key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) ||
           (key->key() == Qt::Key_Y && modifiers == Qt::ControlModifier);
}

class UndoKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::ShortcutOverride || type == QEvent::KeyPress) &&
            IsUndoOrRedo(static_cast<QKeyEvent *>(event))) {
            // Not overridden: the window's shortcut takes the key. A key
            // that no shortcut took still never reaches the field.
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void LeaveUndoKeysToWindow(QLineEdit *field)
{
    // The field is the filter's parent and deletes it; each call installs another one.
    field->installEventFilter(new UndoKeyFilter(field));
}

void ShowRefusal(QLineEdit *field, const std::string &why)
{
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), QString::fromStdString(why), field);
    Beep();
}

}  // namespace kit
