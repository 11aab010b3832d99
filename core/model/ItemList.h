#pragma once
// Items of POV-Ray's texture language (model/PovLanguage) that a part holds
// beyond its own fields: a colored ambient, a turbulence that differs by
// axis, a wave form, agate_turb... Each is written after the part's own
// lines, in the order held, formatted as the language describes it; a part
// whose item has the keyword of one of its own lines leaves that line out,
// so POV-Ray reads the value once.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/Message.h"
#include "model/Lazy.h"
#include "model/PatternParts.h"
#include "model/PovLanguage.h"
#include "model/TransformList.h"

class ItemList {
public:
    static constexpr uint32_t kArchiveCode = 13;
    static constexpr uint32_t kItemArchiveCode = 14;

    struct Item {
        std::string keyword;
        // A number in the first, a vector in three, a colour in five (red,
        // green, blue, filter, transmit), a reflection in ten (the least and
        // the most rgb, fresnel, falloff, exponent, metallic); none for a flag.
        std::array<float, 10> values{};
        uint8_t count = 0;
    };

    // Where the keywords come from: every item must be one of these.
    enum class Part : uint8_t { kPattern, kFinish };

    explicit ItemList(Part part) : part_(part) {}

    std::vector<Item> items;

    bool empty() const { return items.empty(); }
    bool Has(const std::string &keyword) const;
    // The first item of that keyword, or null.
    const Item *Find(const std::string &keyword) const;
    // The item of that keyword holds `count` values from now on, in the
    // place of the first one there was (every other one goes), or at the
    // end; false (nothing changed) as for Add.
    bool Set(const std::string &keyword, const float *values, uint8_t count);
    // Every item of that keyword goes.
    void Remove(const std::string &keyword);
    // The same items in the same order, values bit for bit: what undo
    // must bring back.
    bool operator==(const ItemList &other) const;
    bool operator!=(const ItemList &other) const { return !(*this == other); }
    // The language's description of `keyword` in this part, for a pattern
    // of that keyword ("" for a finish), or null when it has no such item.
    const PovLanguage::Item *Describe(const std::string &keyword, const std::string &pattern) const;
    // Whether the language describes `item` for a pattern of that keyword
    // ("" for a finish) but POV-Ray does not take its values (outside the
    // range, not finite): such an item is never written.
    bool OutOfRange(const Item &item, const std::string &pattern) const;
    // Adds an item when `count` values fit the type of such an item of
    // some pattern of the part; false (nothing added) otherwise.
    bool Add(const std::string &keyword, const float *values, uint8_t count);

    // One line per item after `indent` TABs, for a pattern of that keyword
    // ("" for a finish). An item the pattern has no such item for, or with
    // a value POV-Ray could not read (NaN, an infinity) or does not take
    // (outside the language's range for it), is left out.
    // Values that lead (PovLanguage::Item::Leading) are not among them.
    // A normal's own items (accuracy, no_bump_scale) are written only for a
    // normal (`normal`); an image's (MapText) never.
    std::string Text(signed char indent, const std::string &pattern, bool normal = false) const;
    // The image's items of an image or bump map (`bumpMap`), each with the
    // blank before it, to follow the file's name: " gamma 2.2 premultiplied on".
    std::string MapText(bool bumpMap) const;
    // The values the pattern of that keyword writes right after its keyword,
    // each the list's, or the table's start value where the list has none
    // POV-Ray takes: " <1, 1, 0>", " <0.353, 0.288>, 30", " 1 mandel 30";
    // "" for a pattern without any.
    std::string LeadingText(const std::string &pattern) const;

    kit::Message Flatten() const;
    // Adds the archived items after those held; an item whose keyword is
    // not one of the part's is dropped: the keyword becomes scene code.
    int32_t Unflatten(const kit::Message *message);

private:
    // The items of a normal or an image the part keeps in its list rather
    // than in a field of its own, or null.
    static const PovLanguage::Item *OwnItemOfPart(const std::string &keyword);
    static bool IsMapItem(const std::string &keyword);

    Part part_;
};

// The items of a pigment or a normal, and of a finish.
class PatternItems : public ItemList {
public:
    PatternItems() : ItemList(Part::kPattern) {}
};
class FinishItems : public ItemList {
public:
    FinishItems() : ItemList(Part::kFinish) {}
};

// What a pigment or a normal holds beyond its fields.
struct PatternExtras {
    // The pattern of the language table the part is, when its kind is the
    // table's (PIGMENT_TABLE_PATTERN, NORMAL_TABLE_PATTERN): a keyword that
    // PovLanguage::FindKeyedPattern knows, or nothing is written for it. Its
    // leading values (julia's complex number, ...) are in `items`.
    std::string pattern;
    // Applied after rotate, scale and translate, in order.
    TransformList transforms;
    // The language's items (a turbulence that differs by axis, a wave
    // form, ...), written after the fields.
    PatternItems items;
    // Maps and lists of parts, pigment_pattern's pigment, a slope map.
    PatternParts parts;
    bool empty() const { return pattern.empty() && transforms.empty() && items.empty() && parts.empty(); }
    // The table's keyword of `pattern` for a part of that use, or null when
    // the table holds no such pattern a part can hold by its keyword.
    const char *TableKeyword(PovLanguage::Use use) const
    {
        const PovLanguage::Pattern *found = PovLanguage::FindKeyedPattern(pattern, use);
        return found != nullptr ? found->keyword : nullptr;
    }
    // The table's keyword of `pattern` for a part of that use that blends
    // parts (`hasParts`: a list, a map or average's weighted map of them):
    // a pattern TableKeyword knows, or one that takes a list, average, or
    // pigment_pattern when its pigment is held; null otherwise.
    const char *PartsKeyword(PovLanguage::Use use, bool hasParts) const;

    // A part's archive holds its extras only where there are any: an archive
    // without them is the one earlier versions wrote and read.
    static void AddTo(const Lazy<PatternExtras> &extras, kit::Message *archive);
    // For a part at `level` (0: a texture's own); kit::kBadValue when its
    // entries are nested too deep (PartNesting), 0 otherwise.
    static int32_t ReadFrom(const kit::Message &archive, Lazy<PatternExtras> *extras, int level);
};
