/*
 * Holds what a command runs with and turns each failure into a line on standard error plus an exit
 * status. LoadLibrary checks the folder, lists it, then reads and adopts the files one by one,
 * reporting through Fail as it goes. Settings are loaded on demand and kept for later calls.
 */
#include "cli/CommandContext.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

#include "cli/Command.h"
#include "library/TextureLibrary.h"
#include "model/Texture.h"
#include "settings/KrTexPrefs.h"

CommandContext::CommandContext(const QCommandLineParser &parser, QStringList arguments, std::string libraryDirectory)
    : parser_(parser), arguments_(std::move(arguments)), libraryDirectory_(std::move(libraryDirectory))
{
}

// Defined here, where KrTexPrefs is a complete type, because unique_ptr needs that to delete it.
CommandContext::~CommandContext() = default;

std::string CommandContext::Argument(int index) const
{
    // With one argument, index 1 gives an empty string, so absent and empty look alike.
    return index < arguments_.size() ? arguments_[index].toStdString() : std::string();
}

const KrTexPrefs &CommandContext::Prefs()
{
    if (!prefs_) {
        prefs_ = std::make_unique<KrTexPrefs>();
        prefs_->Read();
    }
    return *prefs_;
}

bool CommandContext::LoadLibrary(std::vector<std::unique_ptr<Texture>> *textures, int *unreadable,
                                 TextureLibrary *given)
{
    struct stat info;
    // A false return, here or after a listing error, leaves *unreadable untouched.
    if (stat(libraryDirectory_.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        Fail("no texture library at " + libraryDirectory_);
        return false;
    }
    std::unique_ptr<TextureLibrary> own;
    if (given == nullptr)
        own = std::make_unique<TextureLibrary>(libraryDirectory_);
    TextureLibrary &library = given != nullptr ? *given : *own;
    library.Open();
    if (!library.ListingError().empty()) {
        Fail(library.ListingError());
        return false;
    }
    // In the files' order, whatever order the folder lists them in, so that
    // the same library gives the same output.
    std::vector<std::string> files = library.ListedFiles();
    std::sort(files.begin(), files.end());
    *unreadable = 0;
    for (const std::string &file : files) {
        TextureLibrary::ReadResult result = library.Read(file);
        if (result.texture == nullptr) {
            Fail(result.warning);
            ++*unreadable;
            continue;
        }
        // When Adopt returns null, nothing is added and *unreadable does not grow.
        if (Texture *texture = library.Adopt(file, std::move(result)))
            textures->emplace_back(texture);
    }
    // True even if some files failed, so callers must look at *unreadable too.
    return true;
}

int CommandContext::Fail(const std::string &line)
{
    fprintf(stderr, "kelvane: %s\n", line.c_str());
    return kExitFailed;
}

int CommandContext::UsageError(const std::string &line)
{
    fprintf(stderr, "kelvane: %s (see kelvane --help)\n", line.c_str());
    return kExitUsage;
}
