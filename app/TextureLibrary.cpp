/*
 * Keeps a folder of textures, one flattened message per file, in step with textures in memory.
 * Load decodes the files in parallel, hands the textures to the caller and notes in fileOf_ which
 * file each came from, in known_ a hash of its bytes, and in unreadable_ the files it could not
 * use. Save relies on those notes to reuse file names, skip unchanged content and leave unusable
 * files alone, so Load has to come first on a folder that already holds textures. Save writes
 * temporaries, flushes them, renames them into place and only then deletes obsolete files, so an
 * interruption leaves the old or the new content.
 */
#include "app/TextureLibrary.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string_view>
#include <thread>

#include "app/KrDebug.h"
#include "kit/Message.h"
#include "model/Texture.h"

namespace {

// Temporary files of a save in progress. The name holds no ".kvn", so a save
// that was cut short never leaves something that loads as a texture.
const char kTemporaryPrefix[] = ".kelvane-save-";
const char kTemporarySuffix[] = ".tmp";
// Longest name MakeValidName returns, in characters, without the ".kvn" or "~N" that a file name
// adds.
const size_t kNameCapacity = 127;

// The extension may stand anywhere in the name, so "Oak.kvn.bak" is loaded too. FitsName wants it
// at the end, so the next save gives such a texture a new file name and removes the old file.
bool IsLibraryFileName(const std::string &name) { return name.find(".kvn") != std::string::npos; }

// The file names a texture called `base` is saved under: "base.kvn", or
// "base~N.kvn" when several textures share the name.
bool FitsName(const std::string &file, const std::string &base)
{
    if (file == base + ".kvn")
        return true;
    const std::string head = base + "~";
    // The length test demands at least one character between "~" and ".kvn". For base "Oak" the
    // head has 4 characters, so "Oak~.kvn" (8) is refused while "Oak~2.kvn" (9) goes on to the
    // digit check.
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
    // sizeof counts the terminating zero of the array, hence the - 1.
    const size_t prefix = sizeof(kTemporaryPrefix) - 1;
    const size_t suffix = sizeof(kTemporarySuffix) - 1;
    // Something must stand between prefix and suffix. The length test also keeps the two
    // comparisons from overlapping and the suffix position from wrapping below zero.
    return name.size() > prefix + suffix && name.compare(0, prefix, kTemporaryPrefix) == 0 &&
           name.compare(name.size() - suffix, suffix, kTemporarySuffix) == 0;
}

// std::hash promises equal results only within one run of the program, so these values are kept in
// memory for comparison and must not be stored on disk.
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

// Names come in the order readdir gives them, unsorted. A folder that cannot be opened gives an
// empty list, the same as an empty folder.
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
    // The size is checked before memory is set aside for it: anything but a regular file, or a
    // file larger than a message may be, is refused.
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
    // The file may have become shorter since fstat; the buffer is cut to the bytes that arrived,
    // so no zero padding reaches the decoder.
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
    // EEXIST counts as success because another process may create the folder between the stat
    // above and this call. Parent folders are not created.
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        *error = "could not create the folder \"" + path + "\": " + strerror(errno);
        return false;
    }
    return true;
}

// Flushes the folder's own entries, so that renames and removals done so far survive a power loss.
// It is a best effort: failure is not reported.
void SyncDirectory(const std::string &directory)
{
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// Runs work(0) .. work(count - 1) on a few threads. File system calls on
// different files proceed side by side, which is most of the cost of loading
// or saving thousands of textures.
template <class Work>
void ForEachInParallel(size_t count, Work work)
{
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1. Below 64
    // items the work stays on the calling thread.
    const size_t threads = std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), 8);
    if (count < 64 || threads < 2) {
        for (size_t i = 0; i < count; ++i)
            work(i);
        return;
    }
    std::atomic<size_t> next{0};
    auto run = [&] {
        // The shared counter hands out each index exactly once, in no fixed order between threads.
        // So work(i) may write only what belongs to index i, and may only read what the calls
        // share.
        for (size_t i = next++; i < count; i = next++)
            work(i);
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread is a worker too: with 4 cores, three threads are
    // started. The joins below mean that all work is finished on return.
    for (size_t t = 1; t < threads; ++t)
        pool.emplace_back(run);
    run();
    for (std::thread &thread : pool)
        thread.join();
}

}  // namespace

TextureLibrary::TextureLibrary(const std::string &directory) : directory_(directory)
{
    while (directory_.size() > 1 && directory_.back() == '/')
        directory_.pop_back();
}

// Works byte by byte, so a two-byte UTF-8 letter becomes two underscores. "7 up" turns into "7_up"
// and then "_7_up", since a name may not begin with a digit. Different names can give the same
// result; Save tells their files apart with "~N".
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
    // Cut last, so that an underscore put in front counts towards the limit.
    if (valid.size() > kNameCapacity)
        valid.resize(kNameCapacity);
    return valid;
}

// Matches temporaries of any process and any save, so it must not run while a save is between
// writing and renaming. Load and Save call it before they write anything.
void TextureLibrary::RemoveLeftoverTemporaries()
{
    for (const std::string &name : ListDirectory(directory_))
        if (IsTemporaryName(name))
            unlink((directory_ + "/" + name).c_str());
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
    // One slot per file, filled by a single worker. The default outcome covers the early return
    // when the file cannot be read.
    struct Loaded {
        Outcome outcome = kCannotRead;
        std::unique_ptr<Texture> texture;
        std::string storedName;
        uint64_t contentHash = 0;
    };
    std::vector<Loaded> loaded(fileNames.size());
    ForEachInParallel(fileNames.size(), [&](size_t i) {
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
        // Kept as stored, so that the loop below can compare it with its valid form and tell the
        // user about a change.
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
            // Remembering the name reserves it: Save gives it to no texture and does not delete
            // the file.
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

        // From here the caller's vector holds the only owning pointer; the library keeps the
        // address merely as a key.
        Texture *texture = entry.texture.release();
        const std::string valid = MakeValidName(entry.storedName);
        if (valid != entry.storedName) {
            KrWarning("The texture name \"%s\" in \"%s\" is not a valid name; it is now \"%s\".",
                      Printable(entry.storedName).c_str(), Printable(fileName).c_str(), valid.c_str());
        }
        if (valid != texture->name)
            texture->SetName(valid.c_str());

        fileOf_[texture] = fileName;
        // This is the hash of the bytes on disk, not of the texture as it is now. If the name was
        // corrected above and the texture flattens differently, the next save sees a mismatch and
        // rewrites the file.
        known_[fileName].contentHash = entry.contentHash;
        textures->push_back(texture);
    }
}

bool TextureLibrary::WriteTemporary(const std::string &bytes, size_t index, std::string *temporaryName,
                                    std::string *error) const
{
    char name[80];
    // The index keeps parallel writers apart, the save number separates saves and the process id
    // separates programs, as in ".kelvane-save-4321-3-17.tmp". At its longest, with 64-bit
    // numbers, the name takes 14 + 20 + 1 + 10 + 1 + 20 + 4 = 70 characters, which fits the
    // buffer.
    snprintf(name, sizeof name, "%s%ld-%u-%zu%s", kTemporaryPrefix, long(processId_), saveNumber_, index,
             kTemporarySuffix);
    const std::string path = directory_ + "/" + name;
    // O_EXCL makes an existing file an error instead of overwriting it.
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
    // Some file systems report a failed write only at close, so its result decides as well whether
    // the temporary may be used.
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
        std::string error;
        bool unchanged = false;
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
    // Covers only textures in this save, so the file of a removed texture may be taken over by a
    // new one of the same name.
    std::unordered_set<std::string> cameFrom;
    for (Texture *texture : textures) {
        auto previous = fileOf_.find(texture);
        if (previous != fileOf_.end())
            cameFrom.insert(previous->second);
    }
    pending.resize(textures.size());
    ForEachInParallel(textures.size(), [&](size_t i) {
        pending[i].texture = textures[i];
        pending[i].bytes = textures[i]->Flatten().Flatten();
    });
    // Textures that can keep their file choose first, so a newcomer earlier in the list cannot
    // push them off it. The taken check matters when two textures claim one file: the first keeps
    // it.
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
        // With "Oak.kvn" and "Oak~2.kvn" in use, a third Oak gets "Oak~3.kvn". If the textures of
        // "A.kvn" and "B.kvn" swap names, they go to "B~2.kvn" and "A~2.kvn", and the old files
        // stay whole until step 5.
        for (int n = 2; taken.count(candidate) || cameFrom.count(candidate); ++n)
            candidate = base + "~" + std::to_string(n) + ".kvn";
        entry.finalName = candidate;
        taken.insert(candidate);
    }

    // 2. Write what changed under temporary names.
    processId_ = long(getpid());
    // Set before the workers start, because WriteTemporary reads both numbers from several
    // threads.
    ++saveNumber_;
    ForEachInParallel(pending.size(), [&](size_t i) {
        Pending &entry = pending[i];
        auto known = known_.find(entry.finalName);
        auto previous = fileOf_.find(entry.texture);
        // Writing is skipped only if the texture stays in its own file, the bytes hash the same as
        // those last read or written there, and the file still exists. The last test brings back a
        // file deleted from outside.
        entry.unchanged = known != known_.end() && previous != fileOf_.end() &&
                          previous->second == entry.finalName && known->second.contentHash == Hash(entry.bytes) &&
                          access((directory_ + "/" + entry.finalName).c_str(), F_OK) == 0;
        if (!entry.unchanged)
            entry.failed = !WriteTemporary(entry.bytes, i, &entry.temporary, &entry.error);
    });
    bool wroteAny = false;
    for (const Pending &entry : pending) {
        fprintf(debugFd, "KrTexWin::SaveTextures() : %s : flattened size = %ld\n", entry.texture->name,
                long(entry.bytes.size()));
        fprintf(debugFd, "KrTexWin::SaveTextures() : %s : # of bytes written = %ld\n", entry.texture->name,
                entry.failed ? 0L : long(entry.bytes.size()));
        if (entry.failed)
            failures.push_back(std::string(entry.texture->name) + " (" + entry.error + ")");
        wroteAny = wroteAny || !entry.temporary.empty();
    }

    // A texture that failed keeps its old file (no other texture was given
    // that name above), and unreadable entries are never deleted.
    std::set<std::string> keep(unreadable_.begin(), unreadable_.end());
    // When a renamed texture fails to write, its final name was never created, so the old file is
    // the only copy and must outlast step 5.
    for (const Pending &entry : pending) {
        auto previous = fileOf_.find(entry.texture);
        if (entry.failed && previous != fileOf_.end())
            keep.insert(previous->second);
    }

    // 3. Make the new content durable before any rename exposes it.
    if (wroteAny) {
        int fd = open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            // One call flushes the whole file system that holds the folder, in place of an fsync
            // for each temporary.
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
        // Failed entries are gone by now, so an empty temporary name means unchanged: nothing to
        // rename, but the file is still recorded and kept below.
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
                    // The rename did not happen, so the texture still lives in its previous file;
                    // without this, step 5 would delete that.
                    keep.insert(previous->second);
                }
                continue;
            }
            // Recorded only after the rename succeeded. Earlier, a failed save could make the next
            // one take the old file for up to date.
            known_[entry.finalName].contentHash = Hash(entry.bytes);
        }
        newFileOf[entry.texture] = entry.finalName;
        keep.insert(entry.finalName);
    }
    // The new names must be on disk before old files go, or a crash could leave a renamed texture
    // with neither.
    SyncDirectory(directory_);

    // 5. Only now remove the files of removed and renamed textures.
    for (const std::string &name : ListDirectory(directory_)) {
        // Any library file outside keep is removed, including one that was put in the folder after
        // Load.
        if (IsLibraryFileName(name) && !keep.count(name)) {
            unlink((directory_ + "/" + name).c_str());
            known_.erase(name);
        }
    }
    SyncDirectory(directory_);
    // Replaced as a whole, which drops textures not passed to this save. A later texture allocated
    // at the same address then does not inherit a stale file name.
    fileOf_ = std::move(newFileOf);

    if (failures.empty())
        return true;
    if (errorText) {
        *errorText = "These textures could not be saved (their previous files are kept):";
        for (const std::string &failure : failures)
            *errorText += "\n" + failure;
    }
    // The other textures have been saved all the same; false means at least one was not.
    return false;
}
