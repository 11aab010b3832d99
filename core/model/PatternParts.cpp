/*
 * Compares, measures, writes and archives the nested parts of a pattern. Pigments, normals and the
 * pattern's own pigment are lists that see to their own entries, so the functions here pass the
 * call on to them; slopes are plain numbers and are handled here. AddTo and ReadFrom must agree on
 * names, codes and the order of values.
 */
#include "model/PatternParts.h"

#include <cstring>

#include "model/Normal.h"
#include "model/Pigment.h"

bool SlopeEntry::operator==(const SlopeEntry &other) const
{
    return std::memcmp(this, &other, sizeof other) == 0;
}

// Defined here, not in the header, because the lists hold Pigment and Normal, which the header
// merely declares; the includes above make them complete.
PatternParts::PatternParts() = default;
PatternParts::~PatternParts() = default;
PatternParts::PatternParts(const PatternParts &other) = default;
PatternParts &PatternParts::operator=(const PatternParts &other) = default;
PatternParts::PatternParts(PatternParts &&other) noexcept = default;
PatternParts &PatternParts::operator=(PatternParts &&other) noexcept = default;

bool PatternParts::operator==(const PatternParts &other) const
{
    return pigments == other.pigments && normals == other.normals && source == other.source && slopes == other.slopes;
}

int PatternParts::Depth() const
{
    return std::max({pigments.Depth(), normals.Depth(), source.Depth()});
}

std::string PatternParts::SlopeMapText(signed char indent) const
{
    if (slopes.empty())
        return "";
    const std::string prefix = PovText::Tabs(PovText::Level(indent));
    std::string text = prefix + "slope_map {\n";
    for (const SlopeEntry &entry : slopes) {
        const float pair[2] = {entry.height, entry.slope};
        text += prefix + "\t[" + PovText::Number(entry.value) + " " + PovText::Vector(pair, 2) + "]\n";
    }
    return text + prefix + "}\n";
}

void PatternParts::AddTo(kit::Message *archive) const
{
    pigments.AddTo(archive, "pigmentEntry");
    normals.AddTo(archive, "normalEntry");
    source.AddTo(archive, "patternPigment");
    for (const SlopeEntry &entry : slopes) {
        kit::Message archived(kSlopeArchiveCode);
        // One name is used three times: the index 0, 1 or 2 in ReadFrom is what tells value,
        // height and slope apart.
        archived.AddFloat("v", entry.value);
        archived.AddFloat("v", entry.height);
        archived.AddFloat("v", entry.slope);
        archive->AddMessage("slope", std::move(archived));
    }
}

int32_t PatternParts::ReadFrom(const kit::Message &archive, int level)
{
    // The entries lie one level below this part. The first failure ends the reading, and lists
    // read before it keep what they got.
    for (auto [list, name] : {std::pair(&pigments, "pigmentEntry"), std::pair(&source, "patternPigment")})
        if (const int32_t status = list->ReadFrom(archive, name, level + 1); status != 0)
            return status;
    if (const int32_t status = normals.ReadFrom(archive, "normalEntry", level + 1); status != 0)
        return status;
    // The loop ends at the first index without a slope. A slope with a wrong code, with fewer than
    // three numbers or beyond kMaxEntries is skipped without failing the rest.
    for (int32_t i = 0; const kit::Message *archived = archive.MessageAt("slope", i); ++i) {
        SlopeEntry entry;
        if (archived->what != kSlopeArchiveCode || slopes.size() >= PartNesting::kMaxEntries ||
            archived->FindFloat("v", 0, &entry.value) != kit::kOk ||
            archived->FindFloat("v", 1, &entry.height) != kit::kOk ||
            archived->FindFloat("v", 2, &entry.slope) != kit::kOk)
            continue;
        slopes.push_back(entry);
    }
    return 0;
}
