#pragma once
// A texture made anew from POV-Ray text (the text panel): every part of it,
// and its name when the text declares another. The texture object stays the
// one the library holds; what it held before is kept whole in the step.
// Replacements of the same non-zero stroke (one run of typing in the
// panel, applied at each pause) merge into one step.

#include <cstdint>
#include <memory>

#include "edit/Edit.h"

class ReplaceTextureEdit : public Edit {
public:
    // `texture` takes what `replacement` holds, its name included.
    ReplaceTextureEdit(Texture *texture, std::unique_ptr<Texture> replacement, uint32_t stroke = 0);
    ~ReplaceTextureEdit() override;

    Texture *Target() const override { return texture_; }
    uint32_t Changes() const override;
    void Redo(EditSession &session) override;
    void Undo(EditSession &session) override;
    bool Absorb(const Edit &later) override;
    // The same text under the same name changes nothing POV-Ray would see.
    bool IsEmpty() const override;

private:
    Texture *texture_;
    std::unique_ptr<Texture> other_;  // what the texture does not hold now
    uint32_t stroke_;
};
