#pragma once
// A texture coming into the library ("New texture") or leaving it ("Delete
// texture"). While the texture is out of the library this step owns it, so
// undoing a delete brings back the very object, whole, at its old place in
// the library (its TextureList place, which textures read meanwhile do not
// move); the library on disk writes it again at the next save.

#include <memory>

#include "edit/Edit.h"
#include "edit/TextureList.h"

class LibraryEdit : public Edit {
public:
    enum Kind { kAdd, kRemove };

    // kAdd takes `texture` (not yet in the library); kRemove takes the
    // library's texture when done.
    LibraryEdit(const char *name, Kind kind, Texture *texture);
    ~LibraryEdit() override;

    Texture *Target() const override { return texture_; }
    // Asked after the step was done or undone: whether the texture is now
    // out of the library or back in it.
    uint32_t Changes() const override { return held_ ? kRemoved : kAdded; }
    void Redo(EditSession &session) override;
    void Undo(EditSession &session) override;

private:
    void Insert(EditSession &session);
    void Take(EditSession &session);

    Kind kind_;
    Texture *texture_;
    std::unique_ptr<Texture> held_;  // the texture while it is out of the library
    TextureList::Place place_ = 0;
    bool placed_ = false;
};
