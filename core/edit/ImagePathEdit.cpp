/*
 * Switches the image path of one part of a texture between two stored strings, after a trial on
 * throwaway parts has settled whether the new path is taken.
 */
#include "edit/ImagePathEdit.h"

#include "model/Texture.h"

ImagePathEdit::ImagePathEdit(Texture *texture, Part part, const char *path)
    : Edit("Image file"), texture_(texture), part_(part),
      before_(part == kPigment ? texture->pigment->imagePath : texture->normal->imagePath),
      after_(path != nullptr ? path : "")
{
    // Asked of a copy: the texture changes only when the step is done.
    Pigment probePigment;
    Normal probeNormal;
    // A null path is refused before either probe sees it; IsEmpty then makes EditSession::Apply
    // drop the step.
    accepted_ = path != nullptr && (part == kPigment ? probePigment.SetImagePath(path) : probeNormal.SetImagePath(path));
}

void ImagePathEdit::Store(const std::string &path) const
{
    if (part_ == kPigment)
        texture_->pigment->SetImagePath(path.c_str());
    else
        texture_->normal->SetImagePath(path.c_str());
}

void ImagePathEdit::Redo(EditSession &) { Store(after_); }

void ImagePathEdit::Undo(EditSession &) { Store(before_); }
