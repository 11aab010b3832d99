/*
 * Changes the image path of a texture's pigment or normal as an undoable step. The constructor
 * saves the old path and tries the new one on throwaway parts; Redo and Undo both go through
 * Store, which finds the part again each time and does nothing if it is gone.
 */
#include "edit/ImagePathEdit.h"

#include "model/Texture.h"

ImagePathEdit::ImagePathEdit(PartRef texture, Part part, const char *path)
    : Edit("Image file"), texture_(std::move(texture)), part_(part), after_(path != nullptr ? path : "")
{
    const PartAt at = texture_.Find();
    // before_ stays empty here, and accepted_ alone makes IsEmpty true.
    if (part == kPigment ? at.pigment == nullptr : at.normal == nullptr) {
        accepted_ = false;
        return;
    }
    before_ = part == kPigment ? at.pigment->imagePath : at.normal->imagePath;
    // Asked of a copy: the texture changes only when the step is done.
    Pigment probePigment;
    Normal probeNormal;
    accepted_ = path != nullptr && (part == kPigment ? probePigment.SetImagePath(path) : probeNormal.SetImagePath(path));
}

void ImagePathEdit::Store(const std::string &path) const
{
    const PartAt at = texture_.Find();
    if (part_ == kPigment && at.pigment != nullptr)
        at.pigment->SetImagePath(path.c_str());
    else if (part_ == kNormal && at.normal != nullptr)
        at.normal->SetImagePath(path.c_str());
}

void ImagePathEdit::Redo(EditSession &) { Store(after_); }

void ImagePathEdit::Undo(EditSession &) { Store(before_); }
