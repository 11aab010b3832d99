/*
 * Loads and saves the settings as typed attributes of a single file. The helpers come in pairs, a
 * read with a fallback and a matching set for each type, and Read() and Write() must agree on
 * attribute names and types, so a new field needs a line in both. The constructor's values serve a
 * first start, while the fallbacks fill gaps in a file that exists. Nothing is reported as stored
 * until the Commit() at the end of Write() succeeds.
 */
#include "settings/StoredSettings.h"

#include <cstring>
#include <vector>

#include "kit/Diagnostics.h"
#include "kit/Directories.h"
#include "kit/FileAttributes.h"

using kit::FileAttributes;

namespace {

// What a settings file gives for a value it lacks. The frame and the scene
// differ on purpose from a first start's values.
const kit::Rect kFallbackFrame(100, 100, 300, 300);
const char kFallbackScene[] = "Sphere.pov";
constexpr int32_t kFallbackQuality = 9;
constexpr float kFallbackAntialias = 0.3f;
constexpr int32_t kFallbackSize = 96;
constexpr int32_t kFallbackLibraryWidth = 180;
constexpr int32_t kFallbackGridSwatchSize = 96;
// Fifty names of 255 characters and the selected row fit.
constexpr size_t kTreeStateLimit = 16384;

// Copies the whole string or nothing. A field of N characters takes at most N - 1, so 255 for the
// scene name; null or a longer value is refused before the field is touched.
template <size_t N>
kit::status_t CopyString(char (&field)[N], const char *value)
{
    if (!value)
        return kit::kBadValue;
    size_t length = strnlen(value, N);
    if (length == N)
        return kit::kBadValue;
    memcpy(field, value, length + 1);
    return kit::kOk;
}

// The characters up to the first zero. Nothing at all, or a value that fills
// the whole field without a zero (it was longer than the field), counts as
// missing.
template <size_t N>
void ReadString(const FileAttributes &attributes, const char *name, char (&field)[N],
                const std::string &fallback)
{
    // Read into a buffer first, so that the field changes only once it is known which value it
    // gets.
    char buffer[N];
    ssize_t got = attributes.ReadAttr(name, kit::kStringAttribute, buffer, N);
    // A value without a zero is still good when it is shorter than the field, because there is
    // room to add one below.
    if (got <= 0 || (size_t(got) == N && !memchr(buffer, 0, N))) {
        // A fallback that does not fit is refused by CopyString, and the field then keeps what it
        // held before.
        CopyString(field, fallback.c_str());
        return;
    }
    // Bounded by what was read: the buffer behind it is not initialised.
    size_t length = strnlen(buffer, size_t(got));
    memcpy(field, buffer, length);
    field[length] = '\0';
}

// Integers are stored as unsigned 32-bit values and cast back, so -1 is written as 4294967295 and
// comes back as -1. Fewer than four bytes count as missing. No range is checked here, so callers
// get whatever number the file holds.
int32_t ReadInt32(const FileAttributes &attributes, const char *name, int32_t fallback)
{
    uint8_t bytes[4];
    if (attributes.ReadAttr(name, kit::kUInt32Attribute, bytes, sizeof bytes) < 4)
        return fallback;
    return int32_t(kit::LoadUInt32(bytes));
}

float ReadFloat(const FileAttributes &attributes, const char *name, float fallback)
{
    uint8_t bytes[4];
    if (attributes.ReadAttr(name, kit::kFloatAttribute, bytes, sizeof bytes) < 4)
        return fallback;
    return kit::LoadFloat(bytes);
}

// Any byte other than zero reads as true, though SetBool writes only 0 and 1.
bool ReadBool(const FileAttributes &attributes, const char *name, bool fallback)
{
    uint8_t byte;
    if (attributes.ReadAttr(name, kit::kBoolAttribute, &byte, 1) < 1)
        return fallback;
    return byte != 0;
}

// Always with its terminating zero, even if someone filled the field to the brim.
template <size_t N>
ssize_t SetString(FileAttributes &attributes, const char *name, const char (&field)[N])
{
    // The bounded length keeps the read inside the field if it has no zero. The size stored
    // includes the terminator: "Cube.pov" takes 9 bytes.
    std::string value(field, strnlen(field, N));
    return attributes.SetAttr(name, kit::kStringAttribute, value.c_str(), value.size() + 1);
}

ssize_t SetInt32(FileAttributes &attributes, const char *name, int32_t value)
{
    uint8_t bytes[4];
    kit::StoreUInt32(bytes, uint32_t(value));
    return attributes.SetAttr(name, kit::kUInt32Attribute, bytes, sizeof bytes);
}

ssize_t SetFloat(FileAttributes &attributes, const char *name, float value)
{
    uint8_t bytes[4];
    kit::StoreFloat(bytes, value);
    return attributes.SetAttr(name, kit::kFloatAttribute, bytes, sizeof bytes);
}

ssize_t SetBool(FileAttributes &attributes, const char *name, bool value)
{
    uint8_t byte = value ? 1 : 0;
    return attributes.SetAttr(name, kit::kBoolAttribute, &byte, 1);
}

}  // namespace

StoredSettings::StoredSettings()
    : frame(100, 100, 800, 600),
      imageMapDir(""),
      renderQuality(9),
      renderAntialias(0.3f),
      renderScene("Cube.pov"),
      renderWidth(96),
      renderHeight(96),
      renderFit(false),
      renderWalls(true),
      renderFloor(true),
      renderSky(false),
      livePreview(true),
      gamma(),
      exportDir(""),
      libraryDir(""),
      libraryWidth(kFallbackLibraryWidth),
      libraryGrid(false),
      gridSwatchSize(kFallbackGridSwatchSize),
      povrayProgram("")
{
    // A home path too long for a field is refused, which leaves that directory as the empty string
    // set above.
    std::string home = kit::HomeDirectory();
    CopyString(imageMapDir, home.c_str());
    CopyString(exportDir, home.c_str());
}

std::string StoredSettings::SettingsPath()
{
    return kit::UserSettingsDirectory() + "/KelvanePrefs";
}

kit::status_t StoredSettings::Read()
{
    // The file is checked before the first assignment, so a failed open leaves all the fields as
    // they were.
    FileAttributes attributes(SettingsPath(), FileAttributes::kReadOnly);
    if (attributes.InitCheck() != kit::kOk)
        return kit::kFileError;

    // Four floats of four bytes each: left, top, right and bottom at offsets 0, 4, 8 and 12.
    // Write() must keep the same order. Anything shorter than 16 bytes counts as no frame.
    uint8_t rect[16];
    frameStored = attributes.ReadAttr("frame", kit::kRectAttribute, rect, sizeof rect) >= 16;
    if (!frameStored)
        frame = kFallbackFrame;
    else
        frame = kit::Rect(kit::LoadFloat(rect), kit::LoadFloat(rect + 4), kit::LoadFloat(rect + 8),
                          kit::LoadFloat(rect + 12));
    std::string home = kit::HomeDirectory();
    ReadString(attributes, "imagemapdir", imageMapDir, home);
    renderQuality = ReadInt32(attributes, "renderquality", kFallbackQuality);
    renderAntialias = ReadFloat(attributes, "renderantialias", kFallbackAntialias);
    ReadString(attributes, "renderscene", renderScene, kFallbackScene);
    renderWidth = ReadInt32(attributes, "renderwidth", kFallbackSize);
    renderHeight = ReadInt32(attributes, "renderheight", kFallbackSize);
    renderFit = ReadBool(attributes, "renderfit", false);
    renderWalls = ReadBool(attributes, "renderwalls", true);
    renderFloor = ReadBool(attributes, "renderfloor", true);
    renderSky = ReadBool(attributes, "rendersky", false);
    livePreview = ReadBool(attributes, "livepreview", true);
    // The gamma is stored as text and goes through a local buffer. A missing value, or one that
    // fills all 16 characters without a zero, is read as "1.0".
    char gammaText[16];
    ReadString(attributes, "assumedgamma", gammaText, "1.0");
    gamma = WorkingGamma::FromSetting(gammaText);
    ReadString(attributes, "exportdir", exportDir, home);
    ReadString(attributes, "librarydir", libraryDir, "");
    libraryWidth = ReadInt32(attributes, "librarywidth", kFallbackLibraryWidth);
    libraryGrid = ReadBool(attributes, "librarygrid", false);
    gridSwatchSize = ReadInt32(attributes, "gridswatchsize", kFallbackGridSwatchSize);
    ReadString(attributes, "povray", povrayProgram, "");
    // The tree state has no fixed field, so it is read into a buffer of the limit's size rather
    // than through ReadString.
    std::vector<char> state(kTreeStateLimit);
    const ssize_t got = attributes.ReadAttr("treestate", kit::kStringAttribute, state.data(), state.size());
    // Cut short by the limit, it would name rows that are not there.
    const bool whole = got > 0 && (size_t(got) < state.size() || memchr(state.data(), 0, state.size()) != nullptr);
    // Ends at the first zero or at the last byte read, whichever comes first. A value that was
    // missing, empty or cut short gives an empty state.
    treeState = whole ? std::string(state.data(), strnlen(state.data(), size_t(got))) : std::string();
    return kit::kOk;
}

kit::status_t StoredSettings::Write()
{
    // A fresh account may have no settings directory yet.
    kit::CreateDirectory(kit::UserSettingsDirectory());
    FileAttributes attributes(SettingsPath(), FileAttributes::kReadWrite);
    if (attributes.InitCheck() != kit::kOk)
        return kit::kFileError;

    uint8_t rect[16];
    // The frame is written whatever frameStored says, so after a successful write the next Read()
    // finds one.
    kit::StoreFloat(rect, frame.left);
    kit::StoreFloat(rect + 4, frame.top);
    kit::StoreFloat(rect + 8, frame.right);
    kit::StoreFloat(rect + 12, frame.bottom);
    attributes.SetAttr("frame", kit::kRectAttribute, rect, sizeof rect);
    SetString(attributes, "imagemapdir", imageMapDir);
    SetInt32(attributes, "renderquality", renderQuality);
    SetFloat(attributes, "renderantialias", renderAntialias);
    SetString(attributes, "renderscene", renderScene);
    SetInt32(attributes, "renderwidth", renderWidth);
    SetInt32(attributes, "renderheight", renderHeight);
    SetBool(attributes, "renderfit", renderFit);
    SetBool(attributes, "renderwalls", renderWalls);
    SetBool(attributes, "renderfloor", renderFloor);
    SetBool(attributes, "rendersky", renderSky);
    SetBool(attributes, "livepreview", livePreview);
    // Only the srgb flag decides the text, so the file gets one of these two spellings.
    const std::string gammaText = gamma.srgb ? "srgb" : "1.0";
    attributes.SetAttr("assumedgamma", kit::kStringAttribute, gammaText.c_str(), gammaText.size() + 1);
    SetString(attributes, "exportdir", exportDir);
    SetString(attributes, "librarydir", libraryDir);
    SetInt32(attributes, "librarywidth", libraryWidth);
    SetBool(attributes, "librarygrid", libraryGrid);
    SetInt32(attributes, "gridswatchsize", gridSwatchSize);
    SetString(attributes, "povray", povrayProgram);
    // One character is kept back for the zero: at most 16383 characters and the terminator make
    // 16384 bytes, as many as Read() takes in.
    const std::string state = treeState.substr(0, kTreeStateLimit - 1);
    attributes.SetAttr("treestate", kit::kStringAttribute, state.c_str(), state.size() + 1);
    // All of them are stored in one go; a failure is told as the frame's,
    // the first of them.
    if (attributes.Commit() != kit::kOk) {
        if (ErrorLevel)
            LogError("Settings file: cannot write attribute '%s'\n", "frame");
        return kit::kFileError;
    }
    return kit::kOk;
}

// Like the setters below, this changes only the field in memory; the file follows with the next
// Write().
kit::status_t StoredSettings::SetImageMapDir(const char *path)
{
    return CopyString(imageMapDir, path);
}

kit::status_t StoredSettings::SetRenderScene(const char *name)
{
    return CopyString(renderScene, name);
}

kit::status_t StoredSettings::SetExportDir(const char *path)
{
    return CopyString(exportDir, path);
}

kit::status_t StoredSettings::SetLibraryDir(const char *path)
{
    return CopyString(libraryDir, path);
}

// An empty string is accepted and makes PovRayProgram() answer "povray" again.
kit::status_t StoredSettings::SetPovRayProgram(const char *program)
{
    return CopyString(povrayProgram, program);
}
