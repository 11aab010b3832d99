/*
 * Answers what the library code asks of the file system: which names count as library files or
 * groups, what a folder holds, what a file's bytes are, and whether they reached the disk. Names
 * are checked before they are joined to a path, so ListGroups lists only real sub-folders of the
 * folder it is given. HashOfFile reads through ReadRegularFile and ListGroups lists through List;
 * no state is kept between calls. Failures come back as results, with an error number or text
 * where the caller has a use for it.
 */
#include "library/LibraryFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string_view>

#include "kit/Directories.h"
#include "kit/FileIO.h"
#include "kit/Diagnostics.h"

bool LibraryFolder::IsLibraryFileName(const std::string &name)
{
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".kvn") == 0;
}

bool LibraryFolder::IsGroupName(const std::string &name)
{
    if (name.empty() || name.size() > kMaxGroupLength || name[0] == '.' || IsLibraryFileName(name) ||
        name == "library.inc")
        return false;
    for (unsigned char c : name)
        if (c == '/' || c < 32 || c == 127)
            return false;
    return true;
}

// "a/b" becomes "a_b" and "..x" becomes "x". Dots and spaces are skipped only while the result is
// still empty, so those further in stay.
std::string LibraryFolder::GroupNameFrom(const std::string &text)
{
    std::string name;
    for (unsigned char c : text) {
        if (name.empty() && (c == '.' || c == ' '))
            continue;
        name += (c == '/' || c < 32 || c == 127) ? '_' : char(c);
    }
    if (name.size() > kMaxGroupLength) {
        size_t cut = kMaxGroupLength;
        // Steps back over UTF-8 continuation bytes (10xxxxxx), so that no character is cut in
        // half: with 63 ASCII bytes and then a two-byte character, name[64] is a continuation byte
        // and the cut moves to 63.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    // Comes after the cut, which may itself leave a space at the end.
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    if (name.empty())
        return "Imported";
    // The name now breaks only the rules about whole names, and changing its last byte settles
    // those: "x.kvn" becomes "x.kv_".
    if (!IsGroupName(name))
        name.back() = '_';  // "x.kvn", "library.inc"
    return name;
}

// Splits at the first slash, as LeafOfFile does, so the two halves always fit together:
// "A/B/C.kvn" gives "A" here and "B/C.kvn" there.
std::string LibraryFolder::GroupOfFile(const std::string &file)
{
    const size_t slash = file.find('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

std::string LibraryFolder::LeafOfFile(const std::string &file)
{
    const size_t slash = file.find('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

void LibraryFolder::ListGroups(const std::string &directory, const std::vector<std::string> &names,
                               std::set<std::string> *groups, std::vector<std::string> *files)
{
    for (const std::string &name : names) {
        if (!IsGroupName(name) || !IsRealFolder(directory + "/" + name))
            continue;
        std::vector<std::string> inside;
        int error = 0;
        if (!List(directory + "/" + name, &inside, &error, nullptr)) {
            LogWarning("The library group folder \"%s\" could not be read (%s); its textures are not shown.",
                      name.c_str(), strerror(error));
            continue;
        }
        // Entered only once the listing succeeded, so a group in *groups has all its library files
        // in *files, and an empty folder still counts as a group.
        groups->insert(name);
        for (const std::string &entry : inside)
            if (IsLibraryFileName(entry))
                files->push_back(name + "/" + entry);
    }
}

bool LibraryFolder::IsRealFolder(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Follows links, unlike IsRealFolder, so a library folder reached through a link is known by the
// folder it leads to.
LibraryFolder::Identity LibraryFolder::IdentityOf(const std::string &directory)
{
    Identity identity;
    struct stat st;
    if (stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        identity.device = st.st_dev;
        identity.inode = st.st_ino;
        identity.known = true;
    }
    return identity;
}

uint64_t LibraryFolder::ContentHash(const std::string &bytes) { return std::hash<std::string_view>()(bytes); }

// Files above 64 MiB count as unreadable; *hash is left as it was on failure.
bool LibraryFolder::HashOfFile(const std::string &path, uint64_t *hash)
{
    std::string bytes;
    int error = 0;
    if (ReadRegularFile(path, size_t(64) << 20, &bytes, &error) != Read::kRead)
        return false;
    *hash = ContentHash(bytes);
    return true;
}

bool LibraryFolder::List(const std::string &directory, std::vector<std::string> *names, int *error,
                         const std::function<void(size_t)> &progress)
{
    DIR *dir = opendir(directory.c_str());
    if (dir == nullptr) {
        *error = errno;
        return false;
    }
    // readdir returns null at the end and on an error alike; only errno tells them apart, so it
    // has to start at zero.
    errno = 0;
    while (dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        names->push_back(std::move(name));
        // Often enough for a caller waiting for a few hundred names.
        if (progress && names->size() % 128 == 0)
            progress(names->size());
    }
    *error = errno;
    closedir(dir);
    return *error == 0;
}

// *error is set for kFailed only. A file of exactly `limit` bytes is still read.
LibraryFolder::Read LibraryFolder::ReadRegularFile(const std::string &path, size_t limit, std::string *bytes,
                                                   int *error)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        *error = errno;
        return Read::kFailed;
    }
    if (!S_ISREG(st.st_mode))
        return Read::kNotRegular;
    // Should a FIFO have taken the file's place since the stat, O_NONBLOCK keeps open from waiting
    // for a writer, and O_NOCTTY keeps a terminal from becoming the controlling one.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return Read::kFailed;
    }
    Read outcome = Read::kRead;
    // Asks the open descriptor, not the path, so the answer holds for the very file that is read.
    if (fstat(fd, &st) != 0) {
        *error = errno;
        outcome = Read::kFailed;
    } else if (!S_ISREG(st.st_mode)) {
        outcome = Read::kNotRegular;
    } else if (size_t(st.st_size) > limit) {
        outcome = Read::kTooLarge;
    } else if (!kit::ReadAll(fd, limit, bytes)) {
        *error = errno != 0 ? errno : EFBIG;
        outcome = Read::kFailed;
    }
    close(fd);
    return outcome;
}

bool LibraryFolder::Make(const std::string &path, std::string *error)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        *error = "\"" + path + "\" is not a folder";
        return false;
    }
    // The default folder, ~/.local/share/kelvane/textures, may be the first
    // of its parents too.
    kit::CreateDirectory(kit::ParentDirectory(path));
    // EEXIST is accepted because another process may have made the folder since the stat above. A
    // parent that could not be made shows up here as mkdir's own error.
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        *error = "could not create the folder \"" + path + "\": " + strerror(errno);
        return false;
    }
    return true;
}

bool LibraryFolder::Exists(const std::string &path)
{
    struct stat st;
    // Any error but ENOENT counts as existing, so a name that cannot be looked up is not taken for
    // a free one.
    return lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

void LibraryFolder::RemoveStaging(const std::string &path)
{
    // Linux answers EISDIR when asked to unlink a folder; only then is there anything more to do.
    if (unlink(path.c_str()) == 0 || errno != EISDIR)
        return;
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    if (DIR *dir = fdopendir(fd)) {
        // The names are gathered first, since removing entries while readdir runs may change what
        // it still returns.
        std::vector<std::string> names;
        while (dirent *entry = readdir(dir))
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
                names.push_back(entry->d_name);
        // Removal is relative to the open folder, whatever the path names by now. Without
        // AT_REMOVEDIR a sub-folder stays, and the rmdir below then fails and leaves the staging
        // folder.
        for (const std::string &name : names)
            unlinkat(dirfd(dir), name.c_str(), 0);
        // Closes fd too, which fdopendir took over; only when that failed is it closed by hand.
        closedir(dir);
    } else {
        close(fd);
    }
    rmdir(path.c_str());
}

bool LibraryFolder::FlushFile(const std::string &path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = fsync(fd) == 0;
    // Kept across close, which may overwrite the errno the caller is to read.
    const int error = errno;
    close(fd);
    errno = error;
    return flushed;
}

// Flushes the folder's entries, so that files created, renamed or removed in it stay so after a
// crash. Failure is not reported.
void LibraryFolder::Sync(const std::string &directory)
{
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}
