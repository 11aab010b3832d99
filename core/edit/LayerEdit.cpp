/*
 * Adds, deletes or moves a layer in a texture's stack. The three factories check their indices
 * against the stack as it stands and keep the answer in valid_; when it is false, Redo and Undo do
 * nothing. Both are built from Insert, Take and Shift, with held_ carrying the layer between the
 * stack and the step. The stored indices fit only while steps are undone and redone in order.
 */
#include "edit/LayerEdit.h"

#include <utility>

#include "model/Texture.h"

LayerEdit::LayerEdit(const char *name, Kind kind, Texture *texture, size_t index, size_t to)
    : Edit(name), kind_(kind), texture_(texture), index_(index), to_(to)
{
}

LayerEdit::~LayerEdit() = default;

std::unique_ptr<LayerEdit> LayerEdit::Add(const char *name, Texture *texture, size_t index,
                                          std::unique_ptr<Texture> layer)
{
    std::unique_ptr<LayerEdit> edit(new LayerEdit(name, kAdd, texture, index, index));
    const size_t count = texture->extras.Get().layers.size();
    // An index equal to the count is allowed, as it puts the layer on top: with 3 layers, 0 to 3
    // are valid here but only 0 to 2 in Delete.
    edit->valid_ = layer != nullptr && index <= count && count < Texture::kMaxLayers;
    edit->held_ = std::move(layer);
    return edit;
}

std::unique_ptr<LayerEdit> LayerEdit::Delete(Texture *texture, size_t index)
{
    std::unique_ptr<LayerEdit> edit(new LayerEdit("Delete layer", kDelete, texture, index, index));
    edit->valid_ = index < texture->extras.Get().layers.size();
    return edit;
}

std::unique_ptr<LayerEdit> LayerEdit::Move(Texture *texture, size_t from, size_t to)
{
    std::unique_ptr<LayerEdit> edit(new LayerEdit("Move layer", kMove, texture, from, to));
    const size_t count = texture->extras.Get().layers.size();
    edit->valid_ = from < count && to < count && from != to;
    return edit;
}

std::unique_ptr<Texture> LayerEdit::NewLayer()
{
    auto layer = std::make_unique<Texture>();
    layer->pigment->color1.transmit = 0.5f;
    return layer;
}

std::unique_ptr<Texture> LayerEdit::CopyAsLayer(const Texture &texture)
{
    // The archive is the whole texture, as the library file holds it.
    const kit::Message archive = texture.Flatten();
    auto copy = std::make_unique<Texture>();
    // Unflatten reports success as 0; on failure the caller gets null, which Add turns into an
    // invalid step.
    if (copy->Unflatten(&archive) != 0)
        return nullptr;
    copy->SetName("");
    copy->kind = Texture::kTexture;
    if (!copy->extras.Get().layers.empty())
        copy->extras.Edit().layers.clear();
    return copy;
}

bool LayerEdit::Where(bool undone, PartPath *path) const
{
    size_t at = index_;
    if (kind_ == kMove && !undone)
        at = to_;
    const bool gone = (kind_ == kAdd && undone) || (kind_ == kDelete && !undone);
    // The layer is out of the stack, so its own index would name a neighbour or nothing. After
    // deleting layer 2 the path is layer 1; after deleting layer 0 it is empty.
    if (gone) {
        // The one below it; the texture itself under the lowest.
        if (at == 0) {
            *path = PartPath();
            return true;
        }
        --at;
    }
    *path = PartPath::Layer(at);
    return true;
}

void LayerEdit::Insert()
{
    auto &layers = texture_->extras.Edit().layers;
    layers.insert(layers.begin() + std::ptrdiff_t(index_), std::move(held_));
}

void LayerEdit::Take()
{
    auto &layers = texture_->extras.Edit().layers;
    // The move leaves a null slot behind, which the erase then removes.
    held_ = std::move(layers[index_]);
    layers.erase(layers.begin() + std::ptrdiff_t(index_));
}

void LayerEdit::Shift(size_t from, size_t to)
{
    auto &layers = texture_->extras.Edit().layers;
    std::unique_ptr<Texture> moved = std::move(layers[from]);
    // `to` is the final place, counted after the removal, so it needs no correction when `from` is
    // lower. Moving 0 to 2 in A B C leaves B C, then gives B C A; Undo's Shift(2, 0) restores A B
    // C.
    layers.erase(layers.begin() + std::ptrdiff_t(from));
    layers.insert(layers.begin() + std::ptrdiff_t(to), std::move(moved));
}

void LayerEdit::Redo(EditSession &)
{
    if (!valid_)
        return;
    if (kind_ == kAdd)
        Insert();
    else if (kind_ == kDelete)
        Take();
    else
        Shift(index_, to_);
}

void LayerEdit::Undo(EditSession &)
{
    if (!valid_)
        return;
    if (kind_ == kAdd)
        Take();
    else if (kind_ == kDelete)
        Insert();
    else
        Shift(to_, index_);
}
