#include "model/Texture.h"

#include <cstdio>
#include <cstring>

#include "kit/FileIO.h"
#include "kit/KrDebug.h"
#include "model/PovReservedWords.h"
#include "model/PovText.h"
#include "povray/KrTexIncludeFile.h"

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
    text += prefix + "}\n";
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
    if (pigment->type == PIGMENT_IMAGE_MAP && ImageFile::IsWritable(pigment->imagePath))
        note("image map", pigment->imagePath);
    if (normal->type == NORMAL_BUMP_MAP && !normal->Text(0).empty())
        note("bump map", normal->imagePath);
    return notes;
}

std::string Texture::Declaration(const std::string &declaredName) const
{
    const std::string declaration = "#declare " + declaredName + " =\n" + Text(1);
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

kit::Message Texture::Flatten() const
{
    kit::Message message(kArchiveCode);
    message.AddString("name", name);
    message.AddMessage("pigment", pigment->Flatten());
    message.AddMessage("normal", normal->Flatten());
    message.AddMessage("finish", finish->Flatten());
    message.AddMessage("rotate", rotate.Flatten());
    message.AddMessage("scale", scale.Flatten());
    message.AddMessage("translate", translate.Flatten());
    return message;
}

int32_t Texture::Unflatten(const kit::Message *message)
{
    if (message == nullptr || message->what != kArchiveCode) {
        KrTrace("Not a Texture");
        return -1;
    }
    std::string archivedName;
    if (message->FindString("name", &archivedName) == kit::kOk)
        SetName(archivedName.c_str());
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
    return 0;
}
