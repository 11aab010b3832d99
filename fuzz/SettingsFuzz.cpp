// The settings file is outside input: whatever it holds, reading it gives
// settings whose strings end inside their fields, and what is written from
// them reads back as the same settings.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzFolder.h"
#include "settings/StoredSettings.h"

namespace {

// Must run before anything asks for SettingsPath, so that the variable already points at the
// private folder. The statics are set up once, in this order, as the second needs the first's
// path.
const FuzzFolder &Folder()
{
    static const FuzzFolder folder;
    static const bool pointed = setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1) == 0;
    if (!pointed)
        std::abort();
    return folder;
}

// Taking the array by reference keeps its length N, so the search stops at the field's end, where
// strlen could run on.
template <size_t N>
void ExpectEnded(const char (&field)[N])
{
    if (memchr(field, '\0', N) == nullptr)
        std::abort();
}

// Strings are compared up to their NUL, as bytes after it may differ; call this only once
// ExpectEnded has passed for them.
bool Same(const StoredSettings &a, const StoredSettings &b)
{
    return std::memcmp(&a.frame, &b.frame, sizeof a.frame) == 0 && std::strcmp(a.imageMapDir, b.imageMapDir) == 0 &&
           a.renderQuality == b.renderQuality &&
           std::memcmp(&a.renderAntialias, &b.renderAntialias, sizeof a.renderAntialias) == 0 &&
           std::strcmp(a.renderScene, b.renderScene) == 0 && a.renderWidth == b.renderWidth &&
           a.renderHeight == b.renderHeight && a.renderFit == b.renderFit && a.renderWalls == b.renderWalls &&
           a.renderFloor == b.renderFloor && a.renderSky == b.renderSky &&
           std::strcmp(a.exportDir, b.exportDir) == 0 && std::strcmp(a.libraryDir, b.libraryDir) == 0 &&
           std::strcmp(a.povrayProgram, b.povrayProgram) == 0 && a.gamma == b.gamma && a.treeState == b.treeState;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzFolder &folder = Folder();
    folder.Empty();
    FILE *file = std::fopen(StoredSettings::SettingsPath().c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();

    StoredSettings read;
    // The result is ignored: arbitrary bytes may be refused, but the settings left in the object
    // must still pass the checks below.
    read.Read();
    for (const auto *field : {&read.imageMapDir, &read.exportDir, &read.libraryDir, &read.povrayProgram})
        ExpectEnded(*field);
    ExpectEnded(read.renderScene);

    if (read.Write() != kit::kOk)
        std::abort();
    // A fresh object, so that a match has to come from the written file.
    StoredSettings again;
    if (again.Read() != kit::kOk || !Same(read, again))
        std::abort();
    return 0;
}
