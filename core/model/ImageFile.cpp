/*
 * Checks image paths and turns them into the opening of a POV-Ray map line. Literal decides what
 * can be quoted; Store and IsWritable use only its verdict, while AppendMapStart uses its text, so
 * a caller has to ask IsWritable first or a refused path comes out as "".
 */
#include "model/ImageFile.h"

#include <strings.h>

#include <cstring>

#include "model/PovText.h"

bool ImageFile::Store(std::string *dest, const std::string &path)
{
    std::string unused;
    // The NUL test must come before Literal, which stops at the first NUL and would judge only the
    // part in front of it.
    if (path.size() > kMaxPathLength || path.find('\0') != std::string::npos || !Literal(path.c_str(), &unused))
        return false;
    *dest = path;
    return true;
}

const char *ImageFile::TypeKeyword(const char *path)
{
    static const char *const kKeywords[][2] = {
        {"targa", "tga"}, {"icb", "tga"}, {"vda", "tga"}, {"vst", "tga"},
        {"jpe", "jpeg"}, {"jfif", "jpeg"}, {"pnm", "ppm"},
    };
    const char *slash = std::strrchr(path, '/');
    // Searching after the last slash keeps a folder's dot out: "maps.tga/wood" has no extension.
    const char *fileName = slash != nullptr ? slash + 1 : path;
    const char *dot = std::strrchr(fileName, '.');
    if (dot == nullptr)
        return "";
    // Case is ignored, so "wood.JPE" gives "jpeg"; "wood." matches nothing.
    for (const auto &keyword : kKeywords)
        if (strcasecmp(dot + 1, keyword[0]) == 0)
            return keyword[1];
    return "";
}

bool ImageFile::IsWritable(const std::string &path)
{
    std::string unused;
    return !path.empty() && Literal(path.c_str(), &unused);
}

bool ImageFile::Literal(const char *path, std::string *out)
{
    std::string literal = "\"";
    for (const char *p = path; *p != '\0'; ++p) {
        if (*p == '"') {
            literal += "\\\"";
        } else if (*p == '\\') {
            // At the last character p[1] is the terminating NUL, so this lookahead stays inside
            // the string.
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
                               const std::string &fileItems, int32_t mode, int32_t mapType, int32_t interpolate)
{
    std::string literal;
    Literal(path, &literal);
    const char *type = TypeKeyword(path);
    *out += prefix + "\t" + map + " { ";
    if (*type != '\0')
        *out += std::string(type) + " ";
    *out += literal + fileItems;
    // Other map types and interpolations are parse errors: POV-Ray's own
    // defaults (a flat map, none) stand in for them.
    const bool knownType = mapType == 0 || mapType == 1 || mapType == 2 || mapType == 5;
    // With mode 0 and mapType 3 this appends "  map_type 0 ", the empty word leaving two blanks.
    PovText::Append(out, " %s map_type %d ", mode != 0 ? "once" : "", knownType ? mapType : 0);
    if (interpolate == 2 || interpolate == 4)
        PovText::Append(out, "interpolate %d", interpolate);
    *out += " ";
}
