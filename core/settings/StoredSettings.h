#pragma once
// The user's settings from one run to the next: the main window frame, the
// preview's render options and working gamma, the last directories of the
// file panels, and the library folder when it is not the default one.
// They are typed attributes of the file "KelvanePrefs" in the user's settings
// directory (format in docs/settings-format.md).

#include <cstdint>
#include <string>

#include "kit/Rect.h"
#include "kit/Status.h"
#include "povray/WorkingGamma.h"

class StoredSettings {
public:
    kit::Rect frame;
    // Whether Read() found a frame: false on a first start, when the window
    // chooses its own.
    bool frameStored = false;
    char imageMapDir[1024];
    int32_t renderQuality;
    float renderAntialias;
    char renderScene[256];
    int32_t renderWidth;
    int32_t renderHeight;
    // The preview follows the room the window gives it (the size above is
    // then the last one fitted).
    bool renderFit;
    bool renderWalls;
    bool renderFloor;
    bool renderSky;
    // The preview renders by itself after every edit (Render > Live preview).
    bool livePreview;
    // The assumed_gamma of every render: the preview, the swatches, the
    // image export and `kelvane render`. 1.0 as in POV-Ray 3.7's scenes, or
    // srgb for a user whose scenes use it.
    WorkingGamma gamma;
    char exportDir[1024];
    // The library folder; empty for the default (LibraryLocation).
    char libraryDir[1024];
    // The library column: its width, whether it shows the grid of swatches
    // instead of the tree, and the grid's swatch size.
    int32_t libraryWidth;
    bool libraryGrid;
    int32_t gridSwatchSize;
    // The POV-Ray program: a path, or a name found on PATH; empty for
    // "povray" on PATH.
    char povrayProgram[1024];
    // What the library tree showed at the end of the last run (the
    // selected row, the open ones), as the tree writes it.
    std::string treeState;

    StoredSettings();

    // Reads the settings file. Without one (a first start) every field keeps
    // its value and kFileError is returned. A missing, short or damaged value
    // gets its fallback, which for the frame and the scene differs from the
    // first-start value.
    kit::status_t Read();

    // Stores every field, creating the settings directory and file when
    // missing and keeping attributes written by others. kFileError when the
    // file cannot be opened or the frame cannot be written (the latter is
    // reported on errorFd when ErrorLevel is set).
    kit::status_t Write();

    // The full path of the settings file, from the settings directory as it
    // is at the time of the call.
    static std::string SettingsPath();

    kit::Rect GetFrame() const { return frame; }
    void SetFrame(kit::Rect newFrame)
    {
        frame = newFrame;
        frameStored = true;
    }

    // The string setters refuse (kBadValue, field unchanged) a value that does
    // not fit its field: a cut path would name another place.
    const char *GetImageMapDir() const { return imageMapDir; }
    kit::status_t SetImageMapDir(const char *path);
    kit::status_t SetRenderScene(const char *name);
    const char *GetExportDir() const { return exportDir; }
    kit::status_t SetExportDir(const char *path);
    kit::status_t SetLibraryDir(const char *path);
    kit::status_t SetPovRayProgram(const char *program);
    // The program every render starts: the setting, or "povray".
    std::string PovRayProgram() const { return povrayProgram[0] != '\0' ? povrayProgram : "povray"; }
};
