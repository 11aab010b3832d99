#pragma once
// The file system calls of the library folder, shared by its listing, its
// reads and its saves: what names are library files, reading a regular file
// whole without blocking on anything else, flushing, and telling whether the
// folder is still the one that was listed.

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

class LibraryFolder {
public:
    // "Name.kvn": exactly that ending after at least one character. "X.kvn~"
    // or "X.kvn.bak" (an editor's or a user's backup) is no library file.
    static bool IsLibraryFileName(const std::string &name);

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
};
