#pragma once
// The dialog that asks for a group's name: for a new group, a group's new
// name, or the group a texture moves into (empty: no group). The name is
// checked by the function it is given (the document's rule) before it is
// posted to the owner.

#include <cstdint>
#include <functional>
#include <string>

#include "dialogs/DialogWindow.h"

namespace kit {
class StringView;
class TextControl;
}  // namespace kit

enum : uint32_t {
    // Posted to the owner; string "name", int32 "purpose" (GroupDialog::Purpose).
    MSG_GROUP_NAME_CHOSEN = 0x8070,
};

class GroupDialog : public DialogWindow {
public:
    enum Purpose : int32_t { kNewGroup, kRenameGroup, kMoveToGroup };

    // Created hidden; the owner shows it after Ask().
    explicit GroupDialog(kit::Window *owner);

    // Sets the dialog up for `purpose`, the field holding `name`, over the
    // one or two lines of `note`. `problem`
    // says why a name cannot be taken ("" when it can); an empty name is
    // taken only to move a texture out of every group.
    void Ask(Purpose purpose, const std::string &name, const std::string &note,
             std::function<std::string(const std::string &)> problem);

    void MessageReceived(kit::Message *message) override;

    kit::TextControl *nameControl;
    kit::StringView *noteView;
    kit::StringView *hintView;

private:
    kit::Window *owner_;
    Purpose purpose_ = kNewGroup;
    std::function<std::string(const std::string &)> problem_;
};
