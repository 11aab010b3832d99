/*
 * Reads, writes and replaces file contents through plain descriptors. ReplaceFile settles the
 * target and its permission bits first, fills a temporary in the same directory through WriteAll,
 * syncs it and renames it last. That order matters: renaming before the sync could leave an
 * incomplete file under the final name after a crash.
 */
#include "kit/FileIO.h"

#include <atomic>
#include <cerrno>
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

bool WriteAll(int fd, const void *data, size_t size)
{
    const char *bytes = static_cast<const char *>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t put = write(fd, bytes + done, size - done);
        if (put < 0 && errno == EINTR)
            continue;
        // A return of 0 sets no errno, and retrying it could loop forever, so it becomes EIO.
        if (put <= 0) {
            if (put == 0)
                errno = EIO;
            return false;
        }
        done += size_t(put);
    }
    return true;
}

bool ReplaceFile(const std::string &linkOrFile, const std::string &bytes, int mode)
{
    // A link (an include shared by several scene folders, a settings file
    // kept elsewhere) stays a link: its file is the one replaced.
    std::string path = linkOrFile;
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        // A relative target counts from the link's directory, not the working directory: /a/x
        // pointing to b/y means /a/b/y.
        if (!error)
            path = target.is_absolute() ? target.string() : ParentDirectory(path) + "/" + target.string();
    }
    if (mode < 0 && stat(path.c_str(), &info) == 0)
        mode = int(info.st_mode & 07777);
    // Made with open(), not mkstemp(), so that a new file gets the umask's
    // permissions rather than 0600.
    static std::atomic<unsigned> serial{0};
    // Same directory as the target, because rename cannot cross file systems; the process id and
    // the serial keep concurrent writers apart.
    const std::string stem = ParentDirectory(path) + "/." + LeafName(path) + "." + std::to_string(getpid()) + ".";
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = stem + std::to_string(serial++);
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    bool written = WriteAll(fd, bytes.data(), bytes.size()) && (mode < 0 || fchmod(fd, mode_t(mode)) == 0) &&
                   fsync(fd) == 0;
    // Saved now, since close and unlink may overwrite errno before the caller sees it.
    int error = errno;
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        unlink(temporary.c_str());
        errno = error;
    }
    return written;
}

}  // namespace kit
