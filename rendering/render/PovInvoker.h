#pragma once
// The POV-Ray settings of a render: program, scene, size, quality,
// anti-aliasing, display, output format and file, alpha and jitter.
// Request() turns them into a RenderJob's request; the job runs it. It is
// the one place that writes POV-Ray's options: the preview, the image
// export, `kelvane render` and the swatch batches all render with one.
//
// The command line is kept as 32 argument slots, one per setting, each
// rebuilt by its setter, in the classic option forms; Request() passes what
// POV-Ray 3.7 accepts (docs/povray-command-line.md).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "render/RenderJob.h"

class PovInvoker {
public:
    static constexpr int kArgumentSlots = 32;

    // Slot indices, in command-line order; 15 to 31 stay empty.
    enum Slot {
        SLOT_POVRAY = 0,
        SLOT_INPUT = 1,
        SLOT_WIDTH = 2,
        SLOT_HEIGHT = 3,
        SLOT_QUALITY = 4,
        SLOT_ANTIALIAS = 5,
        SLOT_PAUSE = 6,
        SLOT_DISPLAY = 7,
        SLOT_BUFFER = 8,
        SLOT_FATAL_FILE = 9,
        SLOT_LIBRARY = 10,
        SLOT_FORMAT = 11,
        SLOT_OUTPUT = 12,
        SLOT_ALPHA = 13,   // empty unless on
        SLOT_JITTER = 14,  // empty unless off
    };

    PovInvoker();

    PovInvoker(const PovInvoker &) = delete;
    PovInvoker &operator=(const PovInvoker &) = delete;

    // Null changes nothing. The default program is "povray", found on PATH;
    // a path with a slash is used as it is.
    void SetPovRayPath(const char *path);
    // Null changes nothing; also sets the library path to the scene's
    // directory so POV-Ray finds the include files beside the scene.
    void SetFilename(const char *path);
    void SetLibraryPath(const char *directory);
    void SetOutputFilename(const char *path);
    void SetWidth(long width);          // <= 0 ignored
    void SetHeight(long height);        // <= 0 ignored
    void SetQuality(long quality);      // outside 0..11 ignored
    void SetAntiAlias(float threshold); // outside 0.0..11.0 ignored; 0.0 is off
    void SetPause(bool pause);
    void SetDisplay(bool display);
    void SetBuffer(long kilobytes);     // < 0 ignored; 0 is no buffer
    void SetOutputFormat(long format);  // 0 PNG, 1 compressed Targa, 2 Targa, 3 PPM; else PNG
    // An alpha channel where nothing is hit (+UA); off by default.
    void SetAlpha(bool alpha);
    // Anti-aliasing's jitter; on by default, off (-J) for images that must
    // come out the same every time.
    void SetJitter(bool jitter);

    // The text of a slot; null when the slot is empty or out of range. The
    // fatal-error slot names the file POV-Ray writes in the job's folder.
    const char *Argument(int slot) const;
    // What a job needs to render with these settings. Without a scene
    // file the request has no scene.
    RenderRequest Request() const;
    // The worker threads for an image of this size: "+WT4" for a small
    // image, which POV-Ray makes sooner with four threads than with one per
    // core; "" (all cores) for a larger one.
    static std::string ThreadOption(long width, long height);

    const std::string &PovRayPath() const { return povRayPath_; }
    const char *Filename() const { return hasFilename_ ? filename_.c_str() : nullptr; }
    const std::string &LibraryPath() const { return libraryPath_; }
    const std::string &OutputFilename() const { return outputFilename_; }
    long Width() const { return width_; }
    long Height() const { return height_; }
    long Quality() const { return quality_; }
    float AntiAlias() const { return antiAlias_; }
    bool Pause() const { return pause_; }
    bool Display() const { return display_; }
    long Buffer() const { return buffer_; }
    long OutputFormat() const { return outputFormat_; }

private:
    void SetSlot(int slot, std::string text);

    std::array<std::string, kArgumentSlots> arguments_;  // "" is an empty slot

    std::string povRayPath_;
    std::string filename_;
    bool hasFilename_ = false;
    std::string libraryPath_;
    long width_ = 0;
    long height_ = 0;
    long quality_ = 0;
    float antiAlias_ = 0.0f;
    bool pause_ = false;
    bool display_ = false;
    long buffer_ = 0;
    long outputFormat_ = 0;
    std::string outputFilename_;
};
