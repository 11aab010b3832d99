#pragma once
// A change of the layers stacked over a texture: one added (a new layer, a
// copy of one), one deleted, one moved up or down the stack. While a layer
// is out of the stack this step owns it, so undoing a delete brings back
// the very layer, whole, at its place.

#include <cstddef>
#include <memory>

#include "edit/Edit.h"

class LayerEdit : public Edit {
public:
    // `layer` goes in at `index` (0 the lowest, over the texture itself).
    static std::unique_ptr<LayerEdit> Add(const char *name, Texture *texture, size_t index,
                                          std::unique_ptr<Texture> layer);
    // The layer at `index` goes ("Delete layer").
    static std::unique_ptr<LayerEdit> Delete(Texture *texture, size_t index);
    // The layer at `from` is put at `to`, the others keeping their order
    // ("Move layer").
    static std::unique_ptr<LayerEdit> Move(Texture *texture, size_t from, size_t to);
    ~LayerEdit() override;

    // A new layer as the layer list adds one: the plain colour of a new
    // texture, half transmitting, so that what is under it still shows.
    static std::unique_ptr<Texture> NewLayer();
    // A copy of `texture` as a layer: its parts, its transformations, no
    // layers of its own and no name.
    static std::unique_ptr<Texture> CopyAsLayer(const Texture &texture);

    Texture *Target() const override { return texture_; }
    // The layer added or moved where it is now; after a delete the one below
    // it (the texture itself when there is none); undone, the layer as it
    // was before.
    bool Where(bool undone, PartPath *path) const override;
    bool MovesParts() const override { return true; }
    void Redo(EditSession &session) override;
    void Undo(EditSession &session) override;
    // An index outside the stack, a move to where it is, a stack already
    // as high as an archive keeps (Texture::kMaxLayers): no step.
    bool IsEmpty() const override { return !valid_; }

private:
    enum Kind { kAdd, kDelete, kMove };
    LayerEdit(const char *name, Kind kind, Texture *texture, size_t index, size_t to);
    void Insert();
    void Take();
    void Shift(size_t from, size_t to);

    Kind kind_;
    Texture *texture_;
    size_t index_;
    size_t to_;
    std::unique_ptr<Texture> held_;  // the layer while it is out of the stack
    bool valid_ = false;
};
