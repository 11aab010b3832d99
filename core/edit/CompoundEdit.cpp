/*
 * Runs a list of edits as one: Redo goes front to back and Undo back to front, so a later part may
 * build on what an earlier one did. The first part alone answers for the target and the path, so
 * the order of the Add calls decides which texture the session makes current.
 */
#include "edit/CompoundEdit.h"

void CompoundEdit::Add(std::unique_ptr<Edit> part)
{
    if (part != nullptr && !part->IsEmpty())
        parts_.push_back(std::move(part));
}

Texture *CompoundEdit::Target() const { return parts_.empty() ? nullptr : parts_.front()->Target(); }

uint32_t CompoundEdit::Changes() const
{
    uint32_t changes = 0;
    for (const auto &part : parts_)
        changes |= part->Changes();
    return changes;
}

void CompoundEdit::Textures(std::vector<Texture *> *textures) const
{
    for (const auto &part : parts_)
        part->Textures(textures);
}

bool CompoundEdit::Where(bool undone, PartPath *path) const
{
    return !parts_.empty() && parts_.front()->Where(undone, path);
}

void CompoundEdit::Redo(EditSession &session)
{
    for (auto &part : parts_)
        part->Redo(session);
}

void CompoundEdit::Undo(EditSession &session)
{
    for (auto part = parts_.rbegin(); part != parts_.rend(); ++part)
        (*part)->Undo(session);
}

bool CompoundEdit::IsEmpty() const
{
    for (const auto &part : parts_)
        if (!part->IsEmpty())
            return false;
    return true;
}
