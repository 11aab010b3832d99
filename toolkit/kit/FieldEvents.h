#pragma once
// What every one-line number or path field of the editors does alike.

#include <string>

class QLineEdit;

namespace kit {

// Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y in the field are the document's undo and
// redo, as anywhere else in the window: the field leaves them to the
// window's shortcuts and never undoes its own text, which would show a value
// the document does not hold.
void LeaveUndoKeysToWindow(QLineEdit *field);

// Says at the field why what was typed was not taken (a balloon under it,
// and a beep).
void ShowRefusal(QLineEdit *field, const std::string &why);

}  // namespace kit
