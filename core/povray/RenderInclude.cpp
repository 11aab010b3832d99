/*
 * Builds the include text in memory: gamma, scene options, then the texture. A first pass over the
 * texture's parts only looks for image paths that need a link; if there are none, the texture is
 * written directly and the list of links is left alone. Otherwise a copy gets the link names and
 * is written instead, and the caller has to create the links listed.
 */
#include "povray/RenderInclude.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "model/Texture.h"

namespace {

// Absolute paths from about 204 characters on crash POV-Ray 3.7.
constexpr size_t kLongPath = 200;

// The link's name keeps the file's extension, which tells POV-Ray the type.
std::string LinkName(const std::string &path, size_t number)
{
    // The first link to a file ending in ".png" becomes "image-1.png". An extension that is not
    // ASCII or is longer than 8 characters with its dot is dropped, so the name itself never needs
    // a link.
    std::string name = "image-" + std::to_string(number);
    const std::string extension = std::filesystem::path(path).extension().string();
    if (!NeedsImageLink(extension) && extension.size() <= 8)
        name += extension;
    return name;
}

std::string Linked(const std::string &path, std::vector<ImageLink> *links)
{
    std::error_code error;
    // The link lies in the render's folder, from where a relative target would point elsewhere.
    std::string target = std::filesystem::absolute(path, error).string();
    if (error)
        target = path;
    // An image used by several parts shares one link; numbers stay unique because the list only
    // grows.
    for (const ImageLink &link : *links)
        if (link.second == target)
            return link.first;
    links->emplace_back(LinkName(path, links->size() + 1), target);
    return links->back().first;
}

}  // namespace

bool NeedsImageLink(const std::string &path)
{
    if (path.size() >= kLongPath)
        return true;
    // Unsigned, since bytes above 127 would be negative in a signed char and be missed.
    for (unsigned char c : path)
        if (c >= 0x80)
            return true;
    return false;
}

std::string IncludeText(const RenderSceneOptions &options, Texture *texture, std::vector<ImageLink> *links)
{
    char header[512];
    snprintf(header, sizeof header,
             "#declare WALL   = %ld;\n#declare FLOOR  = %ld;\n#declare SKY    = %ld;\n"
             "#declare IMG_WIDTH  = %ld;\n#declare IMG_HEIGHT = %ld;\nbackground { color rgb <1,1,1> }\n\n",
             options.walls ? 1L : 0L, options.floor ? 1L : 0L, options.sky ? 1L : 0L, options.width, options.height);
    std::string text = options.gamma.GlobalSettings() + header;
    // TexturePartAtLine looks for a line that begins with this declaration, so it must start a
    // line of its own.
    text += "#declare KVN_TEXTURE = \n";

    bool linked = false;
    const auto check = [&](const auto &part, const char *) { linked = linked || NeedsImageLink(part.imagePath); };
    static_cast<const Texture *>(texture)->ForEachPart(std::function<void(const Pigment &, const char *)>(check),
                                                       std::function<void(const Normal &, const char *)>(check));
    if (!linked) {
        text += texture->Text(0);
        return text;
    }
    // A copy names the links; a snapshot goes into a fresh texture. Every
    // image of its text gets one: of a layer or a map entry too.
    Texture copy;
    const kit::Message archive = texture->Flatten();
    copy.Unflatten(&archive);
    const auto link = [&](auto &part, const char *) {
        if (NeedsImageLink(part.imagePath))
            part.SetImagePath(Linked(part.imagePath, links).c_str());
    };
    copy.ForEachPart(std::function<void(Pigment &, const char *)>(link),
                     std::function<void(Normal &, const char *)>(link));
    text += copy.Text(0);
    return text;
}
