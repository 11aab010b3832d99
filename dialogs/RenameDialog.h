#pragma once
// The rename dialog: shows the current name of the texture, asks for a new
// one, checks it with the texture name rule and posts it to its owner.

#include <cstdint>

#include <string>

#include "dialogs/DialogWindow.h"
#include "dialogs/NewTextureDialog.h"

namespace kit {
class StringView;
class TextControl;
}  // namespace kit

enum : uint32_t {
    // Posted to the owner; string "newname".
    MSG_TEXTURE_RENAMED = 0x801c,
};

class RenameDialog : public DialogWindow {
public:
    // Created hidden; the owner shows it.
    explicit RenameDialog(kit::Window *owner);

    void MessageReceived(kit::Message *message) override;

    // The line "Old name   :     <name>", and the field, which starts with
    // the name selected: typing replaces it, the arrow keys edit it.
    void SetOldName(const char *name);

    kit::Window *owner;
    // Set by the owner; the old name is not taken for itself.
    NewTextureDialog::NameTaken isTaken;
    kit::StringView *oldNameView;
    kit::TextControl *nameControl;

private:
    std::string oldName_;
};
