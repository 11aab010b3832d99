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
        return nullptr;  // a value written bare belongs to its pattern
    if (part_ == Part::kFinish)
        return PovLanguage::FinishItems().Find(keyword);
    if (const PovLanguage::Item *item = PovLanguage::PatternModifiers().Find(keyword))
        return item;
    if (const PovLanguage::Item *item = PovLanguage::WaveForms().Find(keyword))
        return item;
    const PovLanguage::Pattern *own = PovLanguage::FindPattern(pattern, PovLanguage::Use(PovLanguage::kPigment |
                                                                                          PovLanguage::kNormal));
    return own != nullptr ? own->items.Find(keyword) : nullptr;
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

std::string ItemList::Text(signed char indent, const std::string &pattern) const
{
    const std::string prefix = PovText::Tabs(indent);
    std::string text;
    for (const Item &item : items) {
        const PovLanguage::Item *described = Describe(item.keyword, pattern);
        if (described == nullptr || CountOf(*described) != int(item.count))
            continue;
        // A value outside what POV-Ray takes would stop it or make it warn;
        // a colour's filter and transmit, and a fractal's factor, are free.
        const uint8_t ranged = described->type == Value::kColor            ? 3
                               : described->type == Value::kTypeAndFactor ? 1
                               : described->type == Value::kReflection    ? 6
                                                                          : item.count;
        const PovLanguage::Items inside = PovLanguage::BlockItems(item.keyword);
        bool takes = true;
        for (uint8_t i = 0; i < item.count; ++i) {
            // A block's numbers each have the range of their own item.
            const PovLanguage::Item &range = described->type == Value::kBlock ? inside.first[i] : *described;
            takes = takes && std::isfinite(item.values[i]) &&
                    (i >= ranged || (item.values[i] >= range.low && item.values[i] <= range.high));
        }
        if (!takes)
            continue;
        const float *v = item.values.data();
        std::string value;
        switch (described->type) {
        case Value::kFlag:
            break;
        case Value::kInteger:
            value = " " + std::to_string(int64_t(std::round(v[0])));
            break;
        case Value::kTypeAndFactor:
            value = " " + std::to_string(int64_t(std::round(v[0]))) + ", " + PovText::Number(v[1]);
            break;
        case Value::kVector2:
        case Value::kVector:
            value = " " + PovText::Vector(v, item.count);
            break;
        case Value::kColor:
            value = " " + Color(v[0], v[1], v[2], v[3], v[4]).Text(0);
            break;
        case Value::kReflection:
            value = " { " + Color(v[0], v[1], v[2]).Text(0) + ", " + Color(v[3], v[4], v[5]).Text(0);
            for (int i = 0; i < 4; ++i) {
                const PovLanguage::Item &part = PovLanguage::ReflectionItems().first[2 + i];
                if (v[6 + i] != float(part.byDefault[0]))
                    value += std::string(" ") + part.keyword + " " + PovText::Number(v[6 + i]);
            }
            value += " }";
            break;
        case Value::kBlock: {
            // irid { amount thickness t turbulence u }: the bare one first,
            // the others where they are not POV-Ray's own.
            const PovLanguage::Items inside = PovLanguage::BlockItems(item.keyword);
            value = " {";
            for (uint8_t i = 0; i < item.count; ++i) {
                const PovLanguage::Item &part = inside.first[i];
                if (part.keyword[0] == '\0')
                    value += " " + PovText::Number(v[i]);
                else if (v[i] != float(part.byDefault[0]))
                    value += std::string(" ") + part.keyword + " " + PovText::Number(v[i]);
            }
            value += " }";
            break;
        }
        default:
            value = " " + PovText::Number(v[0]);
            break;
        }
        text += prefix + item.keyword + value + "\n";
    }
    return text;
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
