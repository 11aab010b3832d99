#include "model/Texture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kit/FileIO.h"
#include "kit/Diagnostics.h"
#include "model/PovReservedWords.h"
#include "model/PovText.h"
#include "povray/RenderInclude.h"

TextureExtras::TextureExtras() = default;
TextureExtras::~TextureExtras() = default;

Texture::Texture()
    : pigment(std::make_unique<Pigment>()), normal(std::make_unique<Normal>()), finish(std::make_unique<Finish>())
{
}

// Delegating creates the three parts first; a null name then leaves the name empty.
Texture::Texture(const char *name) : Texture() { SetName(name); }

void Texture::SetName(const char *newName)
{
    if (newName == nullptr)
        return;
    size_t length = std::strlen(newName);
    // newName[length] is the first byte cut off. If a three-byte character starts at byte 126,
    // byte 127 is a continuation byte, so length drops to 126 and the whole character goes. The
    // loop takes at most three steps, the most continuation bytes a UTF-8 character has, so
    // malformed text cannot shorten the name below 124.
    if (length > kMaxNameLength) {
        length = kMaxNameLength;
        // Step back over the continuation bytes of a character cut in two.
        while (length > kMaxNameLength - 3 && (static_cast<unsigned char>(newName[length]) & 0xC0) == 0x80)
            --length;
    }
    // memmove, unlike memcpy, allows newName to point into this texture's own name.
    std::memmove(name, newName, length);
    name[length] = '\0';
}

bool Texture::CheckTextureName(const char *candidate)
{
    // IsIdentifier has to come first: it refuses null, from which no string_view can be made.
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

// The order of the steps matters. "2 gold" becomes "2_gold" and then "_2_gold"; the cut comes
// after that insertion so the added '_' counts towards the limit. Replacement works by bytes, so a
// two-byte UTF-8 character becomes "__".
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
    std::string text = prefix + "texture {\n" + EntryBody(indent) + prefix + "}\n";
    // POV-Ray layers no patterned texture, over or under another.
    if (!IsPatterned())
        for (const std::unique_ptr<Texture> &layer : extras.Get().layers)
            if (!layer->IsPatterned())
                text += layer->Text(indent);
    return text;
}

bool Texture::IsPatterned() const
{
    return !extras.Get().textures.empty() && pigment->PartsKeyword(PovLanguage::kTexture) != nullptr;
}

std::string Texture::EntryBody(signed char indent) const
{
    const int level = PovText::Level(indent);
    const auto inner = static_cast<signed char>(level + 1);
    std::string text;
    if (IsPatterned()) {
        const EntryList<Texture> &textures = extras.Get().textures;
        const size_t listLength = pigment->ListLength(PovLanguage::kTexture);
        text = pigment->PatternBody(indent, PovLanguage::kTexture,
                                    listLength > 0 ? textures.ListText(inner, listLength)
                                                   : textures.MapText(inner, "texture_map"));
    } else {
        text = pigment->Text(inner) + normal->Text(inner) + finish->Text(inner);
    }
    text += rotate.Text(inner);
    text += scale.Text(inner);
    text += translate.Text(inner);
    // POV-Ray stops at a warp in a plain texture; a patterned one's pattern
    // takes them.
    text += extras.Get().transforms.Text(inner, IsPatterned() ? TransformList::Warps::kWritten
                                                             : TransformList::Warps::kLeftOut);
    return text;
}

int Texture::Depth() const
{
    int deepest = std::max({extras.Get().textures.Depth(), pigment->Depth(), normal->Depth()});
    for (const std::unique_ptr<Texture> &layer : extras.Get().layers)
        deepest = std::max(deepest, layer->Depth());
    return deepest;
}

namespace {

// ForEachPart for a texture of either constness.
template <class TextureT, class PigmentT, class NormalT>
struct PartWalk {
    const std::function<void(PigmentT &, const char *)> &onPigment;
    const std::function<void(NormalT &, const char *)> &onNormal;

    template <class EntriesT, class Visit>
    static void Each(EntriesT &entries, Visit visit)
    {
        for (auto &entry : entries.entries)
            visit(*entry.part);
    }
    void Pigment(PigmentT &pigment, const char *where) const
    {
        onPigment(pigment, where);
        auto &parts = pigment.extras.Get().parts;
        Each(parts.pigments, [&](PigmentT &inner) { Pigment(inner, "map entry's "); });
        Each(parts.source, [&](PigmentT &inner) { Pigment(inner, "map entry's "); });
    }
    void Normal(NormalT &normal, const char *where) const
    {
        onNormal(normal, where);
        auto &parts = normal.extras.Get().parts;
        Each(parts.normals, [&](NormalT &inner) { Normal(inner, "map entry's "); });
        Each(parts.source, [&](PigmentT &inner) { Pigment(inner, "map entry's "); });
    }
    void Texture(TextureT &texture, const char *where) const
    {
        Pigment(*texture.pigment, where);
        Normal(*texture.normal, where);
        Each(texture.extras.Get().textures, [&](TextureT &inner) { Texture(inner, "map entry's "); });
        for (auto &layer : texture.extras.Get().layers)
            Texture(*layer, "layer's ");
    }
};

}  // namespace

void Texture::ForEachPart(const std::function<void(Pigment &, const char *)> &pigment,
                          const std::function<void(Normal &, const char *)> &normal)
{
    PartWalk<Texture, ::Pigment, ::Normal>{pigment, normal}.Texture(*this, "");
}

void Texture::ForEachPart(const std::function<void(const Pigment &, const char *)> &pigment,
                          const std::function<void(const Normal &, const char *)> &normal) const
{
    PartWalk<const Texture, const ::Pigment, const ::Normal>{pigment, normal}.Texture(*this, "");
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
    // The maps of the parts the text holds: the declared part's, its entries',
    // and every layer's.
    const std::function<void(const Pigment &, const char *)> pigmentMap = [&](const Pigment &p, const char *whose) {
        if (p.type == PIGMENT_IMAGE_MAP && ImageFile::IsWritable(p.imagePath))
            note((std::string(whose) + "image map").c_str(), p.imagePath);
    };
    const std::function<void(const Normal &, const char *)> bumpMap = [&](const Normal &n, const char *whose) {
        if (n.type == NORMAL_BUMP_MAP && !n.Text(0).empty())
            note((std::string(whose) + "bump map").c_str(), n.imagePath);
    };
    const PartWalk<const Texture, const Pigment, const Normal> walk{pigmentMap, bumpMap};
    if (kind == kPigment)
        walk.Pigment(*pigment, "");
    else if (kind == kNormal)
        walk.Normal(*normal, "");
    else if (kind == kTexture)
        walk.Texture(*this, "");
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
    extras.Get().textures.AddTo(&message, "entry");
    return message;
}

int32_t Texture::Unflatten(const kit::Message *message, int level)
{
    if (message == nullptr || (message->what != kArchiveCode && message->what != kExtendedArchiveCode &&
                               message->what != kFirstExtendedArchiveCode)) {
        LogTrace("Not a Texture");
        return -1;
    }
    std::string archivedName;
    if (message->FindString("name", &archivedName) == kit::kOk)
        SetName(archivedName.c_str());
    int32_t archivedKind = kTexture;
    if (message->what != kArchiveCode && message->FindInt32("kind", &archivedKind) == kit::kOk &&
        archivedKind >= kTexture && archivedKind <= kFinish)
        kind = Kind(archivedKind);
    const kit::Message *pigmentArchive = message->MessageAt("pigment");
    if (pigmentArchive == nullptr) {
        LogTrace("Could not find message 'pigment'");
        kit::Message unused;  // only asked for the reason
        return message->FindMessage("pigment", &unused);
    }
    // Only entries nested too deep refuse the texture; any other fault of a
    // part leaves what could be read, as it always has.
    if (pigment->Unflatten(pigmentArchive, level) == kit::kBadValue ||
        normal->Unflatten(message->MessageAt("normal"), level) == kit::kBadValue)
        return kit::kBadValue;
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
        if (const int32_t status = layer->Unflatten(archived, level); status != 0) {
            if (status == kit::kBadValue)
                return status;
            continue;
        }
        layer->name[0] = '\0';
        layer->kind = kTexture;
        if (!layer->extras.Get().layers.empty())
            layer->extras.Edit().layers.clear();
        extras.Edit().layers.push_back(std::move(layer));
    }
    EntryList<Texture> textures;
    if (const int32_t status = textures.ReadFrom(*message, "entry", level + 1); status != 0)
        return status;
    // An entry is written as a body: it has no name, no kind and no layers.
    for (auto &entry : textures.entries) {
        entry.part->name[0] = '\0';
        entry.part->kind = kTexture;
        if (!entry.part->extras.Get().layers.empty())
            entry.part->extras.Edit().layers.clear();
    }
    if (!textures.empty())
        extras.Edit().textures = std::move(textures);
    return 0;
}
