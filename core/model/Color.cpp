#include "model/Color.h"

#include "model/PovText.h"

Color::Color(float red, float green, float blue, float filter, float transmit)
    : red(red), green(green), blue(blue), filter(filter), transmit(transmit)
{
}

const char *Color::Text(signed char indent)
{
    text_ = PovText::Tabs(indent);
    // The stored values choose the form, so a filter of 0.0001 still says rgbf.
    if (filter != 0.0f && transmit != 0.0f)
        PovText::Append(&text_, "color rgbft <%.3f, %.3f, %.3f, %.3f, %.3f>", red, green, blue, filter, transmit);
    else if (filter != 0.0f)
        PovText::Append(&text_, "color rgbf <%.3f, %.3f, %.3f, %.3f>", red, green, blue, filter);
    else if (transmit != 0.0f)
        PovText::Append(&text_, "color rgbt <%.3f, %.3f, %.3f, %.3f>", red, green, blue, transmit);
    else
        PovText::Append(&text_, "color rgb <%.3f, %.3f, %.3f>", red, green, blue);
    return text_.c_str();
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
