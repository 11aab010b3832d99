/*
 * Turns the user's group requests into steps of the edit session. Creating, renaming and moving
 * into a typed group share one dialog: Ask opens it for a purpose, its name check asks the
 * document, and the accepted name comes back to Chosen, which calls the session. Moves to a group
 * already known go straight through Move, and a deletion asks in an alert instead. Between the
 * opening of the rename dialog and its answer, renaming_ holds the old name.
 */
#include "ui/GroupCommands.h"

#include "dialogs/GroupDialog.h"
#include "document/LibraryDocument.h"
#include "edit/EditSession.h"
#include "kit/Alert.h"
#include "kit/AppDefs.h"
#include "kit/Window.h"
#include "model/Texture.h"
#include "ui/LibraryTreeView.h"

GroupCommands::GroupCommands(kit::Window *window, LibraryDocument *document, LibraryTreeView *tree)
    : window_(window), document_(document), session_(&document->Session()), tree_(tree)
{
}

// The QPointer turns null if the dialog is destroyed elsewhere, so it is not deleted twice here;
// deleting null does nothing.
GroupCommands::~GroupCommands() { delete dialog_.data(); }

GroupDialog *GroupCommands::Dialog() const { return dialog_.data(); }

void GroupCommands::NewGroup()
{
    Ask(GroupDialog::kNewGroup, "", "A group is a folder of the library;\nits name may not begin with \".\" nor hold \"/\".");
}

void GroupCommands::RenameGroup() { RenameGroup(tree_->SelectedGroup()); }

void GroupCommands::RenameGroup(const std::string &group)
{
    // Set before Ask, which copies it for the name check; Chosen reads it again when the answer
    // comes. For an unknown group Known has shown its alert and returns "", so no dialog opens.
    renaming_ = Known(group);
    if (!renaming_.empty())
        Ask(GroupDialog::kRenameGroup, renaming_, "The group \"" + renaming_ + "\" is to be called:\nits textures go with it.");
}

void GroupCommands::DeleteGroup() { DeleteGroup(tree_->SelectedGroup()); }

void GroupCommands::Ask(int32_t purpose, const std::string &name, const std::string &note)
{
    // Built on first use, 40 to the right of and below the window's top left corner. Later calls
    // reuse it and leave it where it stands.
    if (dialog_ == nullptr) {
        dialog_ = new GroupDialog();
        const kit::Rect frame = window_->Frame();
        dialog_->MoveTo(frame.left + 40, frame.top + 40);
    }
    LibraryDocument *document = document_;
    // The second argument of the name check: renaming "Wood" passes "Wood", a new group passes "",
    // and a move passes the typed name itself.
    const std::string renamed = purpose == GroupDialog::kRenameGroup ? renaming_ : std::string();
    const bool move = purpose == GroupDialog::kMoveToGroup;
    dialog_->Ask(
        GroupDialog::Purpose(purpose), name, note,
        [document, renamed, move](const std::string &typed) {
            // A texture moves into a group there is or into a new one.
            return document->GroupNameProblem(typed, move ? typed : renamed);
        },
        [this, purpose](const std::string &chosen) { Chosen(purpose, chosen); });
    dialog_->Show();
}

void GroupCommands::Chosen(int32_t purpose, const std::string &name)
{
    if (purpose == GroupDialog::kNewGroup) {
        session_->MakeGroup(name);
    } else if (purpose == GroupDialog::kRenameGroup) {
        session_->RenameGroup(renaming_, name);
    } else if (Texture *texture = session_->Current()) {
        // The texture that is current when the answer comes is the one moved; with none current
        // nothing happens.
        session_->MoveToGroup({texture}, name);
    }
}

void GroupCommands::AskMoveToGroup()
{
    if (Texture *texture = session_->Current())
        Ask(GroupDialog::kMoveToGroup, texture->group,
            std::string("Move ") + texture->name + " into the group named below:\nan empty name takes it out of every group.");
}

void GroupCommands::MoveToGroup(const std::string &group) { Move(session_->Current(), group); }

void GroupCommands::MoveDragged(const void *texture, const std::string &group)
{
    // A dragged row's texture is one of the library's only when the session
    // has it; nothing else is looked at.
    for (Texture *candidate : session_->Library())
        if (candidate == texture) {
            Move(candidate, group);
            return;
        }
}

void GroupCommands::Move(Texture *texture, const std::string &group)
{
    // An empty group means "no group" and needs no lookup; a name the document does not list is
    // ignored without a message.
    if (texture != nullptr && (group.empty() || document_->Groups().count(group)))
        session_->MoveToGroup({texture}, group);
}

std::string GroupCommands::Known(const std::string &group) const
{
    if (group.empty() || !document_->Groups().count(group)) {
        kit::Alert alert("No group", "Select a group in the library first.", "OK", nullptr, nullptr, kit::kInfoAlert);
        alert.Go();
        return std::string();
    }
    return group;
}

void GroupCommands::DeleteGroup(const std::string &named)
{
    const std::string group = Known(named);
    if (group.empty())
        return;
    tree_->ReadAllTextures();  // every texture of the group is known
    // Each comparison adds 0 or 1. The question for "Wood" then ends in "Wood"? for 0, in and its
    // 1 texture? for 1, and in and its 3 textures? for 3.
    size_t count = 0;
    for (const Texture *texture : session_->Library())
        count += texture->group == group;
    const std::string text = "Do you really want to delete the group \"" + group + "\"" +
                             (count == 0 ? std::string("?")
                                         : " and its " + std::to_string(count) +
                                               (count == 1 ? " texture?" : " textures?")) +
                             " Undo brings it back.";
    kit::Alert alert("Delete group...", text.c_str(), "Don't delete", "Delete", nullptr, kit::kWarningAlert);
    alert.SetShortcut(0, kit::kEscapeKey);
    // Go gives the index of the pressed button: "Delete" is 1. Escape is tied to button 0, so it
    // keeps the group.
    if (alert.Go() != 1)
        return;
    session_->DeleteGroup(group);
}
