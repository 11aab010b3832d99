#pragma once
// A named POV-Ray texture, the unit of the library: a pigment, a normal, a
// finish and the texture's own transformation. Its archive, flattened, is
// the whole content of a library file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/Message.h"
#include "model/EntryList.h"
#include "model/Finish.h"
#include "model/Normal.h"
#include "model/Lazy.h"
#include "model/Pigment.h"
#include "model/TransformList.h"
#include "model/VectorXYZ.h"

class Texture;

// What a texture holds beyond its parts and its own rotate, scale and
// translate.
struct TextureExtras {
    // Applied after rotate, scale and translate, in order.
    TransformList transforms;
    // The textures over this one, bottom to top, as POV-Ray stacks them:
    // whole textures without names, none with layers of its own.
    std::vector<std::unique_ptr<Texture>> layers;
    // The textures a patterned texture blends: a texture map (or average's
    // weighted one) or a list (checker, brick, ...). The texture's pigment
    // then describes the pattern (its kind or table pattern, values, items
    // and transformations); its colours, its normal and its finish are not
    // written. POV-Ray layers no patterned texture, so its layers are not
    // written either, nor is a patterned layer; an entry holds no layers.
    EntryList<Texture> textures;

    TextureExtras();
    ~TextureExtras();
    bool empty() const { return transforms.empty() && layers.empty() && textures.empty(); }
};

class Texture {
public:
    // A texture that the archive of a plain texture says all of; such an
    // archive is read by every version.
    static constexpr uint32_t kArchiveCode = 2;
    // A texture that uses more than that archive can say. Versions before
    // it refuse it ("holds no texture") and keep its file as it is, rather
    // than read part of it and save over it.
    static constexpr uint32_t kExtendedArchiveCode = 20;
    // The extended archive of the version before maps, warps and patterns
    // with bare values: still read, never written, because that version
    // reads it and would drop what it does not know of an archive written
    // now, then save over it.
    static constexpr uint32_t kFirstExtendedArchiveCode = 10;
    // Longest name kept, in bytes; longer names are cut there, at a UTF-8
    // character boundary.
    static constexpr size_t kMaxNameLength = 127;
    // Of a block in a list of entries (EntryList).
    static constexpr const char *kBlockKeyword = "texture";

    // Never null between construction and destruction.
    std::unique_ptr<Pigment> pigment;
    std::unique_ptr<Normal> normal;
    std::unique_ptr<Finish> finish;
    VectorXYZ rotate{VECTOR_TEXTURE_ROTATE, 0.0f, 0.0f, 0.0f};
    VectorXYZ scale{VECTOR_TEXTURE_SCALE, 1.0f, 1.0f, 1.0f};
    VectorXYZ translate{VECTOR_TEXTURE_TRANSLATE, 0.0f, 0.0f, 0.0f};
    // Ordered transformations and layers.
    Lazy<TextureExtras> extras;
    // Also the POV-Ray identifier and the base of the library file name.
    char name[kMaxNameLength + 1] = {};
    // The library group it is kept in ("" for the top level). Not part of
    // its archive: the library folder says it (a group is a sub-folder).
    std::string group;

    // What the entry was declared as where it came from, and is declared as
    // again in an exported include, so that the include can stand in for
    // that file. A pigment, normal or finish entry is still edited and
    // previewed as a whole texture; its declaration holds that part alone
    // (a pigment's and a normal's with the texture's transformation).
    enum Kind : int32_t { kTexture = 0, kPigment = 1, kNormal = 2, kFinish = 3 };
    Kind kind = kTexture;

    Texture();
    explicit Texture(const char *name);

    // Null changes nothing.
    void SetName(const char *name);

    // The rule of POV-Ray identifiers: a letter or underscore, then letters,
    // digits and underscores (ASCII only). No limit on the length.
    static bool IsIdentifier(const char *name);
    // A name a texture may have: an identifier that is not one of POV-Ray's
    // reserved words.
    static bool CheckTextureName(const char *name);
    // A name that passes CheckTextureName made from any text: invalid
    // characters become '_', a leading digit gets a '_' before it, a reserved
    // word gets one after it, an empty name becomes "Texture", and the result
    // is cut to the name capacity.
    static std::string ValidName(const std::string &name);
    // A letter, a digit or '_': what a name may hold (it may not start with
    // a digit).
    static bool IsNameCharacter(char c);

    // The "texture { ... }" block after `indent` TABs, then one for each layer.
    std::string Text(signed char indent) const;
    // What that block holds, one TAB further in: the body of a map entry.
    std::string EntryBody(signed char indent) const;
    // Whether the texture is written as a pattern of the textures it holds
    // (TextureExtras::textures) rather than of a pigment, a normal and a
    // finish.
    bool IsPatterned() const;
    // Levels of entries below this texture, its parts' and layers'
    // included (0 without any). No more than PartNesting::kMaxNesting can
    // be stored or imported.
    int Depth() const;

    // Calls `pigment` and `normal` for every pigment and normal the text of
    // the texture can hold: its own (a patterned texture's pigment is its
    // pattern), those of its entries and layers, their entries, and
    // pigment_pattern's pigments, parents before what they hold. `where`
    // says whose: "" for the texture's own, "layer's " or "map entry's ".
    void ForEachPart(const std::function<void(Pigment &, const char *where)> &pigment,
                     const std::function<void(Normal &, const char *where)> &normal);
    void ForEachPart(const std::function<void(const Pigment &, const char *where)> &pigment,
                     const std::function<void(const Normal &, const char *where)> &normal) const;

    // Comment lines for a scene that includes this texture's declaration:
    // one for each image file the text names that POV-Ray 3.7 cannot open
    // under its name (NeedsImageLink), saying why; "" when there is none.
    // The preview and the image export get past this with links; a user's
    // scene cannot.
    std::string SceneNotes() const;

    // "#declare <declaredName> =" and the texture (or the part that `kind`
    // names) at indent 1, as scenes include it. Where SceneNotes() has something to say it comes first,
    // and the declaration follows commented out, since POV-Ray would stop
    // the whole include at a file it cannot open.
    std::string Declaration(const std::string &declaredName) const;

    // Writes Declaration(name) and an empty line to `path`: "w" replaces the
    // file as a whole (kit::ReplaceFile; only a regular file is replaced),
    // "a" appends to it. 0 on success;
    // kit::kBadValue, writing nothing, when path or mode is null or the name
    // is no valid identifier; kit::kFileError when the file cannot be
    // opened or written.
    int ExportToTextFile(const char *path, const char *mode);

    // The archive of a plain texture (kArchiveCode) when it says all of this
    // one, the extended one otherwise.
    kit::Message Flatten() const;
    // Either archive. 0; -1 ("Not a Texture") when the message is not a texture; the lookup
    // status ("Could not find message 'pigment'") when it holds no pigment,
    // with only the name read; kit::kBadValue when entries are nested
    // deeper than PartNesting::kMaxNesting for a texture at `level` (the
    // texture is then not to be used).
    int32_t Unflatten(const kit::Message *message, int level = 0);

    // The most layers read from an archive; more are left out.
    static constexpr size_t kMaxLayers = 64;

private:
    // Whether the archive of a plain texture says all of this one.
    bool IsPlain() const;
    // What Declaration declares: Text(1), or the block of the part `kind` names.
    std::string DeclaredText() const;
};
