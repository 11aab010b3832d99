#include "editors/PatternKinds.h"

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
        if (code < 0 && PovLanguage::FindKeyedPattern(pattern.keyword, use) != nullptr)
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
