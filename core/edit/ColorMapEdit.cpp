/*
 * A step that replaces a pigment's whole color map, holding the stops before and after as plain
 * values. Redo and undo look the pigment up through part_ each time and build a new map for it, so
 * the step holds no pointer to either.
 */
#include "edit/ColorMapEdit.h"

#include <memory>

#include "edit/SetFieldEdit.h"
#include "model/ColorMap.h"
#include "model/Texture.h"

ColorMapEdit::ColorMapEdit(const char *name, PartRef part, const ColorMap &map, uint32_t stroke, uint32_t group)
    : Edit(name), part_(std::move(part)), after_(StopsOf(map)), stroke_(stroke), group_(group)
{
    // The stops before are read from the pigment as it is now, so the step must be made before the
    // map changes. Without a pigment both sides are equal and the step counts as empty.
    const Pigment *pigment = part_.Find().pigment;
    found_ = pigment != nullptr;
    before_ = found_ ? StopsOf(*pigment->colorMap) : after_;
}

std::vector<ColorMapEdit::Stop> ColorMapEdit::StopsOf(const ColorMap &map)
{
    std::vector<Stop> stops;
    stops.reserve(map.cells.size());
    for (const ColorMapCell &cell : map.cells) {
        const Color &c = cell.color;
        stops.push_back(Stop{cell.pos, c.red, c.green, c.blue, c.filter, c.transmit});
    }
    return stops;
}

bool ColorMapEdit::Stop::operator==(const Stop &o) const
{
    return SameValue(pos, o.pos) && SameValue(red, o.red) && SameValue(green, o.green) &&
           SameValue(blue, o.blue) && SameValue(filter, o.filter) && SameValue(transmit, o.transmit);
}

void ColorMapEdit::Restore(const std::vector<Stop> &stops) const
{
    // Cells go in as they are, in their order: AddColor would sort them and
    // put stops that share a position the other way round.
    auto map = std::make_unique<ColorMap>();
    map->cells.reserve(stops.size());
    for (const Stop &s : stops)
        map->cells.emplace_back(Color(s.red, s.green, s.blue, s.filter, s.transmit), s.pos);
    if (Pigment *pigment = part_.Find().pigment)
        pigment->colorMap = std::move(map);
}

void ColorMapEdit::Redo(EditSession &) { Restore(after_); }

void ColorMapEdit::Undo(EditSession &) { Restore(before_); }

bool ColorMapEdit::Absorb(const Edit &later)
{
    const auto *next = dynamic_cast<const ColorMapEdit *>(&later);
    if (next == nullptr || stroke_ == 0 || next->stroke_ != stroke_ || !(next->part_ == part_))
        return false;
    // before_ stays: a stop moved from 0.2 to 0.3 and then to 0.5 in one stroke becomes a single
    // step from 0.2 to 0.5. Stroke 0 does not merge.
    after_ = next->after_;
    return true;
}

bool ColorMapEdit::IsEmpty() const { return !found_ || before_ == after_; }
