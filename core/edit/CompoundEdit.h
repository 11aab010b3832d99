#pragma once
// Several edits done and undone as one step: "Defaults" sets every slider
// of a panel, a locked transform sets X, Y and Z together, "Import" adds
// many textures to the library.

#include <memory>
#include <vector>

#include "edit/Edit.h"

class CompoundEdit : public Edit {
public:
    explicit CompoundEdit(const char *name) : Edit(name) {}

    // Parts that change nothing are left out.
    void Add(std::unique_ptr<Edit> part);
    bool HasParts() const { return !parts_.empty(); }

    Texture *Target() const override;
    uint32_t Changes() const override;
    void Textures(std::vector<Texture *> *textures) const override;
    // The first part's.
    bool Where(bool undone, PartPath *path) const override;
    void Redo(EditSession &session) override;
    void Undo(EditSession &session) override;
    bool IsEmpty() const override;

private:
    std::vector<std::unique_ptr<Edit>> parts_;
};
