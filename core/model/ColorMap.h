#pragma once
// The color_map of a pattern pigment: cells in the order POV-Ray takes them,
// ascending when they were all added through AddColor, in the order read
// otherwise. Two cells may share a position.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/Message.h"
#include "model/Color.h"
#include "model/ColorMapCell.h"

class ColorMap {
public:
    static constexpr uint32_t kArchiveCode = 8;

    std::vector<ColorMapCell> cells;

    ColorMap() = default;

    // A copy of every cell, in the same order; the caller owns it.
    std::unique_ptr<ColorMap> Clone() const;

    // Inserts before the first cell at or after `pos` (so before any cells
    // already at `pos`), or at the end. Never merges cells.
    void AddColor(Color color, float pos);

    // The most cells POV-Ray takes in one map.
    static constexpr size_t kMaxWrittenCells = 256;

    // "color_map {", one line per cell, "}"; the cells whose position is no
    // finite number are left out, and a map of more than kMaxWrittenCells is
    // thinned evenly to that many. Empty when no cell is left.
    std::string Text(signed char indent) const;

    kit::Message Flatten() const;
    // Adds the archived cells after the ones already held, in the archive's
    // order, sorted or not.
    int32_t Unflatten(const kit::Message *message);
};
