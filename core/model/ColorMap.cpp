#include "model/ColorMap.h"

#include <algorithm>
#include <cmath>

#include "model/PovText.h"

std::unique_ptr<ColorMap> ColorMap::Clone() const
{
    auto clone = std::make_unique<ColorMap>();
    clone->cells = cells;
    return clone;
}

void ColorMap::AddColor(Color color, float pos)
{
    auto at = cells.begin();
    while (at != cells.end() && !(at->pos >= pos))
        ++at;
    cells.insert(at, ColorMapCell(color, pos));
}

std::string ColorMap::Text(signed char indent) const
{
    std::vector<const ColorMapCell *> written;
    written.reserve(cells.size());
    for (const ColorMapCell &cell : cells)
        if (std::isfinite(cell.pos))
            written.push_back(&cell);
    // POV-Ray refuses an empty map.
    if (written.empty())
        return "";
    // ... and one longer than it can hold: a longer map is thinned evenly,
    // keeping its first and last cell.
    const size_t count = std::min(written.size(), kMaxWrittenCells);
    const int level = PovText::Level(indent);
    const std::string prefix = PovText::Tabs(level);
    std::string text = prefix + "color_map {\n";
    for (size_t i = 0; i < count; ++i) {
        const size_t at = count == 1 ? 0 : (i * (written.size() - 1) + (count - 1) / 2) / (count - 1);
        text += written[at]->Text(static_cast<signed char>(level + 1));
    }
    text += prefix + "}\n";
    return text;
}

kit::Message ColorMap::Flatten() const
{
    kit::Message message(kArchiveCode);
    message.AddInt32("colorCount", int32_t(cells.size()));
    for (const ColorMapCell &cell : cells)
        message.AddMessage("colorCell", cell.Flatten());
    return message;
}

int32_t ColorMap::Unflatten(const kit::Message *message)
{
    if (message == nullptr || message->what != kArchiveCode)
        return -1;
    int32_t count = 0;
    message->FindInt32("colorCount", &count);
    // The count comes from a file: trust only the cells that are really there.
    // They stay in the archive's order, out of order or not: POV-Ray uses a
    // map's entries in the order they are written.
    for (int32_t i = 0; i < count; ++i) {
        const kit::Message *entry = message->MessageAt("colorCell", i);
        if (entry == nullptr)
            break;
        ColorMapCell cell;
        cell.Unflatten(entry);
        cells.push_back(cell);
    }
    return 0;
}
