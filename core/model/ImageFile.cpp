#include "model/ImageFile.h"

#include <cstring>

#include "model/PovText.h"

bool ImageFile::Store(char *dest, const std::string &path)
{
    std::string unused;
    if (path.size() > kMaxPathLength || path.find('\0') != std::string::npos || !Literal(path.c_str(), &unused))
        return false;
    std::memcpy(dest, path.c_str(), path.size() + 1);
    return true;
}

const char *ImageFile::TypeKeyword(const char *path)
{
    static const char *const kTypes[][2] = {{".png", "png"}, {".gif", "gif"}, {".tga", "tga"}, {".bmp", "bmp"}};
    for (const auto &type : kTypes)
        if (std::strstr(path, type[0]) != nullptr)
            return type[1];
    return "";
}

bool ImageFile::Literal(const char *path, std::string *out)
{
    std::string literal = "\"";
    for (const char *p = path; *p != '\0'; ++p) {
        if (*p == '"') {
            literal += "\\\"";
        } else if (*p == '\\') {
            if (p[1] == '\0' || p[1] == '"') {
                *out = "\"\"";
                return false;
            }
            literal += p[0];
            literal += p[1];
            ++p;
        } else {
            literal += *p;
        }
    }
    literal += '"';
    *out = literal;
    return true;
}

void ImageFile::AppendMapStart(std::string *out, const std::string &prefix, const char *map, const char *path,
                               int32_t mode, int32_t mapType, int32_t interpolate)
{
    std::string literal;
    Literal(path, &literal);
    const char *type = TypeKeyword(path);
    *out += prefix + "\t" + map + " { ";
    if (*type != '\0')
        *out += std::string(type) + " ";
    *out += literal;
    PovText::Append(out, " %s map_type %d ", mode != 0 ? "once" : "", mapType);
    if (interpolate > 0)
        PovText::Append(out, "interpolate %d", interpolate);
    *out += " ";
}
