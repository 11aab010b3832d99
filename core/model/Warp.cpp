/*
 * Keeps the values of a warp flat in one array, laid out by the items of its table entry, and
 * derives its checks, text and archive form from that entry. Offset maps an item to its slots for
 * the constructor, Problem, Text and the black hole helpers, so they agree on the layout. Text
 * writes nothing while Problem has a complaint, so a repeat that is too small must go through
 * WidenRepeat first. Without a kind, Text and AddTo add nothing.
 */
#include "model/Warp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/PovText.h"

using Value = PovLanguage::Value;

Warp::Warp(const PovLanguage::Pattern *kind) : kind_(kind)
{
    if (kind_ == nullptr)
        return;
    // The widths of a kind's items must add up to no more than kMaxValues. A vector takes one
    // default per component, a single value the first default; slots past Count() stay zero.
    for (size_t i = 0; i < kind_->items.count; ++i) {
        const PovLanguage::Item &item = kind_->items.first[i];
        const size_t width = Width(item);
        for (size_t v = 0; v < width; ++v)
            values[Offset(i) + v] = float(item.byDefault[width == 1 ? 0 : v]);
    }
}

size_t Warp::Width(const PovLanguage::Item &item) { return item.type == Value::kVector ? 3 : 1; }

// Adds up the widths before the item: for a vector, a float and a vector, indexes 0 to 3 give 0,
// 3, 4 and 7. An index at or past the end gives the total, which is how Count gets it.
size_t Warp::Offset(size_t index) const
{
    size_t offset = 0;
    for (size_t i = 0; kind_ != nullptr && i < index && i < kind_->items.count; ++i)
        offset += Width(kind_->items.first[i]);
    return offset;
}

size_t Warp::Count() const { return kind_ != nullptr ? Offset(kind_->items.count) : 0; }

std::string Warp::Problem() const
{
    if (kind_ == nullptr)
        return "no warp";
    for (size_t i = 0; i < kind_->items.count; ++i) {
        const PovLanguage::Item &item = kind_->items.first[i];
        const std::string name = item.keyword[0] != '\0' ? item.keyword : "value";
        for (size_t v = 0; v < Width(item); ++v) {
            const float value = values[Offset(i) + v];
            // This must be tested by itself: NaN compares false with both bounds below and would
            // pass as in range.
            if (!std::isfinite(value))
                return std::string("a ") + kind_->keyword + " warp's " + name + " that is no number";
            if (value < item.low || value > item.high)
                return std::string("a ") + kind_->keyword + " warp's " + name + " out of range";
            // Text casts an integer item to int64_t, which would silently turn 2.5 into 2.
            if ((item.type == Value::kInteger || item.type == Value::kFlag) && value != std::floor(value))
                return std::string("a ") + kind_->keyword + " warp's " + name + " that is no whole number";
        }
    }
    // POV-Ray stops at a repeat that is not along exactly one axis.
    if (std::strcmp(kind_->keyword, "repeat") == 0) {
        // The first three values are read as the axes: <0, 2, 0> counts one and passes, <1, 1, 0>
        // counts two and <0, 0, 0> none.
        int axes = 0;
        for (size_t v = 0; v < 3; ++v)
            axes += values[v] != 0.0f ? 1 : 0;
        if (axes != 1)
            return "a repeat warp that is not along one axis";
    }
    // POV-Ray widens a black hole's repeat that would not hold it whole in
    // each block, and warns: along every axis it repeats, the centre (at
    // least the radius, where it moves one closer) plus the radius and the
    // turbulence must fit. Rounding is given the benefit of the doubt.
    for (size_t axis = 0; axis < 3; ++axis) {
        const double repeat = RepeatAt(axis), needed = RepeatNeeded(axis);
        // A repeat of 0 means the axis does not repeat, which is also what RepeatAt gives for
        // other warps, so they pass.
        if (repeat > 0 && repeat < needed - Margin(needed))
            return "a black_hole warp's repeat too small to hold it";
    }
    return "";
}

// One part in 100000 of the need, but at least 0.00001. Problem forgives a repeat short by this
// much, while WidenRepeat and Text add it on top.
double Warp::Margin(double needed) { return 1e-5 * std::max(1.0, needed); }

bool Warp::IsBlackHole() const { return kind_ != nullptr && std::strcmp(kind_->keyword, "black_hole") == 0; }

// Needs a kind that has an item of that keyword, as the index is the found item's distance from
// the first. The callers ask only once the warp is known to be a black hole.
size_t Warp::OffsetOf(const char *keyword) const
{
    return Offset(size_t(kind_->items.Find(keyword) - kind_->items.first));
}

float Warp::RepeatAt(size_t axis) const { return IsBlackHole() ? values[OffsetOf("repeat") + axis] : 0.0f; }

double Warp::RepeatNeeded(size_t axis) const
{
    if (!IsBlackHole())
        return 0;
    // Centre and radius are read by place, the others by keyword. A centre of 0.2, a radius of 0.5
    // and no turbulence along the axis need max(0.2, 0.5) + 0.5 + 0 = 1.
    const double radius = values[Offset(1)];
    return std::max(double(values[Offset(0) + axis]), radius) + radius + double(values[OffsetOf("turbulence") + axis]);
}

void Warp::WidenRepeat()
{
    for (size_t axis = 0; axis < 3; ++axis) {
        const double needed = RepeatNeeded(axis);
        // An axis that does not repeat stays so. A need of 1 becomes ceil(1000.01) / 1000 = 1.001,
        // which Problem then accepts.
        if (RepeatAt(axis) > 0 && RepeatAt(axis) < needed)
            values[OffsetOf("repeat") + axis] = float(std::ceil((needed + Margin(needed)) * 1000) / 1000);
    }
}

std::string Warp::Text(signed char indent) const
{
    if (kind_ == nullptr || !Problem().empty())
        return "";
    // POV-Ray sums what a black hole's repeat must hold in its own order of
    // rounding, and warns where a repeat that just holds it comes out a hair
    // short: such a repeat is written a hair over, which renders the same.
    std::array<float, kMaxValues> written = values;
    for (size_t axis = 0; axis < 3; ++axis) {
        const double needed = RepeatNeeded(axis), over = needed + Margin(needed);
        // Converting to float may round below the sum, so the next float up is taken. Only the
        // copy changes; the model keeps its own value.
        if (RepeatAt(axis) > 0 && RepeatAt(axis) < over)
            written[OffsetOf("repeat") + axis] = std::nextafter(float(over), HUGE_VALF);
    }
    std::string text = PovText::Tabs(indent) + "warp { " + kind_->keyword;
    bool bareBefore = false;
    for (size_t i = 0; i < kind_->items.count; ++i) {
        const PovLanguage::Item &item = kind_->items.first[i];
        const float *v = written.data() + Offset(i);
        const bool bare = item.keyword[0] == '\0';
        if (!bare) {
            bool given = false;
            // The default is narrowed to float as in the constructor; compared as a double, an
            // untouched 0.1 would look changed. One differing component is enough to write the
            // whole vector.
            for (size_t c = 0; c < Width(item); ++c)
                given = given || v[c] != float(item.byDefault[Width(item) == 1 ? 0 : c]);
            if (!given)
                continue;
        }
        // A comma goes only between two bare values in a row; a keyword before or after needs just
        // the blank.
        text += bare && bareBefore ? ", " : " ";
        bareBefore = bare;
        if (!bare)
            text += item.keyword;
        switch (item.type) {
        case Value::kFlag:
            break;
        case Value::kVector:
            text += (bare ? "" : " ") + PovText::Vector(v, 3);
            break;
        case Value::kInteger:
            text += (bare ? "" : " ") + std::to_string(int64_t(v[0]));
            break;
        default:
            text += (bare ? "" : " ") + PovText::Number(v[0]);
            break;
        }
    }
    return text + " }\n";
}

bool Warp::operator==(const Warp &other) const
{
    // Comparing bytes makes a NaN equal to itself and tells 0 from -0, which comparing floats
    // would not.
    return kind_ == other.kind_ && std::memcmp(values.data(), other.values.data(), sizeof values) == 0;
}

void Warp::AddTo(kit::Message *archive) const
{
    if (kind_ == nullptr)
        return;
    archive->AddString("warp", kind_->keyword);
    for (size_t i = 0; i < Count(); ++i)
        archive->AddFloat("v", values[i]);
}

bool Warp::ReadFrom(const kit::Message &archive)
{
    std::string keyword;
    if (archive.FindString("warp", &keyword) != kit::kOk)
        return false;
    // Filled in a local first, so that a failed check leaves this warp untouched.
    const Warp read(PovLanguage::FindWarp(keyword));
    if (read.kind_ == nullptr || archive.CountValues("v", kit::kFloatType) != int32_t(read.Count()))
        return false;
    *this = read;
    for (size_t i = 0; i < Count(); ++i)
        archive.FindFloat("v", int32_t(i), &values[i]);
    return true;
}
