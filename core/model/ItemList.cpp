#include "model/ItemList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/Color.h"
#include "model/PovText.h"

namespace {

using Value = PovLanguage::Value;

// How many values an item holds, or -1 for an item no list can hold.
int CountOf(const PovLanguage::Item &item)
{
    switch (item.type) {
    case Value::kFlag:
        return 0;
    case Value::kFloat:
    case Value::kInteger:
        return 1;
    case Value::kVector2:
    case Value::kTypeAndFactor:
        return 2;
    case Value::kVector:
        return 3;
    case Value::kColor:
        return 5;
    case Value::kReflection:
        return 10;
    case Value::kBlock: {
        // A block of numbers, one of each of its items.
        const PovLanguage::Items inside = PovLanguage::BlockItems(item.keyword);
        return inside.count > 0 ? int(inside.count) : -1;
    }
    default:
        return -1;
    }
}

}  // namespace

const PovLanguage::Item *ItemList::OwnItemOfPart(const std::string &keyword)
{
    // The rest of those items are fields of the part (the bump amount, the
    // map's type, once, interpolate, filter and transmit all).
    if (keyword == "accuracy" || keyword == "no_bump_scale")
        return PovLanguage::NormalItems().Find(keyword);
    if (IsMapItem(keyword))
        return PovLanguage::ImageItems().Find(keyword);
    return nullptr;
}

bool ItemList::IsMapItem(const std::string &keyword)
{
    return keyword == "gamma" || keyword == "premultiplied" || keyword == "use_color" || keyword == "use_index";
}

bool ItemList::Has(const std::string &keyword) const
{
    for (const Item &item : items)
        if (item.keyword == keyword)
            return true;
    return false;
}

const ItemList::Item *ItemList::Find(const std::string &keyword) const
{
    for (const Item &item : items)
        if (item.keyword == keyword)
            return &item;
    return nullptr;
}

bool ItemList::Set(const std::string &keyword, const float *values, uint8_t count)
{
    ItemList added(part_);
    if (!added.Add(keyword, values, count))
        return false;
    auto first = std::find_if(items.begin(), items.end(), [&](const Item &item) { return item.keyword == keyword; });
    if (first == items.end()) {
        items.push_back(added.items.front());
        return true;
    }
    *first = added.items.front();
    const size_t kept = size_t(first - items.begin());
    items.erase(std::remove_if(items.begin() + long(kept) + 1, items.end(),
                               [&](const Item &item) { return item.keyword == keyword; }),
                items.end());
    return true;
}

void ItemList::Remove(const std::string &keyword)
{
    items.erase(std::remove_if(items.begin(), items.end(), [&](const Item &item) { return item.keyword == keyword; }),
                items.end());
}

bool ItemList::operator==(const ItemList &other) const
{
    if (part_ != other.part_ || items.size() != other.items.size())
        return false;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item &a = items[i], &b = other.items[i];
        if (a.keyword != b.keyword || a.count != b.count ||
            std::memcmp(a.values.data(), b.values.data(), a.count * sizeof(float)) != 0)
            return false;
    }
    return true;
}

const PovLanguage::Item *ItemList::Describe(const std::string &keyword, const std::string &pattern) const
{
    if (keyword.empty())
        return nullptr;
    if (part_ == Part::kFinish)
        return PovLanguage::FinishItems().Find(keyword);
    if (const PovLanguage::Item *item = PovLanguage::PatternModifiers().Find(keyword))
        return item;
    if (const PovLanguage::Item *item = PovLanguage::WaveForms().Find(keyword))
        return item;
    if (const PovLanguage::Item *item = OwnItemOfPart(keyword))
        return item;
    const PovLanguage::Pattern *own = PovLanguage::FindPattern(pattern, PovLanguage::Use(PovLanguage::kPigment |
                                                                                          PovLanguage::kNormal));
    return own != nullptr ? own->items.FindKey(keyword) : nullptr;
}

bool ItemList::Add(const std::string &keyword, const float *values, uint8_t count)
{
    // Any pattern's items may be added; Text writes only the pattern's own.
    // Patterns have items of one keyword and other types (crackle's form is
    // a vector, pavement's a number): one of them must take `count` values.
    const PovLanguage::Item *item = Describe(keyword, "");
    size_t patterns = 0;
    const PovLanguage::Pattern *all = PovLanguage::Patterns(&patterns);
    for (size_t i = 0; (item == nullptr || CountOf(*item) != int(count)) && part_ == Part::kPattern &&
                       i < patterns;
         ++i)
        item = Describe(keyword, all[i].keyword);
    if (item == nullptr || CountOf(*item) != int(count))
        return false;
    Item added;
    added.keyword = keyword;
    for (uint8_t i = 0; i < count; ++i)
        added.values[i] = values[i];
    added.count = count;
    items.push_back(added);
    return true;
}

namespace {

// Whether POV-Ray takes the values as `described` says: finite, within the
// range where one applies (a colour's filter and transmit, and a fractal's
// factor, are free; a block's numbers each have the range of their own
// item), and not a zero vector where that is refused.
bool Takes(const PovLanguage::Item &described, const ItemList::Item &item)
{
    if (CountOf(described) != int(item.count))
        return false;
    const uint8_t ranged = described.type == Value::kColor            ? 3
                           : described.type == Value::kTypeAndFactor ? 1
                           : described.type == Value::kReflection    ? 6
                                                                     : item.count;
    const PovLanguage::Items inside = PovLanguage::BlockItems(item.keyword);
    bool zero = true;
    for (uint8_t i = 0; i < item.count; ++i) {
        const PovLanguage::Item &range = described.type == Value::kBlock ? inside.first[i] : described;
        if (!std::isfinite(item.values[i]) ||
            (i < ranged && (item.values[i] < range.low || item.values[i] > range.high)))
            return false;
        zero = zero && item.values[i] == 0.0f;
    }
    return !(described.nonZero && zero);
}

// The value after the keyword, with the space before it ("" for a flag).
std::string ValueText(const PovLanguage::Item &described, const ItemList::Item &item)
{
    const float *v = item.values.data();
    switch (described.type) {
    case Value::kFlag:
        return "";
    case Value::kInteger:
        return " " + std::to_string(int64_t(std::round(v[0])));
    case Value::kTypeAndFactor:
        return " " + std::to_string(int64_t(std::round(v[0]))) + ", " + PovText::Number(v[1]);
    case Value::kVector2:
    case Value::kVector:
        return " " + PovText::Vector(v, item.count);
    case Value::kColor:
        return " " + Color(v[0], v[1], v[2], v[3], v[4]).Text(0);
    case Value::kReflection: {
        std::string value = " { " + Color(v[0], v[1], v[2]).Text(0) + ", " + Color(v[3], v[4], v[5]).Text(0);
        for (int i = 0; i < 4; ++i) {
            const PovLanguage::Item &part = PovLanguage::ReflectionItems().first[2 + i];
            if (v[6 + i] != float(part.byDefault[0]))
                value += std::string(" ") + part.keyword + " " + PovText::Number(v[6 + i]);
        }
        return value + " }";
    }
    case Value::kBlock: {
        // irid { amount thickness t turbulence u }: the bare one first,
        // the others where they are not POV-Ray's own.
        const PovLanguage::Items inside = PovLanguage::BlockItems(item.keyword);
        std::string value = " {";
        for (uint8_t i = 0; i < item.count; ++i) {
            const PovLanguage::Item &part = inside.first[i];
            if (part.keyword[0] == '\0')
                value += " " + PovText::Number(v[i]);
            else if (v[i] != float(part.byDefault[0]))
                value += std::string(" ") + part.keyword + " " + PovText::Number(v[i]);
        }
        return value + " }";
    }
    default:
        return " " + PovText::Number(v[0]);
    }
}

// The item of `pattern` that `item` pairs with (PovLanguage::Item::unlike),
// either way round, or null.
const PovLanguage::Item *PairOf(const PovLanguage::Pattern &pattern, const PovLanguage::Item &item)
{
    if (item.unlike != nullptr)
        return pattern.items.FindKey(item.unlike);
    for (const PovLanguage::Item &other : pattern.items)
        if (other.unlike != nullptr && item.Key() == other.unlike)
            return &other;
    return nullptr;
}

}  // namespace

std::string ItemList::Text(signed char indent, const std::string &pattern, bool normal) const
{
    const std::string prefix = PovText::Tabs(indent);
    std::string text;
    for (const Item &item : items) {
        const PovLanguage::Item *described = Describe(item.keyword, pattern);
        // A leading value is the pattern's own to write (LeadingText), and
        // so is an image's item its map's (MapText). POV-Ray refuses a
        // normal's own items in a pigment.
        if (described == nullptr || described->Leading() || IsMapItem(item.keyword) || !Takes(*described, item) ||
            (!normal && PovLanguage::NormalItems().Find(item.keyword) == described))
            continue;
        text += prefix + item.keyword + ValueText(*described, item) + "\n";
    }
    return text;
}

std::string ItemList::MapText(bool bumpMap) const
{
    // The file's gamma and premultiplied belong to the file's name, before
    // the map's other items; which of a palette's colour or index a bump
    // map takes is its own.
    std::string text;
    for (const char *keyword : {"gamma", "premultiplied", "use_color", "use_index"}) {
        const Item *item = Find(keyword);
        const PovLanguage::Item *described = Describe(keyword, "");
        if (item == nullptr || described == nullptr || !Takes(*described, *item) ||
            (!bumpMap && std::string_view(keyword).substr(0, 4) == "use_"))
            continue;
        text += std::string(" ") + keyword +
                (described->type == Value::kFlag && std::string_view(keyword) == "premultiplied" ? " on"
                                                                                                 : ValueText(*described, *item));
    }
    return text;
}

bool ItemList::OutOfRange(const Item &item, const std::string &pattern) const
{
    const PovLanguage::Item *described = Describe(item.keyword, pattern);
    return described != nullptr && CountOf(*described) == int(item.count) && !Takes(*described, item);
}

std::string ItemList::LeadingText(const std::string &pattern) const
{
    const PovLanguage::Pattern *own =
        PovLanguage::FindPattern(pattern, PovLanguage::Use(PovLanguage::kPigment | PovLanguage::kNormal));
    if (own == nullptr || part_ != Part::kPattern)
        return "";
    std::string text;
    bool leftOut = false;
    for (const PovLanguage::Item &described : own->items) {
        if (!described.Leading())
            continue;
        const bool bare = described.keyword[0] == '\0';
        const Item *held = Find(std::string(described.Key()));
        const bool takes = held != nullptr && Takes(described, *held);
        // An item with no start value is written only when set, and so
        // are the values that belong to it.
        if (!bare)
            leftOut = !takes && described.byDefault[0] == PovLanguage::kNoDefault;
        if (leftOut)
            continue;
        // A pair POV-Ray would ignore with a warning is written as the
        // start values, which it renders alike.
        bool ignored = false;
        if (const PovLanguage::Item *other = PairOf(*own, described)) {
            const Item *otherHeld = Find(std::string(other->Key()));
            const float mine = takes ? held->values[0] : float(described.byDefault[0]);
            const float theirs = otherHeld != nullptr && Takes(*other, *otherHeld) ? otherHeld->values[0]
                                                                                   : float(other->byDefault[0]);
            ignored = mine == theirs;
        }
        Item value;
        if (takes && !ignored) {
            value = *held;
        } else {
            // POV-Ray needs one: the table's start value.
            value.count = uint8_t(std::max(0, CountOf(described)));
            for (uint8_t i = 0; i < value.count && i < 3; ++i)
                value.values[i] = float(described.byDefault[value.count == 1 ? 0 : i]);
        }
        // A value written bare after another is parted from it by a comma,
        // as POV-Ray reads them (julia <0.353, 0.288>, 30).
        text += (bare && !text.empty() ? "," : "") + std::string(bare ? "" : " ") + described.keyword +
                ValueText(described, value);
    }
    return own->braced && !text.empty() ? " {" + text + " }" : text;
}

kit::Message ItemList::Flatten() const
{
    kit::Message message(kArchiveCode);
    for (const Item &item : items) {
        kit::Message archived(kItemArchiveCode);
        archived.AddString("keyword", item.keyword);
        for (uint8_t i = 0; i < item.count; ++i)
            archived.AddFloat("v", item.values[i]);
        message.AddMessage("item", archived);
    }
    return message;
}

int32_t ItemList::Unflatten(const kit::Message *message)
{
    if (message == nullptr || message->what != kArchiveCode)
        return -1;
    for (int32_t i = 0;; ++i) {
        const kit::Message *archived = message->MessageAt("item", i);
        if (archived == nullptr)
            break;
        std::string keyword;
        if (archived->what != kItemArchiveCode || archived->FindString("keyword", &keyword) != kit::kOk)
            continue;
        const int32_t count = archived->CountValues("v", kit::kFloatType);
        if (count < 0 || count > 10)
            continue;
        float values[10] = {};
        for (int32_t v = 0; v < count; ++v)
            archived->FindFloat("v", v, &values[v]);
        Add(keyword, values, uint8_t(count));
    }
    return 0;
}

void PatternExtras::AddTo(const Lazy<PatternExtras> &extras, kit::Message *archive)
{
    if (!extras.Get().pattern.empty())
        archive->AddString("pattern", extras.Get().pattern);
    if (!extras.Get().transforms.empty())
        archive->AddMessage("transforms", extras.Get().transforms.Flatten());
    if (!extras.Get().items.empty())
        archive->AddMessage("items", extras.Get().items.Flatten());
    extras.Get().parts.AddTo(archive);
}

const char *PatternExtras::PartsKeyword(PovLanguage::Use use, bool hasParts) const
{
    if (const char *keyword = TableKeyword(use))
        return keyword;
    const PovLanguage::Pattern *found = PovLanguage::FindPattern(pattern, use);
    if (found == nullptr)
        return nullptr;
    if (std::string_view(found->keyword) == "pigment_pattern")
        return parts.source.empty() ? nullptr : found->keyword;
    const bool blends = found->entries == PovLanguage::Entries::kList || found->entries == PovLanguage::Entries::kOwn;
    return blends && hasParts ? found->keyword : nullptr;
}

int32_t PatternExtras::ReadFrom(const kit::Message &archive, Lazy<PatternExtras> *extras, int level)
{
    if (std::string pattern; archive.FindString("pattern", &pattern) == kit::kOk)
        extras->Edit().pattern = pattern;
    if (archive.HasField("transforms"))
        extras->Edit().transforms.Unflatten(archive.MessageAt("transforms"));
    if (archive.HasField("items"))
        extras->Edit().items.Unflatten(archive.MessageAt("items"));
    PatternParts parts;
    if (const int32_t status = parts.ReadFrom(archive, level); status != 0)
        return status;
    if (!parts.empty())
        extras->Edit().parts = std::move(parts);
    return 0;
}
