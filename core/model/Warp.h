#pragma once
// One warp of a pattern, as a step of its ordered transformations: a warp
// of the language table (PovLanguage::Warps) and a value for each of its
// items, in the table's order, each item taking as many values as its type
// holds (three for a vector, one otherwise; a flag is 1 when given). Its
// text is written from the table: the values written bare always, each
// item of a keyword only where it differs from POV-Ray's default.

#include <array>
#include <cstddef>
#include <string>

#include "kit/Message.h"
#include "model/PovLanguage.h"

class Warp {
public:
    static constexpr size_t kMaxValues = 16;

    // No warp: writes nothing.
    Warp() = default;
    // That warp of the table with the table's defaults; null is no warp.
    explicit Warp(const PovLanguage::Pattern *kind);

    const PovLanguage::Pattern *Kind() const { return kind_; }
    // How many values an item takes, and where the values of the warp's
    // item `index` start; how many the warp holds in all.
    static size_t Width(const PovLanguage::Item &item);
    size_t Offset(size_t index) const;
    size_t Count() const;

    std::array<float, kMaxValues> values{};

    // Why POV-Ray would not take the warp as the model holds it ("" when it
    // would): a value that is no finite number, one outside the table's
    // range for its item, a count or a flag that is no whole number or
    // flag, a repeat that is not along one axis.
    std::string Problem() const;
    // A black hole's repeat, along every axis it repeats, made at least what
    // holds the hole whole in each block (what POV-Ray would widen it to,
    // and warn), rounded up to the next thousandth; nothing for other warps.
    void WidenRepeat();

    // "warp { ... }" on one line after `indent` TABs; nothing for no warp
    // or one with a Problem().
    std::string Text(signed char indent) const;

    // The same warp, values bit for bit: what undo must bring back.
    bool operator==(const Warp &other) const;
    bool operator!=(const Warp &other) const { return !(*this == other); }

    // Into a step's archive: the string "warp" (the table's keyword) and
    // the floats "v", Count() of them.
    void AddTo(kit::Message *archive) const;
    // False, leaving the warp as it was, for a keyword the table has no
    // warp for or a number of values that does not fit it.
    bool ReadFrom(const kit::Message &archive);

private:
    bool IsBlackHole() const;
    size_t OffsetOf(const char *keyword) const;
    // A black hole's repeat along an axis and the least POV-Ray takes there
    // (0 for other warps).
    float RepeatAt(size_t axis) const;
    double RepeatNeeded(size_t axis) const;
    // How far from that least a repeat is taken as rounding.
    static double Margin(double needed);

    const PovLanguage::Pattern *kind_ = nullptr;
};
