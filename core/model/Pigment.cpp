/*
 * Writes a pigment as POV-Ray text and carries it to and from archives. Text wraps the body that
 * EntryBody makes; pigment_pattern puts the same body between braces of its own. EntryBody first
 * looks for a pattern built of pigments and hands it to PatternBody; otherwise it goes by the
 * kind, with the values from PatternLineValues on the keyword's line and the colour map after it,
 * or with block colours. Both end with the items and transformations, in the order PatternValues
 * sets.
 */
#include "model/Pigment.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "kit/Diagnostics.h"
#include "model/PatternValues.h"
#include "model/PovText.h"

// The kind is the index here and the archive stores it as a number, so a string must keep its
// place. The next array has the same order.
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

// EntryBody, Flatten and Unflatten use colorMap without a test for null, so a new pigment starts
// with a map.
Pigment::Pigment() : colorMap(std::make_unique<ColorMap>()) {}

bool Pigment::SetImagePath(const char *path)
{
    return path != nullptr && ImageFile::Store(&imagePath, path);
}

// The pigment takes a clone, so the caller keeps its own map. Null leaves the present map in
// place, which keeps colorMap from becoming null.
void Pigment::SetColorMap(const ColorMap *map)
{
    if (map != nullptr)
        colorMap = map->Clone();
}

std::string Pigment::Text(signed char indent) const
{
    const int level = PovText::Level(indent);
    const std::string prefix = PovText::Tabs(level);
    return prefix + "pigment {\n" + EntryBody(indent) + prefix + "}\n";
}

std::string Pigment::EntryBody(signed char indent) const
{
    const int level = PovText::Level(indent);
    const std::string prefix = PovText::Tabs(level);
    const auto inner = static_cast<signed char>(level + 1);
    const PatternParts &parts = extras.Get().parts;
    // A pattern of pigments, or pigment_pattern (whose pigment is held even
    // when it blends colours).
    const char *partsKeyword = PartsKeyword(PovLanguage::kPigment);
    // A plain colour and an image map give no parts keyword, so parts they may still hold are not
    // written. A pigment_pattern without a map of pigments passes its colour map on as the text to
    // place.
    if (partsKeyword != nullptr && (!parts.pigments.empty() || std::string_view(partsKeyword) == "pigment_pattern"))
        return PatternBody(indent, PovLanguage::kPigment,
                           parts.pigments.empty() ? colorMap->Text(inner) : PartsText(inner));
    std::string text;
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
    default:
        // PatternKeyword is null for a number outside the known kinds, such as one read from an
        // archive.
        if (const char *keyword = PatternKeyword()) {
            text += prefix + "\t" + keyword + PatternLineValues() + "\n";
            AppendColorMapBlock(&text, prefix, level);
        } else {
            // A kind POV-Ray has no word for: the plain color, since an
            // empty pigment makes it warn.
            text += color1.Text(inner);
            text += "\n";
        }
        break;
    }
    // For a plain colour the keyword is null, so no pattern items are written, but its
    // transformations are.
    PatternValues::AppendItemsAndTransforms(&text, *this, inner, type != PIGMENT_COLOR ? PatternKeyword() : nullptr,
                                            false);
    return text;
}

// Gives what follows the keyword on its line, with its own leading space, so EntryBody and
// PatternBody can append it directly. It is empty for kinds without such values.
std::string Pigment::PatternLineValues() const
{
    std::string values;
    switch (type) {
    case PIGMENT_GRADIENT:
        // Along an axis, the field; along any other vector, the item.
        values = extras.Get().items.Has("direction") ? extras.Get().items.LeadingText("gradient")
                                                     : std::string(" ") + direction;
        break;
    case PIGMENT_MANDEL:
        // The limit applies to the text alone; the field and the archive keep the number as set.
        values = " " + std::to_string(std::min(mandelIterations, kMaxWrittenMandelIterations));
        break;
    case PIGMENT_QUILTED:
        values = " ";
        // 1.0 is left out, as is a number that is not finite: with control0 at 0.5 and control1 at
        // 1.0, just control0 is written.
        if (control0 != 1.0f && std::isfinite(control0))
            values += "control0 " + PovText::Number(control0) + " ";
        if (control1 != 1.0f && std::isfinite(control1))
            values += "control1 " + PovText::Number(control1) + " ";
        break;
    case PIGMENT_SPIRAL1:
    case PIGMENT_SPIRAL2:
        values = " " + std::to_string(numberOfArms);
        break;
    case PIGMENT_TABLE_PATTERN:
        if (const char *keyword = PatternKeyword())
            values = extras.Get().items.LeadingText(keyword);
        break;
    default:
        break;
    }
    return values;
}

const char *Pigment::PartsKeyword(PovLanguage::Use use) const
{
    // These two take no parts. The other kinds below kPigmentTypeCount give their string whatever
    // the use; the use matters for a pattern held in the extras.
    if (type == PIGMENT_COLOR || type == PIGMENT_IMAGE_MAP)
        return nullptr;
    if (type >= 0 && type < kPigmentTypeCount)
        return pigmentTypeStrings[type];
    return type == PIGMENT_TABLE_PATTERN ? extras.Get().PartsKeyword(use, true) : nullptr;
}

bool Pigment::TakesList(PovLanguage::Use use) const { return ListLength(use) > 0; }

size_t Pigment::ListLength(PovLanguage::Use use) const
{
    const char *keyword = PartsKeyword(use);
    const PovLanguage::Pattern *pattern = keyword != nullptr ? PovLanguage::FindPattern(keyword, use) : nullptr;
    // 0 stands for no list: no keyword, a pattern not found for this use, or one whose entries are
    // no list. TakesList rests on this.
    return pattern != nullptr && pattern->entries == PovLanguage::Entries::kList ? pattern->listLength : 0;
}

std::string Pigment::PartsText(signed char indent) const
{
    const EntryList<Pigment> &pigments = extras.Get().parts.pigments;
    const size_t listLength = ListLength(PovLanguage::kPigment);
    return listLength > 0 ? pigments.ListText(indent, listLength) : pigments.MapText(indent, "pigment_map");
}

// `parts` comes ready made, since the caller knows whether it is pigments or a colour map; what is
// decided here is its place.
std::string Pigment::PatternBody(signed char indent, PovLanguage::Use use, const std::string &parts) const
{
    const char *keyword = PartsKeyword(use);
    if (keyword == nullptr)
        return "";
    const int level = PovText::Level(indent);
    const std::string prefix = PovText::Tabs(level);
    const auto inner = static_cast<signed char>(level + 1);
    const PatternExtras &held = extras.Get();
    std::string text = prefix + "\t" + keyword + PatternLineValues();
    if (std::string_view(keyword) == "pigment_pattern")
        text += " {\n" + held.parts.source.PartAt(0).EntryBody(inner) + prefix + "\t}";
    text += "\n";
    // Checker and hexagon keep the values they write with their colours.
    const bool block = type == PIGMENT_CHECKER || type == PIGMENT_HEXAGON;
    // A list must follow the keyword line directly and a map follows the turbulence, so `parts`
    // goes in at one of two places, never both.
    const bool list = TakesList(use);
    if (list)
        text += parts;
    // Turbulence held as an item comes out with the items at the end; writing the field too would
    // give two. A block pattern gets none from the field.
    if (!block && !held.items.Has("turbulence"))
        PovText::AppendTurbulence(&text, prefix, turbulence);
    if (!list)
        text += parts;
    if (block)
        AppendBlockPatternValues(&text, prefix);
    else
        PatternValues::AppendText(*this, &text, prefix, true);
    PatternValues::AppendItemsAndTransforms(&text, *this, inner, keyword, false);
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
    // When this is off, values that are set stay out of the text. When on, frequency and phase may
    // be written, but octaves, omega and lambda are not, as they would shape a turbulence that is
    // not written for these patterns.
    if (blockPatternValues)
        PatternValues::AppendText(*this, out, prefix, false);
}

// Gets the indent as text: a prefix of 2 TABs has size 2, so the level is read back from its
// length and the fallback colour goes one TAB further in.
void Pigment::AppendImageMap(std::string *out, const std::string &prefix) const
{
    // Without a file the pigment stays POV-Ray's default until one is chosen.
    if (!ImageFile::IsWritable(imagePath)) {
        // Said outright: an empty pigment makes POV-Ray warn.
        const auto inner = static_cast<signed char>(PovText::Level(int(prefix.size())) + 1);
        *out += prefix + "\t// no image file chosen\n" + Color().Text(inner) + "\n";
        return;
    }
    // Starts the block and leaves it open: the filter and transmit values have to come before the
    // closing brace below.
    ImageFile::AppendMapStart(out, prefix, "image_map", imagePath.c_str(),
                              extras.Get().items.MapText(false), mode, mapType, interpolate);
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
    // Kept as one byte, the letter itself: 'x' is stored as 120. Unflatten looks for the same type
    // under this name.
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

int32_t Pigment::Unflatten(const kit::Message *message, int level)
{
    if (message == nullptr || message->what != kArchiveCode)
        return -1;
    int32_t kind;
    if (message->FindInt32("type", &kind) == kit::kOk)
        type = PigmentType(kind);

    // Without color1 the reading ends here with the status of the lookup; the kind may have been
    // set by then, the other fields have not.
    const kit::Message *first = message->MessageAt("color1");
    if (first == nullptr) {
        kit::Message unused;  // only asked for the reason
        const kit::status_t status = message->FindMessage("color1", &unused);
        if (status == kit::kNameNotFound)
            LogTrace("'color1' : B_NAME_NOT_FOUND");
        else if (status == kit::kBadType)
            LogTrace("'color1' : B_BAD_TYPE");
        return status;
    }
    color1.Unflatten(first);
    color2.Unflatten(message->MessageAt("color2"));
    color3.Unflatten(message->MessageAt("color3"));
    colorMap->Unflatten(message->MessageAt("colorMap"));
    PatternValues::Unflatten(*message, this);
    // Written bare after "gradient": only an axis may get there.
    int8_t axis;
    // Another letter is ignored and the present direction stays.
    if (message->FindInt8("direction", &axis) == kit::kOk && (axis == 'x' || axis == 'y' || axis == 'z'))
        direction = char(axis);
    ImageFile::UnflattenMap(*message, this);
    message->FindFloat("mapFilter", &mapFilter);
    message->FindFloat("mapTransmit", &mapTransmit);
    message->FindInt32("mandelIterations", &mandelIterations);
    message->FindInt32("numberOfArms", &numberOfArms);
    message->FindFloat("control0", &control0);
    message->FindFloat("control1", &control1);
    // Flatten leaves the entry out when false, so a missing one must read as false, also in a
    // pigment that held true before.
    blockPatternValues = false;
    message->FindBool("blockPatternValues", &blockPatternValues);
    rotate.Unflatten(message->MessageAt("rotate"));
    scale.Unflatten(message->MessageAt("scale"));
    translate.Unflatten(message->MessageAt("translate"));
    // Comes last, so a failure for entries nested too deep is returned with the other fields
    // already read.
    return PatternExtras::ReadFrom(*message, &extras, level);
}
