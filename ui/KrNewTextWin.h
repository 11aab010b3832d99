#pragma once
// The "New texture..." dialog: asks for the name of a new texture, checks it
// with the texture name rule and posts it to its owner.

#include <cstdint>

#include "kit/Window.h"

namespace kit {
class Box;
class Button;
class MenuField;
class TextControl;
class View;
}  // namespace kit

enum : uint32_t {
    // Posted to the owner; string "name".
    MSG_TEXTURE_CREATED = 0x8008,
};

class KrNewTextWin : public kit::Window {
public:
    // Created hidden; the owner shows it.
    explicit KrNewTextWin(kit::Window *owner);

    void MessageReceived(kit::Message *message) override;

    // What both name dialogs share: the frames of the confirm and cancel
    // buttons in a row at the bottom of a box with these bounds, and the name
    // check, which tells the user why a name is refused.
    static void ButtonFrames(kit::Rect boxBounds, kit::Rect *okFrame, kit::Rect *cancelFrame);
    static bool AcceptName(const char *name);

    kit::Window *owner;
    kit::View *backView;
    kit::Box *box;
    kit::TextControl *nameControl;
    kit::MenuField *typeControl;
    kit::Button *okButton;
    kit::Button *cancelButton;
};
