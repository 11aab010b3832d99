#pragma once
// The rename dialog: shows the current name of the texture, asks for a new
// one, checks it with the texture name rule and hands it to its owner.

#include <cstdint>

#include <functional>
#include <string>

#include "dialogs/DialogWindow.h"
#include "dialogs/NewTextureDialog.h"

namespace kit {
class StringView;
class TextControl;
}  // namespace kit

class RenameDialog : public DialogWindow {
public:
    // Created hidden; the owner shows it. `renamed` gets each new name the
    // user confirms and the check accepts.
    explicit RenameDialog(std::function<void(const std::string &newName)> renamed);

    // The line "Old name   :     <name>", and the field, which starts with
    // the name selected: typing replaces it, the arrow keys edit it.
    void SetOldName(const char *name);

    // Set by the owner; the old name is not taken for itself.
    NewTextureDialog::NameTaken isTaken;
    kit::StringView *oldNameView;
    kit::TextControl *nameControl;

protected:
    void Confirmed() override;

private:
    std::function<void(const std::string &newName)> renamed_;
    std::string oldName_;
};
