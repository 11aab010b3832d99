#include "edit/ReplaceTextureEdit.h"

#include <cstring>
#include <utility>

#include "model/Texture.h"

ReplaceTextureEdit::ReplaceTextureEdit(Texture *texture, std::unique_ptr<Texture> replacement, uint32_t stroke)
    : Edit("Texture text"), texture_(texture), other_(std::move(replacement)), stroke_(stroke)
{
}

ReplaceTextureEdit::~ReplaceTextureEdit() = default;

uint32_t ReplaceTextureEdit::Changes() const
{
    return kContent | (std::strcmp(texture_->name, other_->name) != 0 ? uint32_t(kName) : 0u);
}

// Swapping the whole objects' contents keeps every part, whatever the model
// holds beyond what the editors show.
void ReplaceTextureEdit::Redo(EditSession &) { std::swap(*texture_, *other_); }

void ReplaceTextureEdit::Undo(EditSession &) { std::swap(*texture_, *other_); }

bool ReplaceTextureEdit::IsEmpty() const
{
    // The kind an entry is exported as is no part of its text.
    return std::strcmp(texture_->name, other_->name) == 0 && texture_->kind == other_->kind &&
           texture_->Text(0) == other_->Text(0);
}

bool ReplaceTextureEdit::Absorb(const Edit &later)
{
    // The later step is done already: the texture holds its result, and
    // this step keeps what came before both.
    const auto *next = dynamic_cast<const ReplaceTextureEdit *>(&later);
    return next != nullptr && stroke_ != 0 && next->stroke_ == stroke_ && next->texture_ == texture_;
}
