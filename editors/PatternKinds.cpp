/*
 * Builds the patterns that a kind menu offers for one use and translates between a part's stored
 * kind and the menu's codes. The constructor walks the language table once and fills entries_, and
 * the two lookups then search that list. A code below kTableCode is a kind of the model, and one
 * from kTableCode on is a position in the table.
 */
#include "editors/PatternKinds.h"

#include <string_view>

namespace {

// A pattern the part holds by its keyword and its entries: a list (brick,
// cubic, ...), average, or pigment_pattern, each with items of keywords.
bool BlendsParts(const PovLanguage::Pattern &pattern)
{
    const bool parts = pattern.entries == PovLanguage::Entries::kList ||
                       pattern.entries == PovLanguage::Entries::kOwn ||
                       std::string_view(pattern.keyword) == "pigment_pattern";
    if (!parts)
        return false;
    for (const PovLanguage::Item &item : pattern.items)
        if (item.keyword[0] == '\0')
            return false;
    return true;
}

}  // namespace

PatternKinds::PatternKinds(PovLanguage::Use use, const char *const *keywords, int32_t kindCount)
{
    size_t count = 0;
    const PovLanguage::Pattern *patterns = PovLanguage::Patterns(&count);
    for (size_t i = 0; i < count; ++i) {
        const PovLanguage::Pattern &pattern = patterns[i];
        if ((pattern.uses & use) == 0)
            continue;
        int32_t code = -1;
        for (int32_t kind = 0; kind < kindCount && code < 0; ++kind)
            if (std::string(keywords[kind]) == pattern.keyword)
                code = kind;
        // The code counts from the pattern's place in the whole table, so skipped patterns leave
        // gaps: with kTableCode at 32, index 5 gets 37 however many entries came before it.
        // kindCount must not exceed kTableCode, or the two ranges would overlap.
        if (code < 0 && (PovLanguage::FindKeyedPattern(pattern.keyword, use) != nullptr || BlendsParts(pattern)))
            code = kTableCode + int32_t(i);
        if (code >= 0)
            entries_.push_back({code, pattern.menuName, pattern.keyword});
    }
}

int32_t PatternKinds::CodeOf(int32_t kind, int32_t tableKind, const std::string &pattern) const
{
    if (kind != tableKind)
        return kind;
    for (const Entry &entry : entries_)
        if (entry.code >= kTableCode && pattern == entry.keyword)
            return entry.code;
    return -1;
}

const char *PatternKinds::TableKeyword(int32_t code) const
{
    for (const Entry &entry : entries_)
        if (entry.code == code && code >= kTableCode)
            return entry.keyword;
    return nullptr;
}
