#pragma once
// Where a part lies inside a library texture: the steps from the texture
// down to it. Empty is the texture itself; "layer 2" is the third texture
// stacked over it; "layer 2, pigment entry 1" the second pigment of that
// layer's pigment map (or list). A step into an entry ends at whatever the
// entry is (a texture, a pigment or a normal), so what a path finds is a
// PartAt, which says which of the three it is.
//
// Edits keep the library texture and a path rather than a pointer to the
// part: the library texture is what the document saves and what observers
// are told of, and a path still names the right part after the step is
// undone and redone (the part may be a copy made again by then).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Normal;
class Pigment;
class Texture;

// A part a path found. `texture` is set for a path that ends at a texture,
// with `pigment` and `normal` its own; a path ending at a pigment or a
// normal sets that one alone. All null when the texture holds no such part.
struct PartAt {
    Texture *texture = nullptr;
    Pigment *pigment = nullptr;
    Normal *normal = nullptr;
    bool Found() const { return texture != nullptr || pigment != nullptr || normal != nullptr; }
};

class PartPath {
public:
    // Each step goes from the part the path is at so far. A texture's own
    // pigment and normal are where the pigment and normal steps start from.
    enum class Kind : uint8_t {
        kLayer,  // a texture stacked over the one before (Texture's extras' layers)
        kTextureEntry,  // an entry of a texture's texture map or list (TextureExtras::textures)
        kPigmentEntry,  // an entry of the pigment's map or list (PatternParts::pigments)
        kNormalEntry,   // an entry of the normal's map or list (PatternParts::normals)
        kPatternPigment,        // the pigment's pigment_pattern pigment (PatternParts::source)
        kNormalPatternPigment,  // the normal's pigment_pattern pigment
    };
    struct Step {
        Kind kind;
        uint32_t index;
        bool operator==(const Step &other) const { return kind == other.kind && index == other.index; }
    };

    PartPath() = default;
    // The path of layer `index` of the texture itself.
    static PartPath Layer(size_t index);
    // This path one step further: to entry `index` (a layer, an entry; the
    // index is unused for a pattern pigment).
    PartPath Then(Kind kind, size_t index = 0) const;

    bool empty() const { return steps_.empty(); }
    const std::vector<Step> &Steps() const { return steps_; }
    // The layer the path goes through, or -1 when it goes through none.
    int32_t LayerIndex() const;
    // The first `count` steps: the path of a part on the way to this one.
    PartPath Prefix(size_t count) const;

    // What the path names in `texture`; nothing found when a step is not
    // there (a layer deleted since).
    PartAt Find(Texture &texture) const;
    // The texture the path ends at, or null (none there, or the path ends
    // at a pigment or a normal).
    Texture *FindTexture(Texture &texture) const { return Find(texture).texture; }

    // How the breadcrumb names each step in `texture` ("Layer 3", "Pigment
    // map 2", "Checker pigment 1": counted from 1).
    std::vector<std::string> Names(const Texture &texture) const;

    bool operator==(const PartPath &other) const { return steps_ == other.steps_; }
    bool operator!=(const PartPath &other) const { return !(*this == other); }

private:
    std::vector<Step> steps_;
};

// A part of a library texture as an edit names it: the texture in the
// library, and the path to the part. A texture alone is its own part.
struct PartRef {
    Texture *texture = nullptr;
    PartPath path;

    PartRef() = default;
    // The texture itself: how edits of a texture's own fields are made.
    PartRef(Texture *library) : texture(library) {}  // NOLINT(google-explicit-constructor)
    PartRef(Texture *library, PartPath part) : texture(library), path(std::move(part)) {}

    PartAt Find() const { return texture != nullptr ? path.Find(*texture) : PartAt(); }
    bool operator==(const PartRef &other) const { return texture == other.texture && path == other.path; }
};
