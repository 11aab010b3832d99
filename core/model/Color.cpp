/*
 * Writes a color as scene text and carries it to and from an archive message. Text picks the
 * shortest of four keywords that still holds each non-zero component, while Flatten stores all
 * five floats under the names that Unflatten looks up, so those two must change together.
 */
#include "model/Color.h"

#include "model/PovText.h"

Color::Color(float red, float green, float blue, float filter, float transmit)
    : red(red), green(green), blue(blue), filter(filter), transmit(transmit)
{
}

std::string Color::Text(signed char indent) const
{
    std::string text = PovText::Tabs(indent);
    // The stored values choose the form, so a filter of 0.0001 still says rgbf.
    const float all[5] = {red, green, blue, filter, transmit};
    if (filter != 0.0f && transmit != 0.0f) {
        text += "color rgbft " + PovText::Vector(all, 5);
    } else if (filter != 0.0f) {
        text += "color rgbf " + PovText::Vector(all, 4);
    } else if (transmit != 0.0f) {
        // The fourth number of rgbt is transmit, so the first four entries of `all` would put
        // filter in its place: (1, 0, 0, 0, 0.5) has to give 1, 0, 0, 0.5.
        const float rgbt[4] = {red, green, blue, transmit};
        text += "color rgbt " + PovText::Vector(rgbt, 4);
    } else {
        text += "color rgb " + PovText::Vector(all, 3);
    }
    return text;
}

kit::Message Color::Flatten() const
{
    kit::Message message(kArchiveCode);
    message.AddFloat("red", red);
    message.AddFloat("green", green);
    message.AddFloat("blue", blue);
    message.AddFloat("filter", filter);
    message.AddFloat("transmit", transmit);
    return message;
}

int32_t Color::Unflatten(const kit::Message *message)
{
    if (message == nullptr || message->what != kArchiveCode)
        return -1;
    message->FindFloat("red", &red);
    message->FindFloat("green", &green);
    message->FindFloat("blue", &blue);
    message->FindFloat("filter", &filter);
    message->FindFloat("transmit", &transmit);
    return 0;
}
