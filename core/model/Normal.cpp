#include "model/Normal.h"

#include <cmath>

#include "model/PatternValues.h"
#include "model/PovLanguage.h"
#include "model/PovText.h"

namespace {
// What POV-Ray takes when a bump map's bump_size is left out.
const float kPovBumpSize = float(PovLanguage::ImageItems().Find("bump_size")->byDefault[0]);
}

const char *const normalTypeStrings[kNormalTypeCount] = {
    "agate", "bump_map", "bumps", "crackle", "dents", "granite", "marble",
    "leopard", "none", "onion", "wood", "wrinkles", "ripples", "waves",
};

const char *const niceNormalTypeStrings[kNormalTypeCount] = {
    "Agate", "Bump map", "Bumps", "Crackle", "Dents", "Granite", "Marble",
    "Leopard", "None", "Onion", "Wood", "Wrinkles", "Ripples", "Waves",
};

bool Normal::SetImagePath(const char *path)
{
    return path != nullptr && ImageFile::Store(&imagePath, path);
}

std::string Normal::Text(signed char indent) const
{
    std::string text;
    // A bump map without a file would be an empty "normal { }", which
    // POV-Ray refuses.
    // So would a kind POV-Ray has no word for, or an amount it cannot read.
    const char *keyword = PatternKeyword();
    if (type == NORMAL_NONE || keyword == nullptr || value == 0.0f || !std::isfinite(value) ||
        (type == NORMAL_BUMP_MAP && !ImageFile::IsWritable(imagePath)))
        return text;
    const int level = PovText::Level(indent);
    const std::string prefix = PovText::Tabs(level);
    const auto inner = static_cast<signed char>(level + 1);
    text = prefix + "normal {\n";
    if (type == NORMAL_BUMP_MAP) {
        ImageFile::AppendMapStart(&text, prefix, "bump_map", imagePath.c_str(), mode, mapType, interpolate);
        if (bumpSize != kPovBumpSize && std::isfinite(bumpSize))
            text += "bump_size " + PovText::Number(bumpSize) + " ";
        text += "}\n";
    } else {
        const std::string leading = type == NORMAL_TABLE_PATTERN ? extras.Get().items.LeadingText(keyword) : "";
        if (leading.empty()) {
            PovText::AppendLine(&text, prefix, keyword, value);
        } else {
            // The amount would follow the leading values after a comma; its
            // keyword says the same unmistakably.
            text += prefix + "\t" + keyword + leading + "\n";
            PovText::AppendLine(&text, prefix, "bump_size", value);
        }
        if (!extras.Get().items.Has("turbulence"))
            PovText::AppendTurbulence(&text, prefix, turbulence);
        PatternValues::AppendText(*this, &text, prefix, true);
    }
    text += extras.Get().items.Text(inner, keyword);
    text += rotate.Text(inner);
    text += scale.Text(inner);
    text += translate.Text(inner);
    text += extras.Get().transforms.Text(inner);
    text += prefix + "}\n";
    return text;
}

const char *Normal::PatternKeyword() const
{
    if (type >= 0 && type < kNormalTypeCount)
        return normalTypeStrings[type];
    return type == NORMAL_TABLE_PATTERN ? extras.Get().TableKeyword(PovLanguage::kNormal) : nullptr;
}

kit::Message Normal::Flatten() const
{
    kit::Message message(kArchiveCode);
    message.AddInt32("type", type);
    message.AddFloat("value", value);
    PatternValues::Flatten(*this, &message);
    ImageFile::FlattenMap(*this, &message);
    message.AddFloat("bumpSize", bumpSize);
    message.AddBool("sizesAsShown", true);
    message.AddMessage("rotate", rotate.Flatten());
    message.AddMessage("scale", scale.Flatten());
    message.AddMessage("translate", translate.Flatten());
    PatternExtras::AddTo(extras, &message);
    return message;
}

int32_t Normal::Unflatten(const kit::Message *message)
{
    if (message == nullptr || message->what != kArchiveCode)
        return -1;
    int32_t kind;
    if (message->FindInt32("type", &kind) == kit::kOk)
        type = NormalType(kind);
    message->FindFloat("value", &value);
    PatternValues::Unflatten(*message, this);
    ImageFile::UnflattenMap(*message, this);
    message->FindFloat("bumpSize", &bumpSize);
    bool asShown = false;
    if (message->FindBool("sizesAsShown", &asShown) != kit::kOk && bumpSize == 1.0f)
        bumpSize = kPovBumpSize;
    rotate.Unflatten(message->MessageAt("rotate"));
    scale.Unflatten(message->MessageAt("scale"));
    translate.Unflatten(message->MessageAt("translate"));
    PatternExtras::ReadFrom(*message, &extras);
    return 0;
}
