/*
 * Gives the process one private folder, named after its process id, for temporary files. Path()
 * makes it on first use and remembers it in madeFolder, which Remove() deletes and forgets;
 * folderLock guards both. RemoveStale() goes by the names in the base folder instead and deletes
 * those whose process no longer exists, leaving this process's own alone.
 */
#include "render/WorkFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char *kPrefix = "kelvane-work-";

std::mutex folderLock;
std::string madeFolder;  // "" until made

// The process id in a folder name of the pattern, or 0.
long PidOf(const std::string &name)
{
    const size_t prefix = strlen(kPrefix);
    // At most nine digits are accepted, so the number fits a 32-bit process id. "kelvane-work-412"
    // gives 412, "kelvane-work-41x" gives 0.
    if (name.compare(0, prefix, kPrefix) != 0 || name.size() == prefix || name.size() > prefix + 9)
        return 0;
    long pid = 0;
    for (size_t i = prefix; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

bool ProcessGone(long pid)
{
    // Signal 0 sends nothing and just tests for the process. A refusal for lack of permission
    // means it exists, so ESRCH alone counts as gone.
    return kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string WorkFolder::Base()
{
    // A relative value is ignored, as it would depend on the current directory.
    if (const char *runtime = getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/')
        return runtime;
    std::error_code ignored;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ignored);
    return temp.empty() ? "/tmp" : temp.string();
}

std::string WorkFolder::NameFor(long pid) { return kPrefix + std::to_string(pid); }

std::string WorkFolder::Path(std::string *error)
{
    std::lock_guard<std::mutex> lock(folderLock);
    if (!madeFolder.empty())
        return madeFolder;
    const std::string path = Base() + "/" + NameFor(long(getpid()));
    // An existing folder is acceptable, for instance one left by an earlier process with the same
    // id; the checks below decide whether it can be used.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        if (error != nullptr)
            *error = path + ": " + strerror(errno);
        return "";
    }
    // A folder of that name that is not ours (another user's, a link) is
    // never worked in.
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
        if (error != nullptr)
            *error = path + ": not a folder of this user";
        return "";
    }
    // A folder that existed before may have been open to others; mkdir's mode applies to new ones
    // alone.
    chmod(path.c_str(), 0700);
    madeFolder = path;
    return madeFolder;
}

void WorkFolder::Remove()
{
    std::lock_guard<std::mutex> lock(folderLock);
    if (madeFolder.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(madeFolder, ignored);
    // Forgotten even if the removal failed; the next Path() makes or adopts the folder again.
    madeFolder.clear();
}

int WorkFolder::RemoveStale()
{
    const std::string base = Base();
    DIR *directory = opendir(base.c_str());
    if (directory == nullptr)
        return 0;
    int removed = 0;
    while (dirent *entry = readdir(directory)) {
        const long pid = PidOf(entry->d_name);
        if (pid <= 0 || pid == long(getpid()))
            continue;
        const std::string path = base + "/" + entry->d_name;
        struct stat info;
        // The same test as in Path(), made before anything is deleted: lstat() does not follow a
        // link, so a link bearing such a name is skipped.
        if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
            continue;
        if (!ProcessGone(pid))
            continue;
        std::error_code error;
        std::filesystem::remove_all(path, error);
        // A folder that could not be removed completely is not counted.
        removed += error ? 0 : 1;
    }
    closedir(directory);
    return removed;
}
