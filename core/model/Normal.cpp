/*
 * Writes a surface perturbation as POV-Ray text and carries it to and from archives. Text and
 * EntryBody both ask Written first: where it says no, Text writes nothing, while EntryBody, which
 * fills a place in a map or list, writes a flat normal. EntryBody handles bump maps and plain
 * patterns itself and hands patterns made of parts to PatternBody, which calls EntryBody again for
 * the flat normals it adds. The keyword lookups accept a kind of unknown number, since Unflatten
 * takes the number as stored.
 */
#include "model/Normal.h"

#include <cmath>

#include "model/PatternValues.h"
#include "model/Pigment.h"
#include "model/PovLanguage.h"
#include "model/PovText.h"

namespace {
// What POV-Ray takes when a bump map's bump_size is left out.
const float kPovBumpSize = float(PovLanguage::ImageItems().Find("bump_size")->byDefault[0]);
}

// A kind's number is its place here, so a string must stand where NormalType puts its kind. A
// place left without a string would be null, and Written would take that kind for one POV-Ray has
// no word for.
const char *const normalTypeStrings[kNormalTypeCount] = {
    "agate", "bump_map", "bumps", "crackle", "dents", "granite", "marble",
    "leopard", "none", "onion", "wood", "wrinkles", "ripples", "waves",
};

const char *const niceNormalTypeStrings[kNormalTypeCount] = {
    "Agate", "Bump map", "Bumps", "Crackle", "Dents", "Granite", "Marble",
    "Leopard", "None", "Onion", "Wood", "Wrinkles", "Ripples", "Waves",
};

bool Normal::SetImagePath(const char *path)
{
    return path != nullptr && ImageFile::Store(&imagePath, path);
}

// NORMAL_NONE is tested by itself because it has a string too, "none". NaN differs from 0.0, so
// the test for a finite amount is needed beside the test for zero.
bool Normal::Written() const
{
    // A bump map without a file would be an empty "normal { }", which
    // POV-Ray refuses.
    // So would a kind POV-Ray has no word for, or an amount it cannot read.
    return type != NORMAL_NONE && WrittenKeyword() != nullptr && value != 0.0f && std::isfinite(value) &&
           (type != NORMAL_BUMP_MAP || ImageFile::IsWritable(imagePath));
}

std::string Normal::Text(signed char indent) const
{
    if (!Written())
        return "";
    const int level = PovText::Level(indent);
    const std::string prefix = PovText::Tabs(level);
    return prefix + "normal {\n" + EntryBody(indent) + prefix + "}\n";
}

std::string Normal::EntryBody(signed char indent) const
{
    const int level = PovText::Level(indent);
    const std::string prefix = PovText::Tabs(level);
    const auto inner = static_cast<signed char>(level + 1);
    // An entry cannot be dropped without moving those after it, so one with no block of its own
    // still gets a body.
    if (!Written())
        return prefix + "\tbumps 0.000\n";
    const PatternParts &parts = extras.Get().parts;
    if (type != NORMAL_BUMP_MAP && (!parts.normals.empty() || !parts.slopes.empty() || !parts.source.empty()))
        return PatternBody(indent);
    const char *keyword = PatternKeyword();
    std::string text;
    // The value of a bump map decides in Written whether there is a block; the strength written
    // here is bumpSize, left out at POV-Ray's own value.
    if (type == NORMAL_BUMP_MAP) {
        ImageFile::AppendMapStart(&text, prefix, "bump_map", imagePath.c_str(),
                                  extras.Get().items.MapText(true), mode, mapType, interpolate);
        if (bumpSize != kPovBumpSize && std::isfinite(bumpSize))
            text += "bump_size " + PovText::Number(bumpSize) + " ";
        text += "}\n";
    } else {
        const std::string leading = type == NORMAL_TABLE_PATTERN ? extras.Get().items.LeadingText(keyword) : "";
        if (leading.empty()) {
            PovText::AppendLine(&text, prefix, keyword, value);
        } else {
            // The amount would follow the leading values after a comma; its
            // keyword says the same unmistakably.
            text += prefix + "\t" + keyword + leading + "\n";
            PovText::AppendLine(&text, prefix, "bump_size", value);
        }
        // A turbulence held as an item is written with the items below; the field would add a
        // second one.
        if (!extras.Get().items.Has("turbulence"))
            PovText::AppendTurbulence(&text, prefix, turbulence);
        PatternValues::AppendText(*this, &text, prefix, true);
    }
    PatternValues::AppendItemsAndTransforms(&text, *this, inner, keyword, true);
    return text;
}

std::string Normal::PatternBody(signed char indent) const
{
    const int level = PovText::Level(indent);
    const std::string prefix = PovText::Tabs(level);
    const auto inner = static_cast<signed char>(level + 1);
    const PatternExtras &held = extras.Get();
    const PatternParts &parts = held.parts;
    const char *keyword = WrittenKeyword();  // not null: the block is written
    const PovLanguage::Pattern *pattern = PovLanguage::FindPattern(keyword, PovLanguage::kNormal);
    const bool list = pattern != nullptr && pattern->entries == PovLanguage::Entries::kList;
    const std::string leading = type == NORMAL_TABLE_PATTERN ? held.items.LeadingText(keyword) : "";
    std::string text = prefix + "\t" + keyword + leading;
    if (std::string_view(keyword) == "pigment_pattern")
        text += " {\n" + parts.source.PartAt(0).EntryBody(inner) + prefix + "\t}";
    // The amount of a pattern of normals is theirs; POV-Ray takes none
    // after a list's keyword. After leading values it follows a comma.
    if (parts.normals.empty())
        text += (leading.empty() ? " " : ", ") + PovText::Number(value);
    text += "\n";
    if (list) {
        text += parts.normals.ListText(inner, pattern->listLength);
        // POV-Ray crashes on a list of normals cut short: the rest are flat.
        const std::string entryPrefix = PovText::Tabs(inner);
        // With a listLength of 3 and one normal held, i takes 1 and 2, so two flat blocks follow.
        // A default Normal has the kind NORMAL_NONE, which makes EntryBody write the flat body.
        for (size_t i = parts.normals.size(); i < pattern->listLength; ++i)
            text += entryPrefix + "normal {\n" + Normal().EntryBody(inner) + entryPrefix + "}\n";
    }
    if (!held.items.Has("turbulence"))
        PovText::AppendTurbulence(&text, prefix, turbulence);
    // A list stands right after the keyword line, before the turbulence; a map comes after it. A
    // slope map is written just where no normals are held.
    if (!list && !parts.normals.empty())
        text += parts.normals.MapText(inner, "normal_map");
    else if (parts.normals.empty())
        text += parts.SlopeMapText(inner);
    PatternValues::AppendText(*this, &text, prefix, true);
    PatternValues::AppendItemsAndTransforms(&text, *this, inner, keyword, true);
    return text;
}

const char *Normal::WrittenKeyword() const
{
    if (const char *keyword = PatternKeyword())
        return keyword;
    if (type != NORMAL_TABLE_PATTERN)
        return nullptr;
    return extras.Get().PartsKeyword(PovLanguage::kNormal, !extras.Get().parts.normals.empty());
}

const char *Normal::PatternKeyword() const
{
    // The range is checked before indexing: 5 gives "granite", 20 gives null, and 64 asks the
    // extras.
    if (type >= 0 && type < kNormalTypeCount)
        return normalTypeStrings[type];
    return type == NORMAL_TABLE_PATTERN ? extras.Get().TableKeyword(PovLanguage::kNormal) : nullptr;
}

kit::Message Normal::Flatten() const
{
    kit::Message message(kArchiveCode);
    message.AddInt32("type", type);
    message.AddFloat("value", value);
    PatternValues::Flatten(*this, &message);
    ImageFile::FlattenMap(*this, &message);
    message.AddFloat("bumpSize", bumpSize);
    message.AddBool("sizesAsShown", true);
    message.AddMessage("rotate", rotate.Flatten());
    message.AddMessage("scale", scale.Flatten());
    message.AddMessage("translate", translate.Flatten());
    PatternExtras::AddTo(extras, &message);
    return message;
}

int32_t Normal::Unflatten(const kit::Message *message, int level)
{
    if (message == nullptr || message->what != kArchiveCode)
        return -1;
    int32_t kind;
    // The stored number becomes the kind, known or not, so writing the archive back keeps it.
    if (message->FindInt32("type", &kind) == kit::kOk)
        type = NormalType(kind);
    message->FindFloat("value", &value);
    PatternValues::Unflatten(*message, this);
    ImageFile::UnflattenMap(*message, this);
    message->FindFloat("bumpSize", &bumpSize);
    // It is the presence of the mark that counts, not its value. Without it 1.0 becomes 0.5 while
    // 2.0 stays 2.0; with it 1.0 stays 1.0. This has to follow the reading of bumpSize.
    bool asShown = false;
    if (message->FindBool("sizesAsShown", &asShown) != kit::kOk && bumpSize == 1.0f)
        bumpSize = kPovBumpSize;
    rotate.Unflatten(message->MessageAt("rotate"));
    scale.Unflatten(message->MessageAt("scale"));
    translate.Unflatten(message->MessageAt("translate"));
    // Entries nested too deep are reported here, after the fields above have been read.
    return PatternExtras::ReadFrom(*message, &extras, level);
}
