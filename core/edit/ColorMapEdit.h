#pragma once
// A new color map for a texture's pigment: one step of the color map editor
// (copy, move, swap, invert, clear, a color changed or dropped on a cell).
// Both maps are kept as plain stops, a few bytes each, and every Redo and
// Undo builds the pigment a fresh ColorMap from them, so the map comes back
// exactly as it was, cell for cell, whatever the old object held.

#include <cstdint>
#include <vector>

#include "edit/Edit.h"
#include "edit/PartPath.h"

class ColorMap;

class ColorMapEdit : public Edit {
public:
    // The map before is read from the part's pigment now (a part that is
    // not there makes a step that changes nothing). Steps with the same
    // non-zero stroke are merged (a drag of a color slider in the editor).
    // `group` names the editing session the step belongs to (0: none), so
    // that a cancelled session can take back its own steps.
    ColorMapEdit(const char *name, PartRef part, const ColorMap &map, uint32_t stroke = 0, uint32_t group = 0);

    uint32_t Group() const { return group_; }

    Texture *Target() const override { return part_.texture; }
    bool Where(bool, PartPath *path) const override
    {
        *path = part_.path;
        return true;
    }
    void Redo(EditSession &session) override;
    void Undo(EditSession &session) override;
    bool Absorb(const Edit &later) override;
    bool IsEmpty() const override;

private:
    struct Stop {
        float pos, red, green, blue, filter, transmit;
        bool operator==(const Stop &other) const;
    };
    static std::vector<Stop> StopsOf(const ColorMap &map);
    void Restore(const std::vector<Stop> &stops) const;

    PartRef part_;
    bool found_;
    std::vector<Stop> before_;
    std::vector<Stop> after_;
    uint32_t stroke_;
    uint32_t group_;
};
