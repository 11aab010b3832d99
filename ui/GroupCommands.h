#pragma once
// What the user does to the library's groups, from the menus, the tree's
// pop-up and drags in the tree: a new group, a texture moved into a group,
// a group renamed or deleted. Each is a step of the edit session.

#include <QPointer>
#include <cstdint>
#include <string>

namespace kit {
class Window;
}  // namespace kit
class EditSession;
class GroupDialog;
class LibraryDocument;
class LibraryTreeView;
class Texture;

class GroupCommands {
public:
    // The dialog is placed over `window`; all the arguments outlive the
    // commands.
    GroupCommands(kit::Window *window, LibraryDocument *document, LibraryTreeView *tree);
    ~GroupCommands();
    GroupCommands(const GroupCommands &) = delete;
    GroupCommands &operator=(const GroupCommands &) = delete;

    // File > New group...: asks for the name.
    void NewGroup();
    // Edit > Move to group...: asks for the group of the current texture.
    void AskMoveToGroup();
    // The current texture into `group` ("" for none), or the texture of a
    // dragged row (an address compared with the library's, never followed).
    void MoveToGroup(const std::string &group);
    void MoveDragged(const void *texture, const std::string &group);
    // The tree's selected group (else says there is none), or `group`.
    void RenameGroup();
    void RenameGroup(const std::string &group);
    void DeleteGroup();
    void DeleteGroup(const std::string &group);

    // Null until first used.
    GroupDialog *Dialog() const;

private:
    void Ask(int32_t purpose, const std::string &name, const std::string &note);
    void Chosen(int32_t purpose, const std::string &name);
    // The texture moved when it is one of the library's.
    void Move(Texture *texture, const std::string &group);
    // `group` when it is one, else "" after saying so.
    std::string Known(const std::string &group) const;

    kit::Window *window_;
    LibraryDocument *document_;
    EditSession *session_;
    LibraryTreeView *tree_;
    QPointer<GroupDialog> dialog_;
    std::string renaming_;  // the group the dialog renames
};
