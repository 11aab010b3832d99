// A library folder is outside input. The input is cut into up to four
// files -- library files and a save journal -- put into an empty folder;
// opening the library must not crash, and a save of what was read followed
// by another load gives back the same textures.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FuzzFolder.h"
#include "kit/Message.h"
#include "library/TextureLibrary.h"
#include "model/Texture.h"

namespace {

const char *const kNames[] = {"Wood.kvn", "Wood~2.kvn", "Stone.kvn", ".kelvane-save-journal"};

void Write(const std::string &path, const uint8_t *data, size_t size)
{
    FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
}

std::vector<std::string> Archives(const std::vector<Texture *> &textures)
{
    std::vector<std::string> archives;
    for (const Texture *texture : textures)
        archives.push_back(texture->Flatten().Flatten());
    std::sort(archives.begin(), archives.end());
    return archives;
}

void Free(std::vector<Texture *> *textures)
{
    for (Texture *texture : *textures)
        delete texture;
    textures->clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzFolder folder;
    folder.Empty();
    // The first byte says which files the rest is cut into, at the bytes
    // the next three give as fractions.
    if (size < 4)
        return 0;
    const unsigned which = data[0];
    size_t cuts[5] = {4, 0, 0, 0, size};
    for (int i = 1; i < 4; ++i)
        cuts[i] = 4 + (size - 4) * data[i] / 256;
    std::sort(cuts + 1, cuts + 4);
    for (int i = 0; i < 4; ++i)
        if (which & (1u << i))
            Write(folder.File(kNames[i]), data + cuts[i], cuts[i + 1] - cuts[i]);

    std::vector<Texture *> textures;
    {
        TextureLibrary library(folder.Path());
        library.Load(&textures);
        TextureLibrary::ChangedTextures changed(textures.begin(), textures.end());
        std::string error;
        if (library.ListingError().empty() && !library.Save(textures, &changed, &error)) {
            // Only a texture too large for a file may fail, and it keeps its file.
            bool tooLarge = false;
            for (const Texture *texture : textures)
                tooLarge |= texture->Flatten().FlattenedSize() > kit::Message::kMaxFlattenedSize;
            if (!tooLarge)
                std::abort();
            Free(&textures);
            return 0;
        }
    }
    std::vector<Texture *> reloaded;
    TextureLibrary again(folder.Path());
    again.Load(&reloaded);
    if (Archives(reloaded) != Archives(textures))
        std::abort();
    Free(&textures);
    Free(&reloaded);
    return 0;
}
