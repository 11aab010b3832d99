#pragma once
// The library in memory: its textures in the order of the library folder's
// listing, then the textures made since. Every texture has a place that
// does not change while it lives, so a texture taken out (a delete) and put
// back (its undo) comes back where it was, whatever came in meanwhile (the
// background read adds textures at their places in the listing).
//
// The list owns the textures in it; a texture taken out belongs to whoever
// took it. It also holds the library's groups, empty ones too; a texture is
// in the group its `group` names ("" is the top level).

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class Texture;

class TextureList {
public:
    using Place = uint64_t;

    TextureList() = default;
    ~TextureList();
    // Deletes every texture and empties the list, as its end does: the
    // document does it on a thread beside freeing its other parts.
    void DeleteAll();
    TextureList(const TextureList &) = delete;
    TextureList &operator=(const TextureList &) = delete;

    // In the order of their places.
    const std::vector<Texture *> &Textures() const { return textures_; }
    size_t Size() const { return textures_.size(); }
    bool Contains(const Texture *texture) const { return texture != nullptr && placeOf_.count(texture) != 0; }

    // The place of the listed file at `index` of the listing.
    static Place PlaceOfListedFile(size_t index) { return Place(index); }
    // A place after every place given before and after every listed file.
    Place NewPlace() { return nextPlace_++; }

    // Puts `texture` (not in the list) at `place`; a texture already there
    // keeps its place and the new one comes after it.
    void Insert(Texture *texture, Place place);
    // Takes `texture` out and returns its place; the caller owns it then.
    // False when it is not in the list.
    bool Take(Texture *texture, Place *place);

    // In byte order.
    const std::set<std::string> &Groups() const { return groups_; }
    bool HasGroup(const std::string &group) const { return groups_.count(group) != 0; }
    void AddGroup(const std::string &group) { groups_.insert(group); }
    void RemoveGroup(const std::string &group) { groups_.erase(group); }
    // The textures in `group`, in their order.
    std::vector<Texture *> TexturesIn(const std::string &group) const;

private:
    // Listed files take the places below; textures made in a run, these.
    static constexpr Place kFirstNewPlace = Place(1) << 40;

    std::vector<Texture *> textures_;
    std::vector<Place> places_;  // of textures_[i], ascending
    std::unordered_map<const Texture *, Place> placeOf_;
    Place nextPlace_ = kFirstNewPlace;
    std::set<std::string> groups_;
};
