#pragma once
// The texture language of POV-Ray 3.7 as data: every pattern a pigment, a
// normal or a texture can use, the items each pattern takes, the pattern
// modifiers, warps, and the items of a finish, a normal and an image map,
// each with the range POV-Ray takes, a range comfortable for a slider and
// POV-Ray's value when it is left out. Words that render identically are
// aliases of one entry, never entries of their own.
//
// What writes POV-Ray text, reads it or shows it takes keywords, ranges and
// defaults from here, so that a pattern or an item is described once.

#include <cstddef>
#include <cstdint>
#include <string_view>

class PovLanguage {
public:
    // How an item's value is written after its keyword.
    enum class Value : uint8_t {
        kFloat,
        kInteger,
        kVector,    // <x, y, z>; a float is taken as <f, f, f>
        kVector2,   // <u, v>
        kColor,     // rgb/rgbf/rgbt/rgbft; a float is taken as a gray
        kFlag,      // the keyword alone
        kTypeAndFactor,  // an integer, a comma and a float (exterior 1, 1)
        // reflection { <min>, <max> fresnel falloff exponent metallic }: the
        // least and the most reflection (rgb), then the items of
        // ReflectionItems that follow them
        kReflection,
        kKeyword,   // one of a set of words (a wave form, a warp's kind)
        kBlock,     // "keyword { ... }" of items of its own
    };

    // An item whose value, left out, depends on something else (an image's
    // gamma is the file's own).
    static constexpr double kNoDefault = -1e300;

    // One item: "keyword value". A keyword of "" is a value written bare,
    // in its place (gradient's direction, mandel's iterations).
    //
    // A pattern's values that stand right after its keyword, in the table's
    // order and always written (julia's complex number and iterations,
    // magnet's "mandel N"), have a `name`: the key they are kept under in
    // an item list and the word of their label. Their `byDefault` is what a
    // new part starts from, since POV-Ray has none; one of a keyword and
    // kNoDefault is left out until it is set, and so are the values written
    // bare after it, which belong to it.
    struct Item {
        const char *keyword;
        Value type;
        double low, high;              // what POV-Ray takes; -inf/inf where it is unbounded
        double sliderLow, sliderHigh;  // where a slider is comfortable
        // POV-Ray's value when the item is left out: the first for a number,
        // a colour's gray or a flag (1: present), three for a vector.
        double byDefault[3];
        const char *name = nullptr;
        // A vector POV-Ray refuses at zero length (slope's direction).
        bool nonZero = false;
        // The key of the item this one pairs with: POV-Ray ignores the two,
        // with a warning, when they are equal (slope's low and high).
        const char *unlike = nullptr;

        bool Leading() const { return name != nullptr; }
        // What an item list keeps it under: its name, else its keyword.
        std::string_view Key() const { return name != nullptr ? name : keyword; }
    };

    struct Items {
        const Item *first = nullptr;
        size_t count = 0;
        const Item *begin() const { return first; }
        const Item *end() const { return first + count; }
        // The item of that keyword, or null.
        const Item *Find(std::string_view keyword) const;
        // The item kept under that key (Item::Key), or null.
        const Item *FindKey(std::string_view key) const;
    };

    // Where a pattern can stand.
    enum Use : uint8_t { kPigment = 1, kNormal = 2, kTexture = 4 };

    // What a pattern blends between.
    enum class Entries : uint8_t {
        kMap,    // a colour, pigment, normal or texture map (and a slope map as a normal)
        kList,   // a fixed number of colours, pigments, normals or textures in a row
        kImage,  // an image file (image_map, bump_map, image_pattern)
        kNone,   // nothing: a plain colour
        kOwn,    // patterns that are a list of their own (average: weighted entries)
    };

    struct Pattern {
        const char *keyword;
        const char *menuName;
        uint8_t uses;        // Use flags
        Entries entries;
        uint8_t listLength;  // kList: how many entries (checker 2, hexagon 3, ...)
        Items items;         // the pattern's own items, after its list when it has one
        bool triangleWave;   // the wave form is triangle_wave, not ramp_wave, when none is given
        // Its leading values stand in a block of their own:
        // slope { <0, 1, 0>, 0, 0.5 }.
        bool braced = false;
    };

    // Every pattern of 3.7, in menu order.
    static const Pattern *Patterns(size_t *count);
    // The pattern a keyword names, an alias included (spotted is bozo); null
    // when there is none or it cannot stand where `use` says.
    static const Pattern *FindPattern(std::string_view keyword, Use use);
    // The pattern of that keyword when a pigment or a normal (`use`) can
    // hold it by its table entry alone: it blends a map (or, as a normal,
    // nothing: facets) and needs no pigment or image inside it; null
    // otherwise.
    static const Pattern *FindKeyedPattern(std::string_view keyword, Use use);

    // The modifiers every pattern takes (turbulence, octaves, omega, lambda,
    // frequency, phase, the wave forms, noise_generator).
    static Items PatternModifiers();
    // The items after a map that say how a pattern's value is used.
    static Items WaveForms();
    // Warps: each a block of its own items (FindWarp).
    static const Pattern *Warps(size_t *count);
    static const Pattern *FindWarp(std::string_view keyword);
    // The items of finish { }, normal { } and an image or bump map.
    static Items FinishItems();
    static Items NormalItems();
    static Items ImageItems();
    static Items ReflectionItems();
    static Items IridItems();
    // The items inside a block item of a finish that the model keeps as
    // numbers (irid: IridItems); none for any other (subsurface).
    static Items BlockItems(std::string_view keyword);

    // The word POV-Ray also reads for `keyword` with the same meaning
    // ("colour" for "color"), the keyword itself when it has none.
    static std::string_view Canonical(std::string_view keyword);
};
