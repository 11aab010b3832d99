#include "kit/Directories.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kit {

std::string ProgramDirectory()
{
    // The link's target can be longer than any fixed buffer; grow until it fits.
    std::vector<char> buffer(256);
    for (;;) {
        ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return "";
        if (size_t(length) < buffer.size())
            return ParentDirectory(std::string(buffer.data(), size_t(length)));
        buffer.resize(buffer.size() * 2);
    }
}

std::string SharedFilesDirectory(const std::string &programDirectory)
{
    struct stat info;
    if (stat((programDirectory + "/preview-scenes").c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return programDirectory;
    return ParentDirectory(programDirectory) + "/share/kelvane";
}

std::string HomeDirectory()
{
    const char *home = getenv("HOME");
    if (home && *home)
        return home;
    if (const passwd *entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

namespace {

// An XDG base directory: the variable when it holds an absolute path, else
// the fallback under the home directory.
std::string XdgDirectory(const char *variable, const char *fallback)
{
    const char *value = getenv(variable);
    if (value && value[0] == '/')
        return value;
    std::string home = HomeDirectory();
    if (home.back() != '/')
        home += '/';
    return home + fallback;
}

}  // namespace

std::string UserSettingsDirectory() { return XdgDirectory("XDG_CONFIG_HOME", ".config"); }

std::string UserDataDirectory() { return XdgDirectory("XDG_DATA_HOME", ".local/share"); }

std::string UserCacheDirectory() { return XdgDirectory("XDG_CACHE_HOME", ".cache"); }

// Index one past the last character that is not a trailing slash; 0 when the
// path is empty or all slashes.
static size_t EndWithoutSlashes(const std::string &path)
{
    size_t end = path.size();
    while (end > 0 && path[end - 1] == '/')
        --end;
    return end;
}

std::string ParentDirectory(const std::string &path)
{
    size_t end = EndWithoutSlashes(path);
    if (end == 0)
        return path.empty() ? "." : "/";
    size_t slash = path.rfind('/', end - 1);
    if (slash == std::string::npos)
        return ".";
    while (slash > 0 && path[slash - 1] == '/')
        --slash;
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LeafName(const std::string &path)
{
    size_t end = EndWithoutSlashes(path);
    if (end == 0)
        return path.empty() ? "." : "/";
    size_t slash = path.rfind('/', end - 1);
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(start, end - start);
}

status_t CreateDirectory(const std::string &path)
{
    struct stat info;
    if (stat(path.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode) ? kOk : kFileError;
    std::string parent = ParentDirectory(path);
    if (parent != path && CreateDirectory(parent) != kOk)
        return kFileError;
    // Another process may have made it meanwhile; that is just as good.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return kFileError;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? kOk : kFileError;
}

}  // namespace kit
