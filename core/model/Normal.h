#pragma once
// The surface perturbation of a texture: none, a bump map from an image, or
// a pattern with an amount. A value of 0.0 switches the whole normal off.

#include <cstdint>
#include <string>

#include "kit/Message.h"
#include "model/ImageFile.h"
#include "model/ItemList.h"
#include "model/Lazy.h"
#include "model/VectorXYZ.h"

// Stored in archives: the order is not alphabetical (marble before leopard,
// none between leopard and onion) and must stay as it is.
enum NormalType : int32_t {
    NORMAL_AGATE = 0,
    NORMAL_BUMP_MAP,
    NORMAL_BUMPS,
    NORMAL_CRACKLE,
    NORMAL_DENTS,
    NORMAL_GRANITE,
    NORMAL_MARBLE,
    NORMAL_LEOPARD,
    NORMAL_NONE,
    NORMAL_ONION,
    NORMAL_WOOD,
    NORMAL_WRINKLES,
    NORMAL_RIPPLES,
    NORMAL_WAVES,
    // A pattern of the language table that has no kind above: the one that
    // extras holds (PatternExtras::pattern).
    NORMAL_TABLE_PATTERN = 64,
};

constexpr int kNormalTypeCount = 14;

// POV-Ray keyword and menu name of each kind, indexed by the kind.
extern const char *const normalTypeStrings[kNormalTypeCount];
extern const char *const niceNormalTypeStrings[kNormalTypeCount];

class Normal {
public:
    static constexpr uint32_t kArchiveCode = 4;
    // Of a block in a list of entries (EntryList).
    static constexpr const char *kBlockKeyword = "normal";

    VectorXYZ rotate{VECTOR_TEXTURE_ROTATE, 0.0f, 0.0f, 0.0f};
    VectorXYZ scale{VECTOR_TEXTURE_SCALE, 1.0f, 1.0f, 1.0f};
    VectorXYZ translate{VECTOR_TEXTURE_TRANSLATE, 0.0f, 0.0f, 0.0f};
    // Ordered transformations and the language's items beyond the fields.
    Lazy<PatternExtras> extras;
    NormalType type = NORMAL_NONE;
    float value = 0.0f;
    float turbulence = 0.0f;
    float octaves = 6.0f;
    float omega = 0.5f;
    float lambda = 2.0f;
    float frequency = 1.0f;
    float phase = 0.0f;
    std::string imagePath;
    int32_t mode = 0;  // non-zero: the image is mapped once
    int32_t mapType = 0;
    int32_t interpolate = 0;  // 0 or less: none
    float bumpSize = 0.5f;  // POV-Ray's own, so what is shown is what renders

    Normal() = default;

    // As Pigment::SetImagePath.
    bool SetImagePath(const char *path);

    // The "normal { ... }" block after `indent` TABs; empty when the kind is
    // NORMAL_NONE or no kind at all, the value is 0.0 or no finite number, or
    // a bump map has no file.
    std::string Text(signed char indent) const;
    // What that block holds, one TAB further in: the body of a map entry.
    // A normal that writes no block is flat there: bumps of 0.
    std::string EntryBody(signed char indent) const;
    // Levels of entries below this normal (0 without any).
    int Depth() const { return extras.Get().parts.Depth(); }

    // The POV-Ray keyword of the pattern, as Pigment::PatternKeyword (null
    // for none too).
    const char *PatternKeyword() const;

    kit::Message Flatten() const;
    // As Finish::Unflatten: an older archive's bump size 1.0 rendered as
    // POV-Ray's 0.5 and reads as 0.5.
    // kit::kBadValue when its entries are nested too deep for a normal at
    // `level` (PartNesting).
    int32_t Unflatten(const kit::Message *message, int level = 0);

private:
    // Whether Text writes a block.
    bool Written() const;
    // PatternKeyword, or the table's keyword of a pattern of parts
    // (PatternExtras::PartsKeyword).
    const char *WrittenKeyword() const;
    // The lines of a pattern of normals, of pigment_pattern or with a
    // slope map, as Pigment::PatternBody.
    std::string PatternBody(signed char indent) const;

};
