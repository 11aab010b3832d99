#pragma once
// The color part of a texture: one of 24 kinds, with the parameters of every
// kind held side by side so that switching kinds keeps the others' values.

#include <cstdint>
#include <memory>
#include <string>

#include "kit/Message.h"
#include "model/Color.h"
#include "model/ColorMap.h"
#include "model/ImageFile.h"
#include "model/ItemList.h"
#include "model/Lazy.h"
#include "model/VectorXYZ.h"

enum PigmentType : int32_t {
    PIGMENT_COLOR = 0,
    PIGMENT_IMAGE_MAP,
    PIGMENT_AGATE,
    PIGMENT_BOZO,
    PIGMENT_CHECKER,
    PIGMENT_CRACKLE,
    PIGMENT_CYLINDRICAL,
    PIGMENT_DENTS,
    PIGMENT_GRANITE,
    PIGMENT_GRADIENT,
    PIGMENT_HEXAGON,
    PIGMENT_LEOPARD,
    PIGMENT_MANDEL,
    PIGMENT_MARBLE,
    PIGMENT_ONION,
    PIGMENT_QUILTED,
    PIGMENT_SPHERICAL,
    PIGMENT_SPIRAL1,
    PIGMENT_SPIRAL2,
    PIGMENT_WOOD,
    PIGMENT_WRINKLES,
    PIGMENT_RIPPLES,
    PIGMENT_WAVES,
    PIGMENT_RADIAL,
    // A pattern of the language table that has no kind above: the one that
    // extras holds (PatternExtras::pattern).
    PIGMENT_TABLE_PATTERN = 64,
};

constexpr int kPigmentTypeCount = 24;

// POV-Ray keyword and menu name of each kind, indexed by the kind.
extern const char *const pigmentTypeStrings[kPigmentTypeCount];
extern const char *const nicePigmentTypeStrings[kPigmentTypeCount];

class Pigment {
public:
    static constexpr uint32_t kArchiveCode = 3;
    // Of a block in a list of entries (EntryList).
    static constexpr const char *kBlockKeyword = "pigment";

    PigmentType type = PIGMENT_COLOR;
    Color color1;  // plain color; first color of checker and hexagon
    Color color2;
    Color color3;
    std::unique_ptr<ColorMap> colorMap;  // never null
    float turbulence = 0.0f;
    float octaves = 6.0f;
    float omega = 0.5f;
    float lambda = 2.0f;
    float frequency = 1.0f;
    float phase = 0.0f;
    char direction = 'x';  // axis of the gradient: 'x', 'y' or 'z'
    // Whether checker and hexagon are written with their frequency and
    // phase. Archives written before they were hold no such field and
    // read as false, so that a value left over from another kind, which
    // they never rendered, still does not render.
    bool blockPatternValues = true;
    std::string imagePath;
    int32_t mode = 0;  // non-zero: the image is mapped once
    int32_t mapType = 0;
    int32_t interpolate = 0;  // 0 or less: none
    float mapFilter = 0.0f;
    float mapTransmit = 0.0f;
    // The most iterations the editor offers.
    static constexpr int32_t kMaxMandelIterations = 256;
    // The most ever written. POV-Ray takes up to 2^32-1, but a swatch of a
    // million already takes seconds and one of 2^31-1 never ends.
    static constexpr int32_t kMaxWrittenMandelIterations = 1000000;
    int32_t mandelIterations = 25;
    int32_t numberOfArms = 4;
    float control0 = 1.0f;
    float control1 = 1.0f;
    VectorXYZ rotate{VECTOR_TEXTURE_ROTATE, 0.0f, 0.0f, 0.0f};
    VectorXYZ scale{VECTOR_TEXTURE_SCALE, 1.0f, 1.0f, 1.0f};
    VectorXYZ translate{VECTOR_TEXTURE_TRANSLATE, 0.0f, 0.0f, 0.0f};
    // Ordered transformations and the language's items beyond the fields.
    Lazy<PatternExtras> extras;

    Pigment();

    // Takes the path unless it is null, longer than ImageFile::kMaxPathLength
    // bytes or cannot be given to POV-Ray (ImageFile::Store); returns
    // whether it was taken.
    bool SetImagePath(const char *path);
    // Takes a copy of `map`; null changes nothing. The caller keeps `map`.
    void SetColorMap(const ColorMap *map);

    // The POV-Ray keyword of the pattern: of the kind, or of the table's
    // pattern extras hold; null for a kind with none or a table pattern the
    // table does not know.
    const char *PatternKeyword() const;

    // The "pigment { ... }" block after `indent` TABs.
    std::string Text(signed char indent) const;
    // What that block holds, its lines one TAB further in: the body of a
    // map entry.
    std::string EntryBody(signed char indent) const;

    // The keyword of the pattern when it blends parts (pigments here, the
    // textures of a texture whose pattern this pigment describes): a kind
    // with a pattern, or a table pattern that PatternExtras::PartsKeyword
    // knows; null otherwise.
    const char *PartsKeyword(PovLanguage::Use use) const;
    // Whether that pattern takes its parts as a list after its keyword
    // (checker, brick, ...) rather than a map.
    bool TakesList(PovLanguage::Use use) const;
    // How many parts a list of that pattern takes (0 for a map).
    size_t ListLength(PovLanguage::Use use) const;
    // The lines of the pattern blending `parts` (a map block or a list, at
    // indent + 1), with its modifiers, items and transformations, one TAB
    // further in than `indent`; "" when PartsKeyword(use) is null.
    std::string PatternBody(signed char indent, PovLanguage::Use use, const std::string &parts) const;
    // Levels of entries below this pigment (0 without any).
    int Depth() const { return extras.Get().parts.Depth(); }

    kit::Message Flatten() const;
    // 0; -1 when the message is not a pigment; the lookup status when
    // "color1" cannot be read (then only `type` has been read);
    // kit::kBadValue when its entries are nested too deep for a pigment at
    // `level` (PartNesting).
    int32_t Unflatten(const kit::Message *message, int level = 0);

private:
    // What follows the keyword on its line: a gradient's axis, the
    // iterations of mandel, quilted's controls, the arms of a spiral.
    std::string PatternLineValues() const;
    // The pigment's own entries as its pattern takes them.
    std::string PartsText(signed char indent) const;
    void AppendColorMapBlock(std::string *out, const std::string &prefix, int level) const;
    void AppendImageMap(std::string *out, const std::string &prefix) const;
    // Frequency and phase, without the turbulence values that go with a
    // turbulence these kinds do not write.
    void AppendBlockPatternValues(std::string *out, const std::string &prefix) const;

};
