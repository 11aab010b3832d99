#include "kit/FileIO.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/Directories.h"

namespace kit {

bool ReadAll(int fd, size_t limit, std::string *bytes)
{
    bytes->clear();
    char chunk[65536];
    for (;;) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        // Checked before appending, so the string never exceeds limit: with limit 10 and 8 bytes
        // held, a read of 3 fails and the 8 stay in *bytes.
        if (bytes->size() + size_t(got) > limit)
            return false;
        bytes->append(chunk, size_t(got));
    }
}

namespace {

// Writes `size` bytes through put(bytes, count, done), which writes from the
// `done`th byte on.
template <class Put>
bool WriteThrough(const void *data, size_t size, Put put)
{
    const char *bytes = static_cast<const char *>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t wrote = put(bytes + done, size - done, done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            if (wrote == 0)
                errno = EIO;
            return false;
        }
        done += size_t(wrote);
    }
    return true;
}

}  // namespace

bool WriteAll(int fd, const void *data, size_t size)
{
    return WriteThrough(data, size, [fd](const char *bytes, size_t count, size_t) { return write(fd, bytes, count); });
}

bool WriteAllAt(int fd, const void *data, size_t size, long long offset)
{
    return WriteThrough(data, size, [fd, offset](const char *bytes, size_t count, size_t done) {
        return pwrite(fd, bytes, count, off_t(offset + (long long)done));
    });
}

std::string ReplacedPath(const std::string &path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error)
        return path;
    return target.is_absolute() ? target.string() : ParentDirectory(path) + "/" + target.string();
}

bool IsReplaceable(const std::string &path)
{
    // Where nothing can be looked at, the write says why it fails.
    struct stat info;
    return stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode);
}

namespace {

// A new file in `folder` for the content: without a name (O_TMPFILE) where
// the file system has that, else under a fresh hidden name beside the file
// (*named set). Made with open(), not mkstemp(), so that it gets the umask's
// permissions rather than 0600. -1 with errno set on failure.
int OpenTemporary(const std::string &folder, const std::string &stem, std::string *named)
{
    named->clear();
    const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        *named = stem + std::to_string(serial++);
        const int made = open(named->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (made >= 0 || errno != EEXIST)
            return made;
    }
    return -1;
}

// Gives an unnamed temporary file its name beside the file (a hard link
// through /proc: linkat cannot replace a file, rename can).
bool GiveName(int fd, const std::string &stem, std::string *named)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = stem + std::to_string(serial++);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            *named = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Removes the named temporary files of `path` that replaces killed before
// their rename left: ".NAME.PID.N" whose process is gone and that have not
// changed for a minute (where processes are not all this machine's, an old
// file is the proof).
void RemoveLeftTemporaries(const std::string &path)
{
    const std::string prefix = "." + LeafName(path) + ".";
    DIR *folder = opendir(ParentDirectory(path).c_str());
    if (folder == nullptr)
        return;
    while (const dirent *entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        // "PID.N", both numbers.
        const std::string rest = name.substr(prefix.size());
        const size_t dot = rest.find_first_not_of("0123456789");
        if (dot == 0 || dot > 9 || dot == std::string::npos || rest[dot] != '.' || dot + 1 == rest.size() ||
            rest.find_first_not_of("0123456789", dot + 1) != std::string::npos)
            continue;
        const pid_t pid = pid_t(std::stol(rest.substr(0, dot)));
        const std::string temporary = ParentDirectory(path) + "/" + name;
        struct stat info;
        if ((kill(pid, 0) == 0 || errno != ESRCH) || lstat(temporary.c_str(), &info) != 0 ||
            !S_ISREG(info.st_mode) || time(nullptr) - info.st_mtime < 60)
            continue;
        unlink(temporary.c_str());
    }
    closedir(folder);
}

template <typename Write>
bool Replace(const std::string &linkOrFile, int mode, Write write)
{
    const std::string path = ReplacedPath(linkOrFile);
    if (!IsReplaceable(path)) {
        errno = EINVAL;
        return false;
    }
    struct stat info;
    if (mode < 0 && stat(path.c_str(), &info) == 0)
        mode = int(info.st_mode & 07777);
    RemoveLeftTemporaries(path);
    const std::string stem = ParentDirectory(path) + "/." + LeafName(path) + "." + std::to_string(getpid()) + ".";
    std::string named;
    const int fd = OpenTemporary(ParentDirectory(path), stem, &named);
    if (fd < 0)
        return false;
    bool written = write(fd) && (mode < 0 || fchmod(fd, mode_t(mode)) == 0) && fsync(fd) == 0 &&
                   (!named.empty() || GiveName(fd, stem, &named));
    int error = errno;
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && rename(named.c_str(), path.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        if (!named.empty())
            unlink(named.c_str());
        errno = error;
    }
    return written;
}

}  // namespace

bool ReplaceFile(const std::string &path, const std::string &bytes, int mode)
{
    return Replace(path, mode, [&](int fd) { return WriteAll(fd, bytes.data(), bytes.size()); });
}

bool ReplaceFileFrom(const std::string &path, int from, int mode)
{
    return Replace(path, mode, [&](int fd) {
        char buffer[65536];
        for (;;) {
            const ssize_t got = read(from, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return got == 0;
            if (!WriteAll(fd, buffer, size_t(got)))
                return false;
        }
    });
}

}  // namespace kit
