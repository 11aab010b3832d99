/*
 * Holds POV-Ray's settings as option text in numbered slots, with plain values beside them for the
 * getters, and turns them into a RenderRequest. A setter that refuses its argument returns before
 * touching either form, so the earlier setting stays in force. Request walks the slots in order
 * and copies their texts, but decides pause and display anew and leaves out what the job supplies
 * itself. The program, scene file and output path travel as separate fields of the request.
 */
#include "render/PovInvoker.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "kit/Directories.h"

namespace {

std::string Printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char *format, ...)
{
    // Text beyond 63 characters would be cut off; the formats used here hold one number or letter
    // and stay well below that.
    char buffer[64];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

bool HaveDisplay()
{
    const char *display = getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

// Has to agree with the letters in SetOutputFormat: 1 and 2 are both Targa, and an unknown format
// is PNG in both places.
const char *ImageExtension(long format)
{
    switch (format) {
    case 1:
    case 2:
        return ".tga";
    case 3:
        return ".ppm";
    default:
        return ".png";
    }
}

}  // namespace

PovInvoker::PovInvoker()
{
    // The defaults go through the setters so that slot texts and getter values agree from the
    // start. The fatal-error slot has no setter and is filled directly.
    SetPovRayPath("povray");
    SetHeight(16);
    SetWidth(16);
    SetQuality(9);
    SetAntiAlias(0.3f);
    SetPause(false);
    SetDisplay(false);
    SetBuffer(64);
    SetOutputFormat(0);
    SetSlot(SLOT_FATAL_FILE, "+GFpovrayfatal.txt");
}

// The index is not checked, so `slot` must be one of the Slot constants.
void PovInvoker::SetSlot(int slot, std::string text) { arguments_[size_t(slot)] = std::move(text); }

void PovInvoker::SetPovRayPath(const char *path)
{
    if (path == nullptr)
        return;
    povRayPath_ = path;
    SetSlot(SLOT_POVRAY, povRayPath_);
}

void PovInvoker::SetFilename(const char *path)
{
    if (path == nullptr)
        return;
    filename_ = path;
    // Tells an empty path that was set from no path at all: Filename() is null only until the
    // first path is given.
    hasFilename_ = true;
    SetSlot(SLOT_INPUT, "+I" + filename_);
    // This replaces a library path set earlier, so a caller who wants a different one must call
    // SetLibraryPath afterwards.
    SetLibraryPath(kit::ParentDirectory(filename_).c_str());
}

void PovInvoker::SetLibraryPath(const char *directory)
{
    if (directory == nullptr)
        return;
    libraryPath_ = directory;
    SetSlot(SLOT_LIBRARY, "+L" + libraryPath_);
}

void PovInvoker::SetOutputFilename(const char *path)
{
    if (path == nullptr)
        return;
    outputFilename_ = path;
    SetSlot(SLOT_OUTPUT, "+O" + outputFilename_);
}

void PovInvoker::SetWidth(long width)
{
    if (width <= 0)
        return;
    width_ = width;
    SetSlot(SLOT_WIDTH, Printf("+W%ld", width));
}

void PovInvoker::SetHeight(long height)
{
    if (height <= 0)
        return;
    height_ = height;
    SetSlot(SLOT_HEIGHT, Printf("+H%ld", height));
}

void PovInvoker::SetQuality(long quality)
{
    if (quality < 0 || quality > 11)
        return;
    quality_ = quality;
    SetSlot(SLOT_QUALITY, Printf("+Q%ld", quality));
}

void PovInvoker::SetAntiAlias(float threshold)
{
    // Written as a negated range test so that NaN is refused too, since comparisons with NaN are
    // false.
    if (!(threshold >= 0.0f && threshold <= 11.0f))
        return;
    antiAlias_ = threshold;
    // A threshold of 0.3 becomes "+A0.300000".
    SetSlot(SLOT_ANTIALIAS, threshold == 0.0f ? std::string("-A") : Printf("+A%f", double(threshold)));
}

void PovInvoker::SetPause(bool pause)
{
    pause_ = pause;
    SetSlot(SLOT_PAUSE, pause ? "+P" : "-P");
}

void PovInvoker::SetDisplay(bool display)
{
    display_ = display;
    SetSlot(SLOT_DISPLAY, display ? "+D" : "-D");
}

void PovInvoker::SetBuffer(long kilobytes)
{
    if (kilobytes < 0)
        return;
    buffer_ = kilobytes;
    SetSlot(SLOT_BUFFER, kilobytes == 0 ? std::string("-B") : Printf("+B%ld", kilobytes));
}

void PovInvoker::SetOutputFormat(long format)
{
    // The number is kept as given even when it is unknown: after 7, OutputFormat() returns 7 while
    // the slot says "+FN".
    outputFormat_ = format;
    static const char kLetters[] = {'N', 'C', 'T', 'P'};
    char letter = format >= 0 && format <= 3 ? kLetters[format] : 'N';
    SetSlot(SLOT_FORMAT, Printf("+F%c", letter));
}

void PovInvoker::SetAlpha(bool alpha) { SetSlot(SLOT_ALPHA, alpha ? "+UA" : ""); }

// Jitter that is on leaves the slot empty, and Request skips empty slots, so POV-Ray's own default
// applies.
void PovInvoker::SetJitter(bool jitter) { SetSlot(SLOT_JITTER, jitter ? "" : "-J"); }

const char *PovInvoker::Argument(int slot) const
{
    if (slot < 0 || slot >= kArgumentSlots || arguments_[size_t(slot)].empty())
        return nullptr;
    return arguments_[size_t(slot)].c_str();
}

RenderRequest PovInvoker::Request() const
{
    RenderRequest request;
    request.povray = povRayPath_;
    request.sceneFile = filename_;
    // The display only where there is one: without it +D writes terminal
    // codes to standard output, and +P then waits forever. 3.7 refuses +B
    // with a size and reads -B as "bounding off", so the buffer goes unsaid.
    const bool display = display_ && HaveDisplay();
    // The loop starts after the program and input slots, whose contents are already in `povray`
    // and `sceneFile`.
    for (int slot = SLOT_WIDTH; slot <= SLOT_JITTER; ++slot) {
        switch (slot) {
        case SLOT_PAUSE:
            // Pause needs a display in use: with pause_ set and display_ off, the option is still
            // "-P".
            request.options.push_back(pause_ && display ? "+P" : "-P");
            break;
        case SLOT_DISPLAY:
            request.options.push_back(display ? "+D" : "-D");
            break;
        case SLOT_BUFFER:
        case SLOT_FATAL_FILE:
        case SLOT_LIBRARY:
        case SLOT_OUTPUT:
            // The job names its own fatal-error file, library path and image.
            break;
        default:
            if (!arguments_[size_t(slot)].empty())
                request.options.push_back(arguments_[size_t(slot)]);
            break;
        }
    }
    if (std::string threads = ThreadOption(width_, height_); !threads.empty())
        request.options.push_back(threads);
    request.imageExtension = ImageExtension(outputFormat_);
    request.output = outputFilename_;
    return request;
}

std::string PovInvoker::ThreadOption(long width, long height)
{
    // Measured: at 96x96 four threads give the image ~60 ms sooner than 15;
    // from 256x256 on, all threads are quicker.
    constexpr long kLargestSmallImage = 160 * 160;
    // The limit is on the area, 25600 pixels: 160x160 and 320x80 get "+WT4", while 161x160 with
    // 25760 does not. A size of zero or less gives no option.
    return width > 0 && height > 0 && width * height <= kLargestSmallImage ? "+WT4" : "";
}
