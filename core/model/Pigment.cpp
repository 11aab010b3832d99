#include "model/Pigment.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kit/KrDebug.h"
#include "model/PatternValues.h"
#include "model/PovText.h"

const char *const pigmentTypeStrings[kPigmentTypeCount] = {
    "color",   "image_map", "agate",     "bozo",    "checker", "crackle",  "cylindrical", "dents",
    "granite", "gradient",  "hexagon",   "leopard", "mandel",  "marble",   "onion",       "quilted",
    "spherical", "spiral1", "spiral2",   "wood",    "wrinkles", "ripples", "waves",       "radial",
};

const char *const nicePigmentTypeStrings[kPigmentTypeCount] = {
    "Color",   "Image map", "Agate",     "Bozo",    "Checker", "Crackle",  "Cylindrical", "Dents",
    "Granite", "Gradient",  "Hexagon",   "Leopard", "Mandel",  "Marble",   "Onion",       "Quilted",
    "Spherical", "Spiral1", "Spiral2",   "Wood",    "Wrinkles", "Ripples", "Waves",       "Radial",
};

Pigment::Pigment() : colorMap(std::make_unique<ColorMap>()) {}

bool Pigment::SetImagePath(const char *path)
{
    return path != nullptr && ImageFile::Store(&imagePath, path);
}

void Pigment::SetColorMap(const ColorMap *map)
{
    if (map != nullptr)
        colorMap = map->Clone();
}

std::string Pigment::Text(signed char indent) const
{
    const int level = PovText::Level(indent);
    const std::string prefix = PovText::Tabs(level);
    const auto inner = static_cast<signed char>(level + 1);
    std::string text = prefix + "pigment {\n";
    switch (type) {
    case PIGMENT_COLOR:
        text += color1.Text(inner);
        text += "\n";
        break;
    case PIGMENT_IMAGE_MAP:
        AppendImageMap(&text, prefix);
        break;
    case PIGMENT_CHECKER:
        PovText::Append(&text, "%s\t%s\n", prefix.c_str(), pigmentTypeStrings[type]);
        text += color1.Text(inner);
        text += ", \n";
        text += color2.Text(inner);
        text += "\n";
        AppendBlockPatternValues(&text, prefix);
        break;
    case PIGMENT_HEXAGON:
        PovText::Append(&text, "%s\t%s\n", prefix.c_str(), pigmentTypeStrings[type]);
        text += color1.Text(inner);
        text += ", \n";
        text += color2.Text(inner);
        text += ", \n";
        text += color3.Text(inner);
        text += "\n";
        AppendBlockPatternValues(&text, prefix);
        break;
    case PIGMENT_GRADIENT:
        // Along an axis, the field; along any other vector, the item.
        if (extras.Get().items.Has("direction"))
            text += prefix + "\t" + pigmentTypeStrings[type] + extras.Get().items.LeadingText("gradient") + "\n";
        else
            PovText::Append(&text, "%s\t%s %c\n", prefix.c_str(), pigmentTypeStrings[type], direction);
        AppendColorMapBlock(&text, prefix, level);
        break;
    case PIGMENT_MANDEL:
        PovText::Append(&text, "%s\t%s %d\n", prefix.c_str(), pigmentTypeStrings[type],
                        std::min(mandelIterations, kMaxWrittenMandelIterations));
        AppendColorMapBlock(&text, prefix, level);
        break;
    case PIGMENT_QUILTED:
        PovText::Append(&text, "%s\t%s ", prefix.c_str(), pigmentTypeStrings[type]);
        if (control0 != 1.0f && std::isfinite(control0))
            text += "control0 " + PovText::Number(control0) + " ";
        if (control1 != 1.0f && std::isfinite(control1))
            text += "control1 " + PovText::Number(control1) + " ";
        text += "\n";
        AppendColorMapBlock(&text, prefix, level);
        break;
    case PIGMENT_SPIRAL1:
    case PIGMENT_SPIRAL2:
        PovText::Append(&text, "%s\t%s %d\n", prefix.c_str(), pigmentTypeStrings[type], numberOfArms);
        AppendColorMapBlock(&text, prefix, level);
        break;
    default:
        if (const char *keyword = PatternKeyword()) {
            text += prefix + "\t" + keyword +
                    (type == PIGMENT_TABLE_PATTERN ? extras.Get().items.LeadingText(keyword) : "") + "\n";
            AppendColorMapBlock(&text, prefix, level);
        } else {
            // A kind POV-Ray has no word for: the plain color, since an
            // empty pigment makes it warn.
            text += color1.Text(inner);
            text += "\n";
        }
        break;
    }
    if (const char *keyword = PatternKeyword(); keyword != nullptr && type != PIGMENT_COLOR)
        text += extras.Get().items.Text(inner, keyword);
    text += rotate.Text(inner);
    text += scale.Text(inner);
    text += translate.Text(inner);
    text += extras.Get().transforms.Text(inner);
    text += prefix + "}\n";
    return text;
}

const char *Pigment::PatternKeyword() const
{
    if (type >= 0 && type < kPigmentTypeCount)
        return pigmentTypeStrings[type];
    return type == PIGMENT_TABLE_PATTERN ? extras.Get().TableKeyword(PovLanguage::kPigment) : nullptr;
}

void Pigment::AppendColorMapBlock(std::string *out, const std::string &prefix, int level) const
{
    if (!extras.Get().items.Has("turbulence"))
        PovText::AppendTurbulence(out, prefix, turbulence);
    // Without a color_map (none is written for an empty one) POV-Ray uses its own.
    *out += colorMap->Text(static_cast<signed char>(level + 1));
    PatternValues::AppendText(*this, out, prefix, true);
}

void Pigment::AppendBlockPatternValues(std::string *out, const std::string &prefix) const
{
    if (blockPatternValues)
        PatternValues::AppendText(*this, out, prefix, false);
}

void Pigment::AppendImageMap(std::string *out, const std::string &prefix) const
{
    // Without a file the pigment stays POV-Ray's default until one is chosen.
    if (!ImageFile::IsWritable(imagePath)) {
        // Said outright: an empty pigment makes POV-Ray warn.
        const auto inner = static_cast<signed char>(PovText::Level(int(prefix.size())) + 1);
        *out += prefix + "\t// no image file chosen\n" + Color().Text(inner) + "\n";
        return;
    }
    ImageFile::AppendMapStart(out, prefix, "image_map", imagePath.c_str(), mode, mapType, interpolate);
    if (mapFilter != 0.0f && std::isfinite(mapFilter))
        *out += "filter all " + PovText::Number(mapFilter) + " ";
    if (mapTransmit != 0.0f && std::isfinite(mapTransmit))
        *out += "transmit all " + PovText::Number(mapTransmit) + " ";
    *out += "}\n";
}

kit::Message Pigment::Flatten() const
{
    kit::Message message(kArchiveCode);
    message.AddInt32("type", type);
    message.AddMessage("color1", color1.Flatten());
    message.AddMessage("color2", color2.Flatten());
    message.AddMessage("color3", color3.Flatten());
    message.AddMessage("colorMap", colorMap->Flatten());
    PatternValues::Flatten(*this, &message);
    message.AddInt8("direction", int8_t(direction));
    ImageFile::FlattenMap(*this, &message);
    message.AddFloat("mapFilter", mapFilter);
    message.AddFloat("mapTransmit", mapTransmit);
    message.AddInt32("mandelIterations", mandelIterations);
    message.AddInt32("numberOfArms", numberOfArms);
    message.AddFloat("control0", control0);
    message.AddFloat("control1", control1);
    // Left out when false, so an older archive is written back as it was.
    if (blockPatternValues)
        message.AddBool("blockPatternValues", true);
    message.AddMessage("rotate", rotate.Flatten());
    message.AddMessage("scale", scale.Flatten());
    message.AddMessage("translate", translate.Flatten());
    PatternExtras::AddTo(extras, &message);
    return message;
}

int32_t Pigment::Unflatten(const kit::Message *message)
{
    if (message == nullptr || message->what != kArchiveCode)
        return -1;
    int32_t kind;
    if (message->FindInt32("type", &kind) == kit::kOk)
        type = PigmentType(kind);

    const kit::Message *first = message->MessageAt("color1");
    if (first == nullptr) {
        kit::Message unused;  // only asked for the reason
        const kit::status_t status = message->FindMessage("color1", &unused);
        if (status == kit::kNameNotFound)
            KrTrace("'color1' : B_NAME_NOT_FOUND");
        else if (status == kit::kBadType)
            KrTrace("'color1' : B_BAD_TYPE");
        return status;
    }
    color1.Unflatten(first);
    color2.Unflatten(message->MessageAt("color2"));
    color3.Unflatten(message->MessageAt("color3"));
    colorMap->Unflatten(message->MessageAt("colorMap"));
    PatternValues::Unflatten(*message, this);
    // Written bare after "gradient": only an axis may get there.
    int8_t axis;
    if (message->FindInt8("direction", &axis) == kit::kOk && (axis == 'x' || axis == 'y' || axis == 'z'))
        direction = char(axis);
    ImageFile::UnflattenMap(*message, this);
    message->FindFloat("mapFilter", &mapFilter);
    message->FindFloat("mapTransmit", &mapTransmit);
    message->FindInt32("mandelIterations", &mandelIterations);
    message->FindInt32("numberOfArms", &numberOfArms);
    message->FindFloat("control0", &control0);
    message->FindFloat("control1", &control1);
    blockPatternValues = false;
    message->FindBool("blockPatternValues", &blockPatternValues);
    rotate.Unflatten(message->MessageAt("rotate"));
    scale.Unflatten(message->MessageAt("scale"));
    translate.Unflatten(message->MessageAt("translate"));
    PatternExtras::ReadFrom(*message, &extras);
    return 0;
}
