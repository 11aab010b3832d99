/*
 * Writes the scene's switches, image size and background to a file, then the texture's text as the
 * value of KVN_TEXTURE.
 */
#include "povray/KrTexIncludeFile.h"

#include <cstdio>

#include "model/Texture.h"

bool WriteIncludeFile(const std::string &path, const KrTexSceneOptions &options, Texture *texture)
{
    FILE *file = fopen(path.c_str(), "w+");
    if (file == nullptr)
        return false;
    fprintf(file,
            "#declare WALL   = %ld;\n#declare FLOOR  = %ld;\n#declare SKY    = %ld;\n"
            "#declare IMG_WIDTH  = %ld;\n#declare IMG_HEIGHT = %ld;\nbackground { color rgb <1,1,1> }\n\n",
            options.walls ? 1L : 0L, options.floor ? 1L : 0L, options.sky ? 1L : 0L, options.width, options.height);
    fputs("#declare KVN_TEXTURE = \n", file);
    fputs(texture->Text(0).c_str(), file);
    // A full disk shows only here; a cut file would fail in POV-Ray instead.
    const bool written = !ferror(file);
    // Closing comes first in the test so that it happens even after a failed write; it also
    // flushes, so its own result counts.
    return fclose(file) == 0 && written;
}
