#include "library/TextureLibrary.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>

#include "kit/KrDebug.h"
#include "kit/FileIO.h"
#include "kit/Message.h"
#include "model/Texture.h"

namespace {

// A save in progress writes its files into staging folders inside the library
// folder, one per writing thread. No such name holds ".kvn", so a save that
// was cut short never leaves something that loads as a texture.
const char kTemporaryPrefix[] = ".kelvane-save-";
const char kTemporarySuffix[] = ".tmp";
const size_t kFilesPerFlush = 256;
const size_t kFilesFlushedOneByOne = 16;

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

uint64_t Hash(const std::string &bytes) { return std::hash<std::string_view>()(bytes); }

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
    const bool read = kit::ReadAll(fd, kit::Message::kMaxFlattenedSize, bytes);
    close(fd);
    return read;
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

// Removes a leftover staging folder of an interrupted save (or a temporary
// file of the same name). Only its plain entries go; a symbolic link is
// removed itself, never followed.
void RemoveTemporary(const std::string &path)
{
    if (unlink(path.c_str()) == 0 || errno != EISDIR)
        return;
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    if (DIR *dir = fdopendir(fd)) {
        std::vector<std::string> names;
        while (dirent *entry = readdir(dir))
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
                names.push_back(entry->d_name);
        for (const std::string &name : names)
            unlinkat(dirfd(dir), name.c_str(), 0);
        closedir(dir);
    } else {
        close(fd);
    }
    rmdir(path.c_str());
}

// False with errno set when the file's content may not be on disk.
bool FlushFile(const std::string &path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = fsync(fd) == 0;
    const int error = errno;
    close(fd);
    errno = error;
    return flushed;
}

void SyncDirectory(const std::string &directory)
{
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

size_t WorkerCount() { return std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), 8); }

// Runs work(i, worker) for i = 0 .. count - 1 on up to WorkerCount() threads;
// `worker` tells which thread runs it. File system calls on different files
// proceed side by side, which is most of the cost of loading or saving
// thousands of textures.
template <class Work>
void ForEachInParallel(size_t count, Work work)
{
    const size_t threads = WorkerCount();
    if (count < 64 || threads < 2) {
        for (size_t i = 0; i < count; ++i)
            work(i, size_t(0));
        return;
    }
    std::atomic<size_t> next{0};
    auto run = [&](size_t worker) {
        for (size_t i = next++; i < count; i = next++)
            work(i, worker);
    };
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t)
        pool.emplace_back(run, t);
    run(0);
    for (std::thread &thread : pool)
        thread.join();
}

}  // namespace

TextureLibrary::TextureLibrary(const std::string &directory) : directory_(directory)
{
    while (directory_.size() > 1 && directory_.back() == '/')
        directory_.pop_back();
}

void TextureLibrary::RemoveLeftoverTemporaries()
{
    for (const std::string &name : ListDirectory(directory_))
        if (IsTemporaryName(name))
            RemoveTemporary(directory_ + "/" + name);
}

void TextureLibrary::Load(std::vector<Texture *> *textures)
{
    RemoveLeftoverTemporaries();
    std::vector<std::string> fileNames;
    for (std::string &fileName : ListDirectory(directory_))
        if (IsLibraryFileName(fileName))
            fileNames.push_back(std::move(fileName));

    // Reading and decoding are independent per file and dominate the start-up
    // of a large library; the results are then taken in directory order.
    enum Outcome { kRead, kCannotRead, kDamaged, kNoTexture };
    struct Loaded {
        Outcome outcome = kCannotRead;
        std::unique_ptr<Texture> texture;
        std::string storedName;
        uint64_t contentHash = 0;
    };
    std::vector<Loaded> loaded(fileNames.size());
    ForEachInParallel(fileNames.size(), [&](size_t i, size_t) {
        Loaded &entry = loaded[i];
        std::string bytes;
        if (!ReadWholeFile(directory_ + "/" + fileNames[i], &bytes))
            return;
        kit::Message message;
        if (message.Unflatten(bytes) != kit::kOk) {
            entry.outcome = kDamaged;
            return;
        }
        auto texture = std::make_unique<Texture>("");
        if (texture->Unflatten(&message) != 0) {
            entry.outcome = kNoTexture;
            return;
        }
        message.FindString("name", &entry.storedName);
        entry.texture = std::move(texture);
        entry.contentHash = Hash(bytes);
        entry.outcome = kRead;
    });

    for (size_t i = 0; i < fileNames.size(); ++i) {
        const std::string &fileName = fileNames[i];
        Loaded &entry = loaded[i];
        switch (entry.outcome) {
        case kCannotRead:
            fprintf(debugFd, "File.SetTo failed\n");
            KrWarning("Could not read the library file \"%s\"; it is left as it is.", Printable(fileName).c_str());
            unreadable_.insert(fileName);
            continue;
        case kDamaged:
            fprintf(debugFd, "KrTexApp::LoadTextures() : unflatten failed\n");
            KrWarning("The library file \"%s\" is damaged; it is left as it is.", Printable(fileName).c_str());
            unreadable_.insert(fileName);
            continue;
        case kNoTexture:
            KrWarning("The library file \"%s\" holds no texture; it is left as it is.", Printable(fileName).c_str());
            unreadable_.insert(fileName);
            continue;
        case kRead:
            break;
        }
        fprintf(debugFd, "KrTexWin::LoadTextures() : %s unflattened\n", fileName.c_str());

        Texture *texture = entry.texture.release();
        const std::string valid = Texture::ValidName(entry.storedName);
        if (valid != entry.storedName) {
            KrWarning("The texture name \"%s\" in \"%s\" is not a valid name; it is now \"%s\".",
                      Printable(entry.storedName).c_str(), Printable(fileName).c_str(), valid.c_str());
        }
        if (valid != texture->name)
            texture->SetName(valid.c_str());

        fileOf_[texture] = fileName;
        known_[fileName].contentHash = entry.contentHash;
        textures->push_back(texture);
    }
}

bool TextureLibrary::WriteTemporary(const std::string &bytes, size_t index, StagingFolder *folder,
                                    std::string *temporaryName, std::string *error) const
{
    // Each writing thread creates files in a folder of its own: creating
    // entries in one folder is serialized by the system, so thousands of new
    // files would otherwise queue up behind each other.
    if (folder->fd < 0) {
        const std::string path = directory_ + "/" + folder->name;
        if (mkdir(path.c_str(), 0700) != 0 ||
            (folder->fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) < 0) {
            *error = strerror(errno);
            return false;
        }
    }
    const std::string name = std::to_string(index);
    int fd = openat(folder->fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = strerror(errno);
        return false;
    }
    if (!kit::WriteAll(fd, bytes.data(), bytes.size())) {
        *error = strerror(errno);
        close(fd);
        unlinkat(folder->fd, name.c_str(), 0);
        return false;
    }
    if (close(fd) != 0) {
        *error = strerror(errno);
        unlinkat(folder->fd, name.c_str(), 0);
        return false;
    }
    *temporaryName = folder->name + "/" + name;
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
        uint64_t hash = 0;
        std::string temporary;  // empty when unchanged on disk or not written
        std::string finalName;
        std::string error;
        bool unchanged = false;
        bool failed = false;
    };
    std::vector<Pending> pending(textures.size());
    std::vector<std::string> failures;

    // 1. Pick each file name. A texture keeps the file it came from while
    //    that file still fits its name; no texture takes the file another
    //    texture came from (a crash between two renames would otherwise lose
    //    that one), nor the file of an unreadable entry.
    std::set<std::string> taken(unreadable_.begin(), unreadable_.end());
    std::unordered_set<std::string> cameFrom;
    for (Texture *texture : textures) {
        auto previous = fileOf_.find(texture);
        if (previous != fileOf_.end())
            cameFrom.insert(previous->second);
    }
    for (size_t i = 0; i < textures.size(); ++i)
        pending[i].texture = textures[i];
    for (Pending &entry : pending) {
        auto previous = fileOf_.find(entry.texture);
        if (previous != fileOf_.end() && FitsName(previous->second, Texture::ValidName(entry.texture->name)) &&
            !taken.count(previous->second)) {
            entry.finalName = previous->second;
            taken.insert(entry.finalName);
        }
    }
    for (Pending &entry : pending) {
        if (!entry.finalName.empty())
            continue;
        const std::string base = Texture::ValidName(entry.texture->name);
        std::string candidate = base + ".kvn";
        for (int n = 2; taken.count(candidate) || cameFrom.count(candidate); ++n)
            candidate = base + "~" + std::to_string(n) + ".kvn";
        entry.finalName = candidate;
        taken.insert(candidate);
    }

    // 2. Flatten every texture, write what changed under a temporary name,
    //    make it durable and rename it into place. These overlap: a flush
    //    covers every file finished before it began, and the files it covered
    //    are renamed while the next flush runs. No file is renamed before a
    //    flush that covers it.
    ++saveNumber_;
    std::vector<StagingFolder> staging(WorkerCount());
    for (size_t worker = 0; worker < staging.size(); ++worker) {
        char name[80];
        snprintf(name, sizeof name, "%s%ld-%u-%zu%s", kTemporaryPrefix, long(getpid()), saveNumber_, worker,
                 kTemporarySuffix);
        staging[worker].name = name;
    }
    std::unique_ptr<std::atomic<bool>[]> written(new std::atomic<bool>[pending.size()]());
    std::thread writer([&] {
        ForEachInParallel(pending.size(), [&](size_t i, size_t worker) {
            Pending &entry = pending[i];
            auto previous = fileOf_.find(entry.texture);
            const bool sameFile = previous != fileOf_.end() && previous->second == entry.finalName;
            // An unmarked texture still in its file is what that file holds.
            if (sameFile && !changed_.count(entry.texture)) {
                entry.unchanged = true;
                written[i].store(true, std::memory_order_release);
                return;
            }
            entry.bytes = entry.texture->Flatten().Flatten();
            entry.hash = Hash(entry.bytes);
            auto known = known_.find(entry.finalName);
            entry.unchanged = known != known_.end() && sameFile && known->second.contentHash == entry.hash &&
                              access((directory_ + "/" + entry.finalName).c_str(), F_OK) == 0;
            if (!entry.unchanged)
                entry.failed = !WriteTemporary(entry.bytes, i, &staging[worker], &entry.temporary, &entry.error);
            written[i].store(true, std::memory_order_release);
        });
    });

    std::mutex mutex;
    std::condition_variable flushed;
    std::deque<std::vector<size_t>> durable;  // written files whose flush is done
    bool flushing = true;
    std::thread flusher([&] {
        int folder = open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        std::vector<bool> taken(pending.size(), false);
        size_t first = 0;  // every entry before it is taken
        std::vector<size_t> batch;
        while (first < pending.size()) {
            for (size_t i = first; i < pending.size(); ++i) {
                if (taken[i] || !written[i].load(std::memory_order_acquire))
                    continue;
                taken[i] = true;
                if (!pending[i].temporary.empty())
                    batch.push_back(i);
            }
            while (first < pending.size() && taken[first])
                ++first;
            // Every flush costs a journal commit: gather a few hundred files
            // for each unless the writing is done.
            if (batch.empty() || (first < pending.size() && batch.size() < kFilesPerFlush)) {
                if (first < pending.size())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            // A few files (the usual save) are flushed one by one; many at
            // once with syncfs, which flushes everything else waiting on
            // that file system too. Both report write-back errors; without a
            // folder that can be opened for reading, sync() at least flushes.
            if (batch.size() < kFilesFlushedOneByOne) {
                for (size_t i : batch)
                    if (!FlushFile(directory_ + "/" + pending[i].temporary))
                        pending[i].error = strerror(errno);
            } else if (folder < 0) {
                sync();
            } else if (syncfs(folder) != 0) {
                const std::string error = strerror(errno);
                for (size_t i : batch)
                    pending[i].error = error;
            }
            std::lock_guard<std::mutex> lock(mutex);
            durable.push_back(std::move(batch));
            batch.clear();
            flushed.notify_one();
        }
        if (folder >= 0)
            close(folder);
        std::lock_guard<std::mutex> lock(mutex);
        flushing = false;
        flushed.notify_one();
    });

    // Each rename replaces a file atomically. A file whose flush failed is
    // not put in place: its texture keeps the old file.
    for (;;) {
        std::vector<size_t> batch;
        {
            std::unique_lock<std::mutex> lock(mutex);
            flushed.wait(lock, [&] { return !durable.empty() || !flushing; });
            if (durable.empty())
                break;
            batch = std::move(durable.front());
            durable.pop_front();
        }
        for (size_t i : batch) {
            Pending &entry = pending[i];
            const std::string from = directory_ + "/" + entry.temporary;
            if (entry.error.empty() && rename(from.c_str(), (directory_ + "/" + entry.finalName).c_str()) != 0)
                entry.error = strerror(errno);
            if (!entry.error.empty()) {
                unlink(from.c_str());
                entry.failed = true;
            }
        }
    }
    writer.join();
    flusher.join();
    for (StagingFolder &folder : staging) {
        if (folder.fd >= 0) {
            close(folder.fd);
            rmdir((directory_ + "/" + folder.name).c_str());
        }
    }
    SyncDirectory(directory_);

    // A texture that failed keeps its old file (no other texture was given
    // that name above), and unreadable entries are never deleted.
    std::set<std::string> keep(unreadable_.begin(), unreadable_.end());
    std::unordered_map<const Texture *, std::string> newFileOf;
    for (const Pending &entry : pending) {
        fprintf(debugFd, "KrTexWin::SaveTextures() : %s : flattened size = %ld\n", entry.texture->name,
                long(entry.bytes.size()));
        fprintf(debugFd, "KrTexWin::SaveTextures() : %s : # of bytes written = %ld\n", entry.texture->name,
                entry.failed ? 0L : long(entry.bytes.size()));
        if (entry.failed) {
            failures.push_back(std::string(entry.texture->name) + " (" + entry.error + ")");
            auto previous = fileOf_.find(entry.texture);
            if (previous != fileOf_.end()) {
                newFileOf[entry.texture] = previous->second;
                keep.insert(previous->second);
            }
            continue;
        }
        if (!entry.temporary.empty())
            known_[entry.finalName].contentHash = entry.hash;
        changed_.erase(entry.texture);
        newFileOf[entry.texture] = entry.finalName;
        keep.insert(entry.finalName);
    }

    // 3. Only now remove the files of removed and renamed textures.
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
