/*
 * Picks the texture folder and, when neither argument names one, first brings over a library found
 * beside the program. Resolve asks Choose for the folder, then lets CopyOldLibrary decide whether
 * there is anything to copy. Only a failed copy sends it back to the old folder; kNothing still
 * yields the default, which may not exist yet.
 */
#include "library/LibraryLocation.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "kit/Directories.h"

namespace fs = std::filesystem;

std::string LibraryLocation::DefaultDirectory() { return kit::UserDataDirectory() + "/kelvane/textures"; }

std::string LibraryLocation::Choose(const std::string &given, const std::string &setting, bool *isDefault)
{
    const std::string &chosen = !given.empty() ? given : setting;
    if (isDefault != nullptr)
        *isDefault = chosen.empty();
    return chosen.empty() ? DefaultDirectory() : chosen;
}

std::string LibraryLocation::Resolve(const std::string &given, const std::string &setting,
                                     const std::string &programDirectory, std::string *message)
{
    bool isDefault = false;
    const std::string directory = Choose(given, setting, &isDefault);
    if (!isDefault || programDirectory.empty())
        return directory;
    const std::string oldDirectory = programDirectory + "/textures";
    return CopyOldLibrary(oldDirectory, directory, message) == Copy::kFailed ? oldDirectory : directory;
}

LibraryLocation::Copy LibraryLocation::CopyOldLibrary(const std::string &oldDirectory, const std::string &directory,
                                                      std::string *message)
{
    std::error_code error;
    // symlink_status does not follow links, so even a dangling link at the target counts as
    // existing. is_empty returns false when it fails, hence the last test of error.
    if (fs::exists(fs::symlink_status(directory, error)) || !fs::is_directory(oldDirectory, error) ||
        fs::is_empty(oldDirectory, error) || error)
        return Copy::kNothing;

    const std::string parent = kit::ParentDirectory(directory);
    // A sibling of the target, so the rename normally stays within one file system; the process id
    // keeps two running programs apart.
    const std::string staging = parent + "/.kelvane-library-copy-" + std::to_string(getpid());
    fs::remove_all(staging, error);
    error.clear();
    // CreateDirectory reports a status_t, so an error_code is set by hand to reach the shared
    // cleanup and message below.
    if (kit::CreateDirectory(parent) != kit::kOk) {
        error = std::make_error_code(std::errc::permission_denied);
    } else {
        fs::copy(oldDirectory, staging, fs::copy_options::recursive, error);
        if (!error)
            fs::rename(staging, directory, error);
    }
    if (error) {
        // A separate code keeps the cleanup from overwriting the error that the message reports.
        std::error_code ignored;
        fs::remove_all(staging, ignored);
        *message = "Could not copy the texture library from " + oldDirectory + " to " + directory + " (" +
                   error.message() + "); it is used from " + oldDirectory + " this time.";
        return Copy::kFailed;
    }
    *message = "The texture library is now kept in " + directory + "; it was copied from " + oldDirectory +
               ", which is left as it was.";
    return Copy::kCopied;
}
