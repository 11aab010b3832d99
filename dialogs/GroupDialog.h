#pragma once
// The dialog that asks for a group's name: for a new group, a group's new
// name, or the group a texture moves into (empty: no group). The name is
// checked by the function it is given (the document's rule) before it is
// handed to the one given with it.

#include <cstdint>
#include <functional>
#include <string>

#include "dialogs/DialogWindow.h"

namespace kit {
class StringView;
class TextControl;
}  // namespace kit

class GroupDialog : public DialogWindow {
public:
    enum Purpose : int32_t { kNewGroup, kRenameGroup, kMoveToGroup };

    // Created hidden; the owner shows it after Ask().
    GroupDialog();

    // Sets the dialog up for `purpose`, the field holding `name`, over the
    // one or two lines of `note`. `problem` says why a name cannot be taken
    // ("" when it can); an empty name is taken only to move a texture out
    // of every group. `chosen` gets the name taken.
    void Ask(Purpose purpose, const std::string &name, const std::string &note,
             std::function<std::string(const std::string &)> problem,
             std::function<void(const std::string &)> chosen);

    kit::TextControl *nameControl;
    kit::StringView *noteView;
    kit::StringView *hintView;

protected:
    void Confirmed() override;

private:
    Purpose purpose_ = kNewGroup;
    std::function<std::string(const std::string &)> problem_;
    std::function<void(const std::string &)> chosen_;
};
