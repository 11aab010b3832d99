#pragma once
// The "New texture..." dialog: asks for the name of a new texture, checks it
// with the texture name rule and posts it to its owner. A new texture is
// always the plain one; the kind menu of its pigment makes it a pattern.

#include <cstdint>

#include "dialogs/DialogWindow.h"

namespace kit {
class TextControl;
}  // namespace kit

enum : uint32_t {
    // Posted to the owner; string "name".
    MSG_TEXTURE_CREATED = 0x8008,
};

class NewTextureDialog : public DialogWindow {
public:
    // Created hidden; the owner shows it.
    explicit NewTextureDialog(kit::Window *owner);

    void MessageReceived(kit::Message *message) override;

    // The name check both name dialogs share, which tells the user why a
    // name is refused.
    static bool AcceptName(const char *name);

    kit::Window *owner;
    kit::TextControl *nameControl;
};
