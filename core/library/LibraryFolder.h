#pragma once
// The file system calls of the library folder, shared by its listing, its
// reads and its saves: what names are library files, reading a regular file
// whole without blocking on anything else, flushing, and telling whether the
// folder is still the one that was listed.

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

class LibraryFolder {
public:
    // "Name.kvn": exactly that ending after at least one character. "X.kvn~"
    // or "X.kvn.bak" (an editor's or a user's backup) is no library file.
    static bool IsLibraryFileName(const std::string &name);

    // Groups are sub-folders of the library folder, one level deep, so a
    // library file is "Name.kvn" or "Group/Name.kvn". A group name comes
    // from outside (the user, a folder listing): it names a folder inside
    // the library folder and nothing else -- no '/', no leading '.', no
    // control code, not a library file's name nor the include file's, and
    // at most kMaxGroupLength bytes.
    static constexpr size_t kMaxGroupLength = 64;
    static bool IsGroupName(const std::string &name);
    // A group name made from any text (an imported file's name): what a
    // group name may not hold becomes '_', leading dots go, the rest is cut
    // to the length bound at a character's start; "Imported" when nothing is
    // left.
    static std::string GroupNameFrom(const std::string &text);
    // "Woods" for "Woods/Oak.kvn", "" for "Oak.kvn".
    static std::string GroupOfFile(const std::string &file);
    // "Oak.kvn" for "Woods/Oak.kvn".
    static std::string LeafOfFile(const std::string &file);
    // Of the library folder's entries `names`, the groups' folders (a link
    // to a folder is none: it would lead out of the library folder) go into
    // *groups and the library files in them, "Group/Name.kvn", into *files.
    // A group folder that cannot be listed is warned about and left out.
    static void ListGroups(const std::string &directory, const std::vector<std::string> &names,
                           std::set<std::string> *groups, std::vector<std::string> *files);
    // Whether `path` is a folder itself, not a link to one.
    static bool IsRealFolder(const std::string &path);

    // A folder as the system knows it: the same path may later name another.
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        bool known = false;  // false: there was no folder
        bool operator==(const Identity &other) const
        {
            return known == other.known && device == other.device && inode == other.inode;
        }
        bool operator!=(const Identity &other) const { return !(*this == other); }
    };
    static Identity IdentityOf(const std::string &directory);

    // What tells a file's content from another's, within one run.
    static uint64_t ContentHash(const std::string &bytes);
    // ContentHash of the regular file at `path`; false when it cannot be read.
    static bool HashOfFile(const std::string &path, uint64_t *hash);

    // False with *error set when the folder cannot be listed. `progress` is
    // told the count now and then.
    static bool List(const std::string &directory, std::vector<std::string> *names, int *error,
                     const std::function<void(size_t)> &progress);

    enum class Read { kRead, kNotRegular, kTooLarge, kFailed };
    // Reads a regular file whole. Anything else (a FIFO, a device, a folder)
    // is not opened at all, so it can neither block nor be disturbed by the
    // read; what is opened is checked again, for an entry replaced in
    // between.
    static Read ReadRegularFile(const std::string &path, size_t limit, std::string *bytes, int *error);

    // Makes the folder (and its parent, for the default folder's first
    // start); false with *error set for the user.
    static bool Make(const std::string &path, std::string *error);
    // Whether anything, even a dangling link, has that name.
    static bool Exists(const std::string &path);
    // False with errno set when the file's content may not be on disk.
    static bool FlushFile(const std::string &path);
    static void Sync(const std::string &directory);
    // Removes a staging folder (or a file of that name): only its plain
    // entries go; a symbolic link is removed itself, never followed.
    static void RemoveStaging(const std::string &path);

    static size_t WorkerCount() { return std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), 8); }

    // Runs work(i, worker) for i = 0 .. count - 1 on up to WorkerCount()
    // threads; `worker` tells which thread runs it. File system calls on
    // different files proceed side by side, which is most of the cost of
    // reading or saving thousands of textures.
    template <class Work>
    static void ForEachInParallel(size_t count, Work work)
    {
        const size_t threads = WorkerCount();
        if (count < 64 || threads < 2) {
            for (size_t i = 0; i < count; ++i)
                work(i, size_t(0));
            return;
        }
        // Handed out a few at a time: one at a time, the threads queue up
        // on the counter when the work is a single system call.
        const size_t chunk = std::max<size_t>(1, count / (threads * 64));
        std::atomic<size_t> next{0};
        auto run = [&](size_t worker) {
            for (size_t from = next.fetch_add(chunk); from < count; from = next.fetch_add(chunk))
                for (size_t i = from; i < count && i < from + chunk; ++i)
                    work(i, worker);
        };
        std::vector<std::thread> pool;
        for (size_t t = 1; t < threads; ++t)
            pool.emplace_back(run, t);
        run(0);
        for (std::thread &thread : pool)
            thread.join();
    }
};
