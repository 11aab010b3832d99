#pragma once
// The "New texture..." dialog: asks for the name of a new texture, checks it
// with the texture name rule and hands it to its owner. A new texture is
// always the plain one; the kind menu of its pigment makes it a pattern.

#include <cstdint>
#include <functional>
#include <string>

#include "dialogs/DialogWindow.h"

namespace kit {
class TextControl;
}  // namespace kit

class NewTextureDialog : public DialogWindow {
public:
    // Created hidden; the owner shows it. `created` gets each name the user
    // confirms and the check accepts.
    explicit NewTextureDialog(std::function<void(const std::string &name)> created);

    // Whether a texture of the library has this name already.
    using NameTaken = std::function<bool(const std::string &)>;

    // The name check both name dialogs share, which tells the user why a
    // name is refused: not a POV-Ray identifier, or taken (when `taken` is
    // given).
    static bool AcceptName(const char *name, const NameTaken &taken = nullptr);

    // Set by the owner; without it every valid name is free.
    NameTaken isTaken;
    kit::TextControl *nameControl;

protected:
    void Confirmed() override;

private:
    std::function<void(const std::string &name)> created_;
};
