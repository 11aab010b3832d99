#pragma once
// The image file of a texture's image map or bump map. The part's own
// SetImagePath decides what it takes, so a path it refuses is no step.

#include <string>

#include "edit/Edit.h"
#include "edit/PartPath.h"

class ImagePathEdit : public Edit {
public:
    enum Part { kPigment, kNormal };

    ImagePathEdit(PartRef texture, Part part, const char *path);

    // Would the part take the path? (An edit it refuses changes nothing.)
    bool Accepted() const { return accepted_; }

    Texture *Target() const override { return texture_.texture; }
    bool Where(bool, PartPath *path) const override
    {
        *path = texture_.path;
        return true;
    }
    void Redo(EditSession &session) override;
    void Undo(EditSession &session) override;
    bool IsEmpty() const override { return !accepted_ || before_ == after_; }

private:
    void Store(const std::string &path) const;

    PartRef texture_;
    Part part_;
    std::string before_;
    std::string after_;
    bool accepted_;
};
