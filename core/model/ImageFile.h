#pragma once
// What the pigment's image map and the normal's bump map share: how an image
// path is kept, how it is handed to POV-Ray and how a map is archived.

#include <cstddef>
#include <cstdint>
#include <string>

#include "kit/Message.h"

class ImageFile {
public:
    // Longest image path kept, in bytes. A longer path is refused rather
    // than cut: a cut path names another file.
    static constexpr size_t kMaxPathLength = 4095;

    // Copies `path` into `dest` when it is at most kMaxPathLength bytes long,
    // holds no NUL and can be written as a POV-Ray string (Literal). Returns
    // false and leaves `dest` as it was otherwise.
    static bool Store(std::string *dest, const std::string &path);

    // The file type keyword for POV-Ray, from the file name's extension
    // alone (not from folder names), or "" where none is written: POV-Ray
    // 3.7 tells .png, .gif, .tga, .bmp, .jpg, .jpeg, .ppm, .pgm and .hdr
    // apart itself, whatever their case, and needs the keyword only for the
    // other names of those types (.targa, .jpe, .pnm, ...). A name with no
    // extension POV-Ray knows gets none: nothing would tell the type.
    static const char *TypeKeyword(const char *path);

    // Whether the path can be written into a map at all: it names a file
    // and can be written as a literal. A map without such a path is left
    // out of the text, since POV-Ray cannot read "" ("Cannot read PNG data").
    static bool IsWritable(const std::string &path);

    // Writes `path` as a POV-Ray string literal, quotes included, so that
    // POV-Ray reads back exactly `path`. POV-Ray reads \" in a file name as a
    // quote and keeps a backslash before anything else as it stands, so a
    // backslash just before a quote or at the end cannot be written: then
    // the literal is "" and the result false.
    static bool Literal(const char *path, std::string *out);

    // Appends the start of an image_map or bump_map line, up to and with the
    // blank after the interpolation:
    // <prefix>\t<map> { <type> "<path>"<items> <once> map_type <n> <interpolate n>
    // An empty type keyword is left out with its blank; `fileItems` are
    // the items that follow the file's name (ItemList::MapText).
    static void AppendMapStart(std::string *out, const std::string &prefix, const char *map, const char *path,
                               const std::string &fileItems, int32_t mode, int32_t mapType, int32_t interpolate);

    // The archive fields of a map, from and into the fields of the same names
    // that the pigment and the normal hold: imagePath, mode, mapType and
    // interpolate. A stored path is taken only as Store takes it.
    template <class Map>
    static void FlattenMap(const Map &map, kit::Message *message)
    {
        message->AddString("imagePath", map.imagePath);
        message->AddInt32("mode", map.mode);
        message->AddInt32("mapType", map.mapType);
        message->AddInt32("interpolate", map.interpolate);
    }
    template <class Map>
    static void UnflattenMap(const kit::Message &message, Map *map)
    {
        std::string path;
        if (message.FindString("imagePath", &path) == kit::kOk)
            Store(&map->imagePath, path);
        message.FindInt32("mode", &map->mode);
        message.FindInt32("mapType", &map->mapType);
        message.FindInt32("interpolate", &map->interpolate);
    }
};
