/*
 * Writes the POV-Ray include file with the scene switches, the image size and the texture's text,
 * and tells whether one of the two renderers is running. WriteIncludeFile does not ask
 * IncludeFileInUse itself, and "w+" empties an existing file at once, so a caller that must not
 * disturb a render has to ask first.
 */
#include "render/KrTexIncludeFile.h"

#include <cstdio>

#include "app/KrTexApp.h"
#include "model/Texture.h"
#include "render/KrTexExportWin.h"
#include "render/PovInvoker.h"
#include "ui/KrTexWin.h"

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
    // fclose stands first so that the file is closed even after a failed write; it also flushes
    // the last buffered text, which can fail in its turn.
    return fclose(file) == 0 && written;
}

bool IncludeFileInUse()
{
    if (app == nullptr)
        return false;
    if (app->povInvoker != nullptr && app->povInvoker->IsRunning())
        return true;
    // The image export renders with a renderer of its own.
    const KrTexExportWin *exporter = app->mainWindow != nullptr ? app->mainWindow->exportWin.data() : nullptr;
    return exporter != nullptr && exporter->invoker->IsRunning();
}
