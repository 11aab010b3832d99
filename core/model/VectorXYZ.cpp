#include "model/VectorXYZ.h"

#include "model/PovText.h"

VectorXYZ::VectorXYZ(VectorType type, float x, float y, float z) : type(type), x(x), y(y), z(z) {}

std::string VectorXYZ::Text(signed char indent) const
{
    std::string text;
    const char *keyword = nullptr;
    float neutral = 0.0f;
    if (type >= VECTOR_TEXTURE_ROTATE && type <= VECTOR_FINISH_ROTATE) {
        keyword = "rotate";
    } else if (type >= VECTOR_TEXTURE_SCALE && type <= VECTOR_FINISH_SCALE) {
        keyword = "scale";
        neutral = 1.0f;
    } else if (type >= VECTOR_TEXTURE_TRANSLATE && type <= VECTOR_FINISH_TRANSLATE) {
        keyword = "translate";
    }
    if (keyword != nullptr && (x != neutral || y != neutral || z != neutral)) {
        text = PovText::Tabs(indent);
        const float values[3] = {x, y, z};
        text += std::string(keyword) + " " + PovText::Vector(values, 3) + "\n";
    }
    return text;
}

kit::Message VectorXYZ::Flatten() const
{
    kit::Message message(kArchiveCode);
    message.AddFloat("x", x);
    message.AddFloat("y", y);
    message.AddFloat("z", z);
    return message;
}

int32_t VectorXYZ::Unflatten(const kit::Message *message)
{
    if (message == nullptr || message->what != kArchiveCode)
        return -1;
    message->FindFloat("x", &x);
    message->FindFloat("y", &y);
    message->FindFloat("z", &z);
    return 0;
}
