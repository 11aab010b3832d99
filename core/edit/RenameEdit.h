/*
 * Switches a texture between its old name and the new one as a Texture keeps it; a rename to the
 * name already held counts as empty.
 */
#pragma once
// A texture's new name.

#include <string>

#include "edit/Edit.h"

class RenameEdit : public Edit {
public:
    RenameEdit(Texture *texture, const char *name);

    Texture *Target() const override { return texture_; }
    uint32_t Changes() const override { return kName; }
    void Redo(EditSession &session) override;
    void Undo(EditSession &session) override;
    bool IsEmpty() const override { return before_ == after_; }

private:
    Texture *texture_;
    std::string before_;
    std::string after_;
};
