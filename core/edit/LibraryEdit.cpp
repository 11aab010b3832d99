/*
 * Moves one texture between the session's library and held_, so that one or the other has it; Redo
 * and Undo must alternate, as the session runs them.
 */
#include "edit/LibraryEdit.h"

#include "edit/EditSession.h"
#include "model/Texture.h"

LibraryEdit::LibraryEdit(const char *name, Kind kind, Texture *texture)
    : Edit(name), kind_(kind), texture_(texture), index_(0)
{
    if (kind == kAdd)
        held_.reset(texture);
}

LibraryEdit::~LibraryEdit() = default;

void LibraryEdit::Insert(EditSession &session)
{
    session.InsertTexture(held_.release(), index_);
}

void LibraryEdit::Take(EditSession &session)
{
    // The place is noted as the texture leaves, so undoing a delete can put it back there.
    index_ = session.TakeTexture(texture_);
    held_.reset(texture_);
}

void LibraryEdit::Redo(EditSession &session)
{
    if (kind_ == kAdd) {
        index_ = session.Library().size();
        Insert(session);
    } else {
        Take(session);
    }
}

void LibraryEdit::Undo(EditSession &session)
{
    if (kind_ == kAdd)
        Take(session);
    else
        Insert(session);
}
