#include "app/TextureLibrary.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "app/KrDebug.h"
#include "kit/Message.h"
#include "model/Texture.h"

namespace {

// Temporary files of a save in progress. The name holds no ".kvn", so a save
// that was cut short never leaves something that loads as a texture.
const char kTemporaryPrefix[] = ".kelvane-save-";
const char kTemporarySuffix[] = ".tmp";
const size_t kNameCapacity = 127;

bool IsLibraryFileName(const std::string &name) { return name.find(".kvn") != std::string::npos; }

// The file names a texture called `base` is saved under: "base.kvn", or
// "base~N.kvn" when several textures share the name.
bool FitsName(const std::string &file, const std::string &base)
{
    if (file == base + ".kvn")
        return true;
    const std::string head = base + "~";
    if (file.size() <= head.size() + 4 || file.compare(0, head.size(), head) != 0 ||
        file.compare(file.size() - 4, 4, ".kvn") != 0)
        return false;
    for (size_t i = head.size(); i < file.size() - 4; ++i)
        if (file[i] < '0' || file[i] > '9')
            return false;
    return true;
}

bool IsTemporaryName(const std::string &name)
{
    const size_t prefix = sizeof(kTemporaryPrefix) - 1;
    const size_t suffix = sizeof(kTemporarySuffix) - 1;
    return name.size() > prefix + suffix && name.compare(0, prefix, kTemporaryPrefix) == 0 &&
           name.compare(name.size() - suffix, suffix, kTemporarySuffix) == 0;
}

uint64_t Hash(const std::string &bytes)
{
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Names read from files are shown in diagnostics; keep terminal control codes
// out of them.
std::string Printable(const std::string &text)
{
    std::string out;
    for (unsigned char c : text)
        out += (c >= 32 && c < 127) ? char(c) : '?';
    return out;
}

std::vector<std::string> ListDirectory(const std::string &directory)
{
    std::vector<std::string> names;
    DIR *dir = opendir(directory.c_str());
    if (dir == nullptr)
        return names;
    while (dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(std::move(name));
    }
    closedir(dir);
    return names;
}

bool ReadWholeFile(const std::string &path, std::string *bytes)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || size_t(st.st_size) > kit::Message::kMaxFlattenedSize) {
        close(fd);
        return false;
    }
    bytes->resize(size_t(st.st_size));
    size_t done = 0;
    while (done < bytes->size()) {
        ssize_t got = read(fd, &(*bytes)[done], bytes->size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += size_t(got);
    }
    close(fd);
    bytes->resize(done);
    return true;
}

bool MakeDirectory(const std::string &path, std::string *error)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        *error = "\"" + path + "\" is not a folder";
        return false;
    }
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        *error = "could not create the folder \"" + path + "\": " + strerror(errno);
        return false;
    }
    return true;
}

void SyncDirectory(const std::string &directory)
{
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

}  // namespace

TextureLibrary::TextureLibrary(const std::string &directory) : directory_(directory)
{
    while (directory_.size() > 1 && directory_.back() == '/')
        directory_.pop_back();
}

std::string TextureLibrary::MakeValidName(const std::string &name)
{
    std::string valid;
    for (unsigned char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        valid += ok ? char(c) : '_';
    }
    if (valid.empty())
        valid = "Texture";
    if (valid[0] >= '0' && valid[0] <= '9')
        valid.insert(valid.begin(), '_');
    if (valid.size() > kNameCapacity)
        valid.resize(kNameCapacity);
    return valid;
}

void TextureLibrary::RemoveLeftoverTemporaries()
{
    for (const std::string &name : ListDirectory(directory_))
        if (IsTemporaryName(name))
            unlink((directory_ + "/" + name).c_str());
}

void TextureLibrary::Load(std::vector<Texture *> *textures)
{
    RemoveLeftoverTemporaries();
    for (const std::string &fileName : ListDirectory(directory_)) {
        if (!IsLibraryFileName(fileName))
            continue;
        const std::string path = directory_ + "/" + fileName;
        std::string bytes;
        if (!ReadWholeFile(path, &bytes)) {
            fprintf(debugFd, "File.SetTo failed\n");
            KrWarning("Could not read the library file \"%s\"; it is left as it is.", Printable(fileName).c_str());
            unreadable_.insert(fileName);
            continue;
        }
        kit::Message message;
        if (message.Unflatten(bytes) != kit::kOk) {
            fprintf(debugFd, "KrTexApp::LoadTextures() : unflatten failed\n");
            KrWarning("The library file \"%s\" is damaged; it is left as it is.", Printable(fileName).c_str());
            unreadable_.insert(fileName);
            continue;
        }
        Texture *texture = new Texture("");
        if (texture->Unflatten(&message) != 0) {
            KrWarning("The library file \"%s\" holds no texture; it is left as it is.", Printable(fileName).c_str());
            unreadable_.insert(fileName);
            delete texture;
            continue;
        }
        fprintf(debugFd, "KrTexWin::LoadTextures() : %s unflattened\n", fileName.c_str());

        std::string stored;
        message.FindString("name", &stored);
        const std::string valid = MakeValidName(stored);
        if (valid != stored) {
            KrWarning("The texture name \"%s\" in \"%s\" is not a valid name; it is now \"%s\".",
                      Printable(stored).c_str(), Printable(fileName).c_str(), valid.c_str());
        }
        if (valid != texture->name)
            texture->SetName(valid.c_str());

        fileOf_[texture] = fileName;
        known_[fileName].contentHash = Hash(bytes);
        textures->push_back(texture);
    }
}

bool TextureLibrary::WriteTemporary(const std::string &bytes, std::string *temporaryName, std::string *error)
{
    char name[64];
    snprintf(name, sizeof name, "%s%ld-%u%s", kTemporaryPrefix, long(getpid()), temporaryCounter_++,
             kTemporarySuffix);
    const std::string path = directory_ + "/" + name;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            *error = wrote < 0 ? strerror(errno) : "nothing written";
            close(fd);
            unlink(path.c_str());
            return false;
        }
        done += size_t(wrote);
    }
    if (close(fd) != 0) {
        *error = strerror(errno);
        unlink(path.c_str());
        return false;
    }
    *temporaryName = name;
    return true;
}

bool TextureLibrary::Save(const std::vector<Texture *> &textures, std::string *errorText)
{
    std::string error;
    if (!MakeDirectory(directory_, &error)) {
        if (errorText)
            *errorText = "The library could not be saved: " + error + ".";
        return false;
    }
    RemoveLeftoverTemporaries();

    struct Pending {
        Texture *texture;
        std::string bytes;
        std::string temporary;  // empty when unchanged on disk or not written
        std::string finalName;
        bool failed = false;
    };
    std::vector<Pending> pending;
    pending.reserve(textures.size());
    std::vector<std::string> failures;

    // 1. Flatten everything and pick each file name. A texture keeps the file
    //    it came from while that file still fits its name; no texture takes
    //    the file another texture came from (a crash between two renames
    //    would otherwise lose that one), nor the file of an unreadable entry.
    std::set<std::string> taken(unreadable_.begin(), unreadable_.end());
    std::unordered_set<std::string> cameFrom;
    for (Texture *texture : textures) {
        auto previous = fileOf_.find(texture);
        if (previous != fileOf_.end())
            cameFrom.insert(previous->second);
    }
    for (Texture *texture : textures) {
        Pending entry;
        entry.texture = texture;
        entry.bytes = texture->Flatten().Flatten();
        pending.push_back(std::move(entry));
    }
    for (Pending &entry : pending) {
        auto previous = fileOf_.find(entry.texture);
        if (previous != fileOf_.end() && FitsName(previous->second, MakeValidName(entry.texture->name)) &&
            !taken.count(previous->second)) {
            entry.finalName = previous->second;
            taken.insert(entry.finalName);
        }
    }
    for (Pending &entry : pending) {
        if (!entry.finalName.empty())
            continue;
        const std::string base = MakeValidName(entry.texture->name);
        std::string candidate = base + ".kvn";
        for (int n = 2; taken.count(candidate) || cameFrom.count(candidate); ++n)
            candidate = base + "~" + std::to_string(n) + ".kvn";
        entry.finalName = candidate;
        taken.insert(candidate);
    }

    // 2. Write what changed under temporary names.
    bool wroteAny = false;
    for (Pending &entry : pending) {
        fprintf(debugFd, "KrTexWin::SaveTextures() : %s : flattened size = %ld\n", entry.texture->name,
                long(entry.bytes.size()));
        auto known = known_.find(entry.finalName);
        auto previous = fileOf_.find(entry.texture);
        const bool unchanged = known != known_.end() && previous != fileOf_.end() &&
                               previous->second == entry.finalName && known->second.contentHash == Hash(entry.bytes) &&
                               access((directory_ + "/" + entry.finalName).c_str(), F_OK) == 0;
        if (unchanged) {
            fprintf(debugFd, "KrTexWin::SaveTextures() : %s : # of bytes written = %ld\n", entry.texture->name,
                    long(entry.bytes.size()));
            continue;
        }
        std::string why;
        if (!WriteTemporary(entry.bytes, &entry.temporary, &why)) {
            entry.failed = true;
            failures.push_back(std::string(entry.texture->name) + " (" + why + ")");
            fprintf(debugFd, "KrTexWin::SaveTextures() : %s : # of bytes written = %ld\n", entry.texture->name, 0L);
            continue;
        }
        wroteAny = true;
        fprintf(debugFd, "KrTexWin::SaveTextures() : %s : # of bytes written = %ld\n", entry.texture->name,
                long(entry.bytes.size()));
    }

    // A texture that failed keeps its old file (no other texture was given
    // that name above), and unreadable entries are never deleted.
    std::set<std::string> keep(unreadable_.begin(), unreadable_.end());
    for (const Pending &entry : pending) {
        auto previous = fileOf_.find(entry.texture);
        if (entry.failed && previous != fileOf_.end())
            keep.insert(previous->second);
    }

    // 3. Make the new content durable before any rename exposes it.
    if (wroteAny) {
        int fd = open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            syncfs(fd);
            close(fd);
        }
    }

    // 4. Put the new files in place. Each rename replaces a file atomically.
    std::unordered_map<const Texture *, std::string> newFileOf;
    for (Pending &entry : pending) {
        if (entry.failed) {
            auto previous = fileOf_.find(entry.texture);
            if (previous != fileOf_.end())
                newFileOf[entry.texture] = previous->second;
            continue;
        }
        if (!entry.temporary.empty()) {
            const std::string from = directory_ + "/" + entry.temporary;
            const std::string to = directory_ + "/" + entry.finalName;
            if (rename(from.c_str(), to.c_str()) != 0) {
                failures.push_back(std::string(entry.texture->name) + " (" + strerror(errno) + ")");
                unlink(from.c_str());
                entry.failed = true;
                auto previous = fileOf_.find(entry.texture);
                if (previous != fileOf_.end()) {
                    newFileOf[entry.texture] = previous->second;
                    keep.insert(previous->second);
                }
                continue;
            }
            known_[entry.finalName].contentHash = Hash(entry.bytes);
        }
        newFileOf[entry.texture] = entry.finalName;
        keep.insert(entry.finalName);
    }
    SyncDirectory(directory_);

    // 5. Only now remove the files of removed and renamed textures.
    for (const std::string &name : ListDirectory(directory_)) {
        if (IsLibraryFileName(name) && !keep.count(name)) {
            unlink((directory_ + "/" + name).c_str());
            known_.erase(name);
        }
    }
    SyncDirectory(directory_);
    fileOf_ = std::move(newFileOf);

    if (failures.empty())
        return true;
    if (errorText) {
        *errorText = "These textures could not be saved (their previous files are kept):";
        for (const std::string &failure : failures)
            *errorText += "\n" + failure;
    }
    return false;
}
