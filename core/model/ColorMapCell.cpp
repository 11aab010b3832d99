/*
 * Writes one map entry as a bracketed line, and archives it as a position with the color nested as
 * a message of its own.
 */
#include "model/ColorMapCell.h"

#include "model/PovText.h"

ColorMapCell::ColorMapCell(Color color, float pos) : pos(pos), color(color) {}

std::string ColorMapCell::Text(signed char indent) const
{
    std::string text = PovText::Tabs(indent);
    // The line already has its TABs, so the color is asked for none.
    text += "[ " + PovText::Number(pos) + " " + color.Text(0) + "]\n";
    return text;
}

kit::Message ColorMapCell::Flatten() const
{
    kit::Message message(kArchiveCode);
    message.AddFloat("pos", pos);
    message.AddMessage("color", color.Flatten());
    return message;
}

int32_t ColorMapCell::Unflatten(const kit::Message *message)
{
    if (message == nullptr || message->what != kArchiveCode)
        return -1;
    message->FindFloat("pos", &pos);
    // Color::Unflatten refuses null or another code without touching the color; the cell still
    // returns 0 then.
    color.Unflatten(message->MessageAt("color"));
    return 0;
}
