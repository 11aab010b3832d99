/*
 * Gives a command its positional arguments, the stored settings and the library's textures, and
 * turns failures into a line on standard error plus an exit status. The group option has to be
 * declared before the parser runs, and ChooseGroup called before the library is opened, because it
 * stores the name that OpenLibrary filters by. LoadLibrary builds on OpenLibrary's file list and
 * reads the textures behind it. When either of these two returns false, the message is already
 * printed.
 */
#include "cli/CommandContext.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

#include "cli/Command.h"
#include "library/LibraryFolder.h"
#include "library/TextureLibrary.h"
#include "model/Texture.h"
#include "settings/StoredSettings.h"

CommandContext::CommandContext(const QCommandLineParser &parser, QStringList arguments, std::string libraryDirectory,
                               bool defaultLibrary)
    : parser_(parser),
      arguments_(std::move(arguments)),
      libraryDirectory_(std::move(libraryDirectory)),
      defaultLibrary_(defaultLibrary)
{
}

CommandContext::~CommandContext() = default;

namespace {

const QCommandLineOption kGroupOption(QStringList{"group"}, "Only the textures of group NAME (\"\": those of no group).",
                                      "NAME");

}  // namespace

void CommandContext::AddGroupOption(QCommandLineParser &parser) { parser.addOption(kGroupOption); }

// Writes *exit only when it returns false. Without the option it succeeds and the library stays
// unfiltered.
bool CommandContext::ChooseGroup(int *exit)
{
    if (!parser_.isSet(kGroupOption))
        return true;
    group_ = parser_.value(kGroupOption).toStdString();
    // Kept apart from the name because an empty name is a real choice: the textures of no group.
    groupChosen_ = true;
    if (!group_.empty() && !LibraryFolder::IsGroupName(group_)) {
        *exit = UsageError("\"" + group_ + "\" cannot name a group");
        return false;
    }
    return true;
}

std::string CommandContext::Argument(int index) const
{
    return index < arguments_.size() ? arguments_[index].toStdString() : std::string();
}

// Read on the first call and kept, so a command that never asks for settings doesn't read them.
const StoredSettings &CommandContext::Prefs()
{
    if (!prefs_) {
        prefs_ = std::make_unique<StoredSettings>();
        prefs_->Read();
    }
    return *prefs_;
}

// For a default library that doesn't exist yet, returns true and leaves *files as the caller
// passed it.
bool CommandContext::OpenLibrary(TextureLibrary *library, std::vector<std::string> *files)
{
    struct stat info;
    if (stat(libraryDirectory_.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        // Before the first save there is no folder yet.
        if (defaultLibrary_ && errno == ENOENT)
            return true;
        Fail("no texture library at " + libraryDirectory_);
        return false;
    }
    library->Open();
    if (!library->ListingError().empty()) {
        Fail(library->ListingError());
        return false;
    }
    // In the files' order, whatever order the folder lists them in, so that
    // the same library gives the same output.
    *files = library->ListedFiles();
    if (groupChosen_) {
        if (!group_.empty() && !library->GroupsOnDisk().count(group_)) {
            Fail("the library has no group \"" + group_ + "\"");
            return false;
        }
        files->erase(std::remove_if(files->begin(), files->end(),
                                    [&](const std::string &file) { return LibraryFolder::GroupOfFile(file) != group_; }),
                     files->end());
    }
    std::sort(files->begin(), files->end());
    return true;
}

// A texture that can't be read is reported and counted but doesn't stop the rest: with three files
// and one bad, the result is true, *unreadable is 1 and at most two textures are added. The caller
// owns the textures.
bool CommandContext::LoadLibrary(std::vector<std::unique_ptr<Texture>> *textures, int *unreadable,
                                 TextureLibrary *given)
{
    *unreadable = 0;
    std::unique_ptr<TextureLibrary> own;
    if (given == nullptr)
        own = std::make_unique<TextureLibrary>(libraryDirectory_);
    TextureLibrary &library = given != nullptr ? *given : *own;
    std::vector<std::string> files;
    if (!OpenLibrary(&library, &files))
        return false;
    std::vector<TextureLibrary::ReadResult> results = library.ReadAll(files);
    // results[i] belongs to files[i], so the two are walked by one index.
    for (size_t i = 0; i < files.size(); ++i) {
        if (results[i].texture == nullptr) {
            Fail(results[i].warning);
            ++*unreadable;
            continue;
        }
        // A null from Adopt adds nothing and isn't counted as unreadable.
        if (Texture *texture = library.Adopt(files[i], std::move(results[i])))
            textures->emplace_back(texture);
    }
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
