#include "model/Finish.h"

#include "model/PovLanguage.h"
#include "model/PovText.h"

namespace {
// What POV-Ray takes when phong_size is left out.
const float kPovPhongSize = float(PovLanguage::FinishItems().Find("phong_size")->byDefault[0]);
// POV-Ray renders a roughness of 0, with a warning, as a highlight spread
// over the whole surface; a roughness this large renders the same, quietly.
const float kLikeZeroRoughness = 1000000.0f;
}

std::string Finish::Text(signed char indent) const
{
    const std::string prefix = PovText::Tabs(indent);
    std::string text = prefix + "finish {\n";
    if (!items.Get().Has("ambient"))
        PovText::AppendLine(&text, prefix, "ambient", ambient);
    PovText::AppendLine(&text, prefix, "diffuse", diffuse);
    if (brilliance != 1.0f)
        PovText::AppendLine(&text, prefix, "brilliance", brilliance);
    if (phong != 0.0f)
        PovText::AppendLine(&text, prefix, "phong", phong);
    if (phongSize != kPovPhongSize)
        PovText::AppendLine(&text, prefix, "phong_size", phongSize);
    if (specular != 0.0f)
        PovText::AppendLine(&text, prefix, "specular", specular);
    PovText::AppendLine(&text, prefix, "roughness", roughness == 0.0f ? kLikeZeroRoughness : roughness);
    if (metallic != 0.0f)
        PovText::AppendLine(&text, prefix, "metallic", metallic);
    if (reflection != 0.0f && !items.Get().Has("reflection"))
        PovText::AppendLine(&text, prefix, "reflection", reflection);
    if (crand != 0.0f)
        PovText::AppendLine(&text, prefix, "crand", crand);
    text += items.Get().Text(static_cast<signed char>(PovText::Level(indent) + 1), "");
    text += prefix + "}\n";
    return text;
}

kit::Message Finish::Flatten() const
{
    kit::Message message(kArchiveCode);
    message.AddFloat("ambient", ambient);
    message.AddFloat("diffuse", diffuse);
    message.AddFloat("brilliance", brilliance);
    message.AddFloat("phong", phong);
    message.AddFloat("phongSize", phongSize);
    message.AddFloat("specular", specular);
    message.AddFloat("roughness", roughness);
    message.AddFloat("metallic", metallic);
    message.AddFloat("reflection", reflection);
    message.AddFloat("crand", crand);
    message.AddBool("sizesAsShown", true);
    message.AddMessage("rotate", rotate.Flatten());
    message.AddMessage("scale", scale.Flatten());
    message.AddMessage("translate", translate.Flatten());
    if (!items.empty())
        message.AddMessage("items", items.Get().Flatten());
    return message;
}

int32_t Finish::Unflatten(const kit::Message *message)
{
    if (message == nullptr || message->what != kArchiveCode)
        return -1;
    message->FindFloat("ambient", &ambient);
    message->FindFloat("diffuse", &diffuse);
    message->FindFloat("brilliance", &brilliance);
    message->FindFloat("phong", &phong);
    message->FindFloat("phongSize", &phongSize);
    bool asShown = false;
    if (message->FindBool("sizesAsShown", &asShown) != kit::kOk && phongSize == 1.0f)
        phongSize = kPovPhongSize;
    message->FindFloat("specular", &specular);
    message->FindFloat("roughness", &roughness);
    message->FindFloat("metallic", &metallic);
    message->FindFloat("reflection", &reflection);
    message->FindFloat("crand", &crand);
    rotate.Unflatten(message->MessageAt("rotate"));
    scale.Unflatten(message->MessageAt("scale"));
    translate.Unflatten(message->MessageAt("translate"));
    if (message->HasField("items"))
        items.Edit().Unflatten(message->MessageAt("items"));
    return 0;
}
