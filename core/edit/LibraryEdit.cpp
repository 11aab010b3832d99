/*
 * Passes a texture between the session's library and this step. Insert gives held_ up to the
 * session at place_; Take notes the place the session returns and owns the texture again. A Redo
 * must therefore come before the first Undo.
 */
#include "edit/LibraryEdit.h"

#include "edit/EditSession.h"
#include "model/Texture.h"

LibraryEdit::LibraryEdit(const char *name, Kind kind, Texture *texture)
    : Edit(name), kind_(kind), texture_(texture)
{
    // A texture to be removed still belongs to the library, so only an added one is owned from the
    // start.
    if (kind == kAdd)
        held_.reset(texture);
}

LibraryEdit::~LibraryEdit() = default;

void LibraryEdit::Insert(EditSession &session)
{
    session.InsertTexture(held_.release(), place_);
}

void LibraryEdit::Take(EditSession &session)
{
    place_ = session.TakeTexture(texture_);
    held_.reset(texture_);
}

void LibraryEdit::Redo(EditSession &session)
{
    if (kind_ == kAdd) {
        // A new texture comes after every other; its redo puts it back there.
        if (!placed_) {
            place_ = session.NewPlace();
            placed_ = true;
        }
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
