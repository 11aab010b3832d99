#include "model/Texture.h"

#include <cstdio>
#include <cstring>

#include "kit/FileIO.h"
#include "kit/KrDebug.h"
#include "model/PovReservedWords.h"
#include "model/PovText.h"
#include "povray/KrTexIncludeFile.h"

TextureExtras::TextureExtras() = default;
TextureExtras::~TextureExtras() = default;

Texture::Texture()
    : pigment(std::make_unique<Pigment>()), normal(std::make_unique<Normal>()), finish(std::make_unique<Finish>())
{
}

Texture::Texture(const char *name) : Texture() { SetName(name); }

void Texture::SetName(const char *newName)
{
    if (newName == nullptr)
        return;
    size_t length = std::strlen(newName);
    if (length > kMaxNameLength) {
        length = kMaxNameLength;
        // Step back over the continuation bytes of a character cut in two.
        while (length > kMaxNameLength - 3 && (static_cast<unsigned char>(newName[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memmove(name, newName, length);
    name[length] = '\0';
}

bool Texture::CheckTextureName(const char *candidate)
{
    return IsIdentifier(candidate) && !PovReservedWords::Contains(candidate);
}

bool Texture::IsIdentifier(const char *candidate)
{
    if (candidate == nullptr || candidate[0] == '\0' || (candidate[0] >= '0' && candidate[0] <= '9'))
        return false;
    for (const char *c = candidate; *c != '\0'; ++c)
        if (!IsNameCharacter(*c))
            return false;
    return true;
}

std::string Texture::ValidName(const std::string &text)
{
    std::string valid;
    for (char c : text)
        valid += IsNameCharacter(c) ? c : '_';
    if (valid.empty())
        valid = "Texture";
    if (valid[0] >= '0' && valid[0] <= '9')
        valid.insert(valid.begin(), '_');
    if (valid.size() > kMaxNameLength)
        valid.resize(kMaxNameLength);
    // POV-Ray's own words are all short, and none ends in '_'.
    if (PovReservedWords::Contains(valid))
        valid += '_';
    return valid;
}

bool Texture::IsNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

std::string Texture::Text(signed char indent) const
{
    const int level = PovText::Level(indent);
    const std::string prefix = PovText::Tabs(level);
    const auto inner = static_cast<signed char>(level + 1);
    std::string text = prefix + "texture {\n";
    text += pigment->Text(inner);
    text += normal->Text(inner);
    text += finish->Text(inner);
    text += rotate.Text(inner);
    text += scale.Text(inner);
    text += translate.Text(inner);
    // POV-Ray stops at a warp in a plain texture: only its parts take them.
    text += extras.Get().transforms.Text(inner, TransformList::Warps::kLeftOut);
    text += prefix + "}\n";
    for (const std::unique_ptr<Texture> &layer : extras.Get().layers)
        text += layer->Text(indent);
    return text;
}

std::string Texture::SceneNotes() const
{
    std::string notes;
    auto note = [&](const char *what, const std::string &path) {
        if (!NeedsImageLink(path))
            return;
        // The path goes into a line comment: a line end in it would start
        // scene code, so control characters are shown as '?'.
        std::string shown;
        for (unsigned char c : path)
            shown += c < 0x20 || c == 0x7F ? '?' : char(c);
        notes += std::string("// ") + name + ": the " + what + " file \"" + shown + "\" ";
        bool outsideAscii = false;
        for (unsigned char c : path)
            outsideAscii = outsideAscii || c >= 0x80;
        notes += outsideAscii ? "has characters outside ASCII, which POV-Ray 3.7 reads as blanks"
                              : "is longer than POV-Ray 3.7 opens safely";
        notes += "; the declaration below is kept for reference only: rename the file (or link it under a short "
                 "plain name), put that path in it and take away the comment marks.\n";
    };
    // The maps of the parts the text holds: the declared part, and every layer's.
    auto maps = [&](const Texture &texture, const std::string &whose, bool withPigment, bool withNormal) {
        if (withPigment && texture.pigment->type == PIGMENT_IMAGE_MAP && ImageFile::IsWritable(texture.pigment->imagePath))
            note((whose + "image map").c_str(), texture.pigment->imagePath);
        if (withNormal && texture.normal->type == NORMAL_BUMP_MAP && !texture.normal->Text(0).empty())
            note((whose + "bump map").c_str(), texture.normal->imagePath);
    };
    maps(*this, "", kind == kTexture || kind == kPigment, kind == kTexture || kind == kNormal);
    for (const std::unique_ptr<Texture> &layer : extras.Get().layers)
        maps(*layer, "layer's ", true, true);
    return notes;
}

std::string Texture::DeclaredText() const
{
    std::string part;
    switch (kind) {
    case kPigment:
        part = pigment->Text(1);
        break;
    case kNormal:
        // A normal the model writes nothing for is a flat one. POV-Ray
        // refuses an empty normal where it is used; bumps of 0 render as none.
        part = normal->Text(1);
        if (part.empty())
            part = "\tnormal {\n\t\tbumps 0.000\n\t}\n";
        break;
    case kFinish:
        // Transformations change nothing in a finish (POV-Ray refuses them there).
        return finish->Text(1);
    default:
        return Text(1);
    }
    // The texture's transformation goes inside the part's block, after the
    // part's own, where the texture would apply it.
    const std::string transform = rotate.Text(2) + scale.Text(2) + translate.Text(2) + extras.Get().transforms.Text(2, TransformList::Warps::kLeftOut);
    part.insert(part.size() - 3, transform);  // before the closing "\t}\n"
    return part;
}

std::string Texture::Declaration(const std::string &declaredName) const
{
    const std::string declaration = "#declare " + declaredName + " =\n" + DeclaredText();
    const std::string notes = SceneNotes();
    if (notes.empty())
        return declaration;
    // POV-Ray stops at a map it cannot open, and every texture declared
    // after it in the file goes too: this one is commented out, each line
    // and each line end inside a path.
    std::string commented = notes + "// ";
    for (size_t i = 0; i < declaration.size(); ++i) {
        const char c = declaration[i];
        if (c == '\n' || c == '\r') {
            commented += "\n";
            if (i + 1 < declaration.size())
                commented += "// ";
        } else {
            commented += c;
        }
    }
    return commented;
}

int Texture::ExportToTextFile(const char *path, const char *mode)
{
    // The name becomes scene code: anything but an identifier could add more.
    if (path == nullptr || mode == nullptr || !CheckTextureName(name))
        return kit::kBadValue;
    // A new file is written whole, so a failure leaves the old one.
    if (std::string(mode) == "w")
        return kit::ReplaceFile(path, Declaration(name) + "\n") ? 0 : kit::kFileError;
    FILE *file = std::fopen(path, mode);
    if (file == nullptr)
        return kit::kFileError;
    const bool written = std::fprintf(file, "%s\n", Declaration(name).c_str()) >= 0;
    const bool closed = std::fclose(file) == 0;
    return written && closed ? 0 : kit::kFileError;
}

bool Texture::IsPlain() const
{
    return kind == kTexture && extras.empty() && pigment->extras.empty() && normal->extras.empty() &&
           finish->items.empty();
}

kit::Message Texture::Flatten() const
{
    kit::Message message(IsPlain() ? kArchiveCode : kExtendedArchiveCode);
    message.AddString("name", name);
    if (kind != kTexture)
        message.AddInt32("kind", kind);
    message.AddMessage("pigment", pigment->Flatten());
    message.AddMessage("normal", normal->Flatten());
    message.AddMessage("finish", finish->Flatten());
    message.AddMessage("rotate", rotate.Flatten());
    message.AddMessage("scale", scale.Flatten());
    message.AddMessage("translate", translate.Flatten());
    if (!extras.Get().transforms.empty())
        message.AddMessage("transforms", extras.Get().transforms.Flatten());
    for (const std::unique_ptr<Texture> &layer : extras.Get().layers)
        message.AddMessage("layer", layer->Flatten());
    return message;
}

int32_t Texture::Unflatten(const kit::Message *message)
{
    if (message == nullptr || (message->what != kArchiveCode && message->what != kExtendedArchiveCode)) {
        KrTrace("Not a Texture");
        return -1;
    }
    std::string archivedName;
    if (message->FindString("name", &archivedName) == kit::kOk)
        SetName(archivedName.c_str());
    int32_t archivedKind = kTexture;
    if (message->what == kExtendedArchiveCode && message->FindInt32("kind", &archivedKind) == kit::kOk &&
        archivedKind >= kTexture && archivedKind <= kFinish)
        kind = Kind(archivedKind);
    const kit::Message *pigmentArchive = message->MessageAt("pigment");
    if (pigmentArchive == nullptr) {
        KrTrace("Could not find message 'pigment'");
        kit::Message unused;  // only asked for the reason
        return message->FindMessage("pigment", &unused);
    }
    pigment->Unflatten(pigmentArchive);
    normal->Unflatten(message->MessageAt("normal"));
    finish->Unflatten(message->MessageAt("finish"));
    rotate.Unflatten(message->MessageAt("rotate"));
    scale.Unflatten(message->MessageAt("scale"));
    translate.Unflatten(message->MessageAt("translate"));
    if (message->HasField("transforms"))
        extras.Edit().transforms.Unflatten(message->MessageAt("transforms"));
    // A layer holds no layers: what an archive says of any is left out,
    // and so is a layer that is no texture.
    for (int32_t i = 0; extras.Get().layers.size() < kMaxLayers; ++i) {
        const kit::Message *archived = message->MessageAt("layer", i);
        if (archived == nullptr)
            break;
        auto layer = std::make_unique<Texture>();
        if (layer->Unflatten(archived) != 0)
            continue;
        layer->name[0] = '\0';
        layer->kind = kTexture;
        if (!layer->extras.Get().layers.empty())
            layer->extras.Edit().layers.clear();
        extras.Edit().layers.push_back(std::move(layer));
    }
    return 0;
}
