/*
 * Moves textures by rewriting the group name each one holds, and changes the library's set of
 * groups through the session. Both directions put groups in first, then move textures, then drop
 * groups, so a texture is not left naming a group just dropped.
 */
#include "edit/GroupEdit.h"

#include "edit/EditSession.h"
#include "model/Texture.h"

GroupEdit::GroupEdit(const char *name, std::vector<Texture *> moved, std::string to, std::vector<std::string> added,
                     std::vector<std::string> removed)
    : Edit(name), moved_(std::move(moved)), to_(std::move(to)), added_(std::move(added)), removed_(std::move(removed))
{
    // Read at construction, so the edit must be made before the textures move; before_[i] belongs
    // to moved_[i].
    for (const Texture *texture : moved_)
        before_.push_back(texture->group);
}

void GroupEdit::Textures(std::vector<Texture *> *textures) const
{
    textures->insert(textures->end(), moved_.begin(), moved_.end());
}

void GroupEdit::Redo(EditSession &session)
{
    for (const std::string &group : added_)
        session.PutGroup(group);
    for (Texture *texture : moved_)
        texture->group = to_;
    for (const std::string &group : removed_)
        session.DropGroup(group);
}

void GroupEdit::Undo(EditSession &session)
{
    for (const std::string &group : removed_)
        session.PutGroup(group);
    for (size_t i = 0; i < moved_.size(); ++i)
        moved_[i]->group = before_[i];
    for (const std::string &group : added_)
        session.DropGroup(group);
}

bool GroupEdit::IsEmpty() const
{
    // A group made or removed counts even when no texture moves.
    if (!added_.empty() || !removed_.empty())
        return false;
    for (const std::string &before : before_)
        if (before != to_)
            return false;
    return true;
}
