/*
 * Keeps the textures sorted by place in two parallel vectors, with a map from texture to place for
 * lookup by pointer. Insert and Take change all three together, so an index means the same texture
 * in both vectors.
 */
#include "edit/TextureList.h"

#include <algorithm>

#include "model/Texture.h"

TextureList::~TextureList() { DeleteAll(); }

void TextureList::DeleteAll()
{
    for (Texture *texture : textures_)
        delete texture;
    textures_ = {};
    places_ = {};
    placeOf_ = {};
}

void TextureList::Insert(Texture *texture, Place place)
{
    if (texture == nullptr || Contains(texture))
        return;
    // upper_bound lands after equal places: 5 put into 3, 5, 8 goes to index 2.
    const size_t index = size_t(std::upper_bound(places_.begin(), places_.end(), place) - places_.begin());
    textures_.insert(textures_.begin() + std::ptrdiff_t(index), texture);
    places_.insert(places_.begin() + std::ptrdiff_t(index), place);
    placeOf_.emplace(texture, place);
}

bool TextureList::Take(Texture *texture, Place *place)
{
    auto found = placeOf_.find(texture);
    if (found == placeOf_.end())
        return false;
    *place = found->second;
    placeOf_.erase(found);
    // Several textures may share a place; the one sought is among them.
    auto first = std::lower_bound(places_.begin(), places_.end(), *place);
    size_t index = size_t(first - places_.begin());
    // Ends because the map and the vectors agree: in places 3, 5, 5 the search for 5 starts at
    // index 1.
    while (textures_[index] != texture)
        ++index;
    textures_.erase(textures_.begin() + std::ptrdiff_t(index));
    places_.erase(places_.begin() + std::ptrdiff_t(index));
    return true;
}

std::vector<Texture *> TextureList::TexturesIn(const std::string &group) const
{
    std::vector<Texture *> in;
    for (Texture *texture : textures_)
        if (texture->group == group)
            in.push_back(texture);
    return in;
}
