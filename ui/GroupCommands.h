#pragma once
// What the user does to the library's groups, from the menus, the tree's
// pop-up and drags in the tree: a new group, a texture moved into a group,
// a group renamed or deleted. Each is a step of the edit session.

#include <QPointer>
#include <cstdint>
#include <string>

namespace kit {
class Message;
class Window;
}  // namespace kit
class EditSession;
class GroupDialog;
class LibraryDocument;
class LibraryTreeView;

// The commands, sent to the main window, which hands them over.
enum : uint32_t {
    MSG_NEW_GROUP = 0x8071,
    // Without "group": asks for the group; string "group" ("" for none)
    // moves the current texture there, pointer "texture" the one dragged.
    MSG_MOVE_TO_GROUP = 0x8072,
    // The selected group; string "group" names another.
    MSG_RENAME_GROUP = 0x8073,
    MSG_DELETE_GROUP = 0x8074,
};

class GroupCommands {
public:
    // The dialog answers `window`, which hands its messages here.
    GroupCommands(kit::Window *window, LibraryDocument *document, LibraryTreeView *tree);
    ~GroupCommands();
    GroupCommands(const GroupCommands &) = delete;
    GroupCommands &operator=(const GroupCommands &) = delete;

    // True when `message` was one of the commands or the dialog's answer.
    bool MessageReceived(kit::Message *message);

    // Null until first used.
    GroupDialog *Dialog() const;

private:
    void Ask(int32_t purpose, const std::string &name, const std::string &note);
    void Chosen(kit::Message *message);
    void Move(kit::Message *message);
    // The group a command names, else the tree's selected one; "" (after
    // saying so) when there is none.
    std::string GroupOf(kit::Message *message) const;
    void Delete(const std::string &group);

    kit::Window *window_;
    LibraryDocument *document_;
    EditSession *session_;
    LibraryTreeView *tree_;
    QPointer<GroupDialog> dialog_;
    std::string renaming_;  // the group the dialog renames
};
