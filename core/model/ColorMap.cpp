#include "model/ColorMap.h"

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

const char *ColorMap::Text(signed char indent)
{
    const int level = PovText::Level(indent);
    const std::string prefix = PovText::Tabs(level);
    text_ = prefix + "color_map {\n";
    for (ColorMapCell &cell : cells)
        text_ += cell.Text(static_cast<signed char>(level + 1));
    text_ += prefix + "}\n";
    return text_.c_str();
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
    for (int32_t i = 0; i < count; ++i) {
        const kit::Message *entry = message->MessageAt("colorCell", i);
        if (entry == nullptr)
            break;
        ColorMapCell cell;
        cell.Unflatten(entry);
        AddColor(cell.color, cell.pos);
    }
    return 0;
}
