#include "cli/CommandContext.h"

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

CommandContext::~CommandContext() = default;

std::string CommandContext::Argument(int index) const
{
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

bool CommandContext::LoadLibrary(std::vector<std::unique_ptr<Texture>> *textures, TextureLibrary *given)
{
    struct stat info;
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
    // Each unreadable file is its own line; the others are still read.
    bool allRead = true;
    for (const std::string &file : library.ListedFiles()) {
        TextureLibrary::ReadResult result = library.Read(file);
        if (result.texture == nullptr) {
            Fail(result.warning);
            allRead = false;
            continue;
        }
        if (Texture *texture = library.Adopt(file, std::move(result)))
            textures->emplace_back(texture);
    }
    return allRead;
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
