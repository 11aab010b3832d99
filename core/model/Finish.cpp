/*
 * Turns a finish into a POV-Ray block and into an archive message and back. One table of number
 * fields drives all three, so a row added there is written, archived and read together. Whatever
 * the table does not cover sits in the items, which follow the numbers in the text and take
 * precedence over a number with the same keyword.
 */
#include "model/Finish.h"

#include <iterator>

#include "model/PovLanguage.h"
#include "model/PovText.h"

namespace {
// What POV-Ray takes when phong_size is left out.
const float kPovPhongSize = float(PovLanguage::FinishItems().Find("phong_size")->byDefault[0]);
// POV-Ray renders a roughness of 0, with a warning, as a highlight spread
// over the whole surface; a roughness this large renders the same, quietly.
const float kLikeZeroRoughness = 1000000.0f;

// The order here is the order in the text. The last value marks fields written even at POV-Ray's
// default. Each keyword must be one FinishItems() knows, because Item() dereferences what it
// finds.
const Finish::Field kFields[] = {
    {"ambient", &Finish::ambient, "ambient", true},
    {"diffuse", &Finish::diffuse, "diffuse", true},
    {"brilliance", &Finish::brilliance, "brilliance", false},
    {"phong", &Finish::phong, "phong", false},
    {"phong_size", &Finish::phongSize, "phongSize", false},
    {"specular", &Finish::specular, "specular", false},
    {"roughness", &Finish::roughness, "roughness", true},
    {"metallic", &Finish::metallic, "metallic", false},
    {"reflection", &Finish::reflection, "reflection", false},
    {"crand", &Finish::crand, "crand", false},
};
}  // namespace

const PovLanguage::Item &Finish::Field::Item() const { return *PovLanguage::FinishItems().Find(keyword); }

const Finish::Field *Finish::Fields(size_t *count)
{
    *count = std::size(kFields);
    return kFields;
}

std::string Finish::Text(signed char indent) const
{
    const std::string prefix = PovText::Tabs(indent);
    std::string text = prefix + "finish {\n";
    for (const Field &f : kFields) {
        // An item of the field's keyword (a colored ambient) stands for it.
        float value = this->*f.field;
        // The default is narrowed to float first, so that a field holding it compares equal and is
        // left out.
        if (items.Get().Has(f.keyword) || (!f.always && value == float(f.Item().byDefault[0])))
            continue;
        // Only the written value changes: the field, and so the archive, keeps its 0.
        if (f.field == &Finish::roughness && value == 0.0f)
            value = kLikeZeroRoughness;
        PovText::AppendLine(&text, prefix, f.keyword, value);
    }
    text += items.Get().Text(static_cast<signed char>(PovText::Level(indent) + 1), "");
    text += prefix + "}\n";
    return text;
}

kit::Message Finish::Flatten() const
{
    kit::Message message(kArchiveCode);
    for (const Field &f : kFields)
        message.AddFloat(f.archiveName, this->*f.field);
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
    for (const Field &f : kFields)
        message->FindFloat(f.archiveName, &(this->*f.field));
    bool asShown = false;
    // Without the mark Flatten() adds, a phong size of 1 is read as POV-Ray's default; with it, 1
    // stays 1.
    if (message->FindBool("sizesAsShown", &asShown) != kit::kOk && phongSize == 1.0f)
        phongSize = kPovPhongSize;
    rotate.Unflatten(message->MessageAt("rotate"));
    scale.Unflatten(message->MessageAt("scale"));
    translate.Unflatten(message->MessageAt("translate"));
    // An archive without items leaves those already held as they are.
    if (message->HasField("items"))
        items.Edit().Unflatten(message->MessageAt("items"));
    return 0;
}
