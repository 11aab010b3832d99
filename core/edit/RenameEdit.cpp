#include "edit/RenameEdit.h"

#include "model/Texture.h"

RenameEdit::RenameEdit(Texture *texture, const char *name)
    : Edit("Rename"), texture_(texture), before_(texture->name)
{
    // The name as the texture keeps it (cut to its capacity).
    Texture probe(name);
    after_ = probe.name;
}

void RenameEdit::Redo(EditSession &) { texture_->SetName(after_.c_str()); }

void RenameEdit::Undo(EditSession &) { texture_->SetName(before_.c_str()); }
