#pragma once
// The kind menus of the pigment and normal editors, made from the language
// table: every pattern a part can hold, in the table's order. A pattern with
// a kind of the model's own is listed under that kind; one the part holds by
// its keyword (PovLanguage::FindKeyedPattern), or by its keyword and the
// parts it blends (a list, average, pigment_pattern), under a code of its
// own, from kTableCode on, which is also where its panel is registered.

#include <cstdint>
#include <string>
#include <vector>

#include "model/PovLanguage.h"

class PatternKinds {
public:
    static constexpr int32_t kTableCode = 32;

    struct Entry {
        int32_t code;
        const char *label;
        const char *keyword;
    };

    // `keywords` are the model's own kinds' keywords, indexed by the kind.
    PatternKinds(PovLanguage::Use use, const char *const *keywords, int32_t kindCount);

    const std::vector<Entry> &Entries() const { return entries_; }
    // The code of what a part holds: its kind, or for the table's kind
    // (`tableKind`) the code of the pattern `pattern` names; -1 for none.
    int32_t CodeOf(int32_t kind, int32_t tableKind, const std::string &pattern) const;
    // The table keyword of a code from kTableCode on, or null.
    const char *TableKeyword(int32_t code) const;

private:
    std::vector<Entry> entries_;
};
