/*
 * Writes one transformation as a POV-Ray line and stores or restores its three components. The
 * kind chooses the keyword and the neutral value, and a vector equal to its neutral value gives no
 * text, so owners can append the result unconditionally.
 */
#include "model/VectorXYZ.h"

#include <cmath>

#include "model/PovText.h"

VectorXYZ::VectorXYZ(VectorType type, float x, float y, float z) : type(type), x(x), y(y), z(z) {}

std::string VectorXYZ::Text(signed char indent) const
{
    std::string text;
    const char *keyword = nullptr;
    float neutral = 0.0f;
    // These tests rely on the enum keeping the four owners of each transformation together: 1 to 4
    // rotate, 5 to 8 scale, 9 to 12 translate.
    if (type >= VECTOR_TEXTURE_ROTATE && type <= VECTOR_FINISH_ROTATE) {
        keyword = "rotate";
    } else if (type >= VECTOR_TEXTURE_SCALE && type <= VECTOR_FINISH_SCALE) {
        keyword = "scale";
        neutral = 1.0f;
    } else if (type >= VECTOR_TEXTURE_TRANSLATE && type <= VECTOR_FINISH_TRANSLATE) {
        keyword = "translate";
    }
    // A vector POV-Ray could not read changes nothing.
    if (keyword == nullptr || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return text;
    // Zeros are replaced in a copy, so the stored vector keeps them. A scale of 0, 2, 1 is written
    // as <1.000, 2.000, 1.000>, while 0, 1, 1 becomes neutral and writes nothing.
    float values[3] = {x, y, z};
    // POV-Ray scales by 1 where it is told 0, with a warning: say 1.
    if (neutral == 1.0f)
        for (float &value : values)
            if (value == 0.0f)
                value = 1.0f;
    if (values[0] != neutral || values[1] != neutral || values[2] != neutral)
        text = PovText::Tabs(indent) + keyword + " " + PovText::Vector(values, 3) + "\n";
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
    // A component missing from the archive keeps its present value.
    message->FindFloat("x", &x);
    message->FindFloat("y", &y);
    message->FindFloat("z", &z);
    return 0;
}
