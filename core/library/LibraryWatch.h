#pragma once
// Watches the library folder and its group folders (inotify) for what other
// programs save there, on a thread of its own. It keeps the names of the
// entries that changed and says so once a burst of changes has settled, so
// that a save of thousands of files is one refresh; Scan() then reads them
// as they are now.
//
// Only library files and group folders count: staging folders, the journal
// and the include file (what every save writes besides) are not looked at.
// This program's own saves are seen like anyone's; what they wrote is what
// the library knows already, so a refresh finds nothing new in them.

#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "library/LibraryFolder.h"
#include "library/TextureLibrary.h"

class LibraryWatch {
public:
    // Library files ("Oak.kvn", "Woods/Oak.kvn") that may have changed,
    // group folders that came or went (each read whole), or everything
    // (the system lost count of the events).
    struct Changes {
        std::set<std::string> files;
        std::set<std::string> groups;
        bool everything = false;
        bool Empty() const { return files.empty() && groups.empty() && !everything; }
        void Merge(Changes other);
    };

    // What the folder holds now of some changes (Scan).
    struct Found {
        Changes asked;
        // Every file asked for and every library file of a group asked for,
        // with what it holds now (ReadResult::missing when it is gone).
        std::vector<std::string> files;
        std::vector<TextureLibrary::ReadResult> reads;
        // Of the groups asked for (all of them, for everything), those
        // whose folder is there.
        std::set<std::string> groups;
        // The library folder is not the one the library listed or saved
        // into: nothing found in it counts.
        bool otherFolder = false;
    };

    // A burst is over once this long has passed without an event, or this
    // long after its first event, whichever comes first.
    static constexpr std::chrono::milliseconds kQuiet{200};
    static constexpr std::chrono::milliseconds kLongest{2000};

    // Watches `directory` (its group folders: WatchGroups). `settled` is
    // called on the watch's thread when changes are waiting for Take().
    LibraryWatch(const std::string &directory, std::function<void()> settled);
    // Stops the thread.
    ~LibraryWatch();
    LibraryWatch(const LibraryWatch &) = delete;
    LibraryWatch &operator=(const LibraryWatch &) = delete;

    // False when the folder could not be watched (it is not there, or the
    // system has no more watches to give).
    bool Watching() const { return rootWatch_ >= 0; }
    // Tries again to watch the folder, for one made since (by a save).
    void WatchFolder();
    // Watches these group folders too; new ones are watched as they come.
    void WatchGroups(const std::set<std::string> &groups);

    // The changes of the bursts that have settled, and forgets them.
    Changes Take();

    // Reads `changes` as the folder holds them now, while no save writes
    // into it (SaveLock), if the folder is still `folder` (the library's
    // Folder(), taken on its thread). A file whose content hash is in
    // `known` and the same still is not decoded (ReadResult::unchanged):
    // what a save of this program's wrote is read back cheaply. Any thread:
    // `library` is only read from (Read()).
    static Found Scan(const TextureLibrary &library, const LibraryFolder::Identity &folder, Changes changes,
                      const std::unordered_map<std::string, uint64_t> &known);

private:
    void Run();
    void ReadEvents();
    // With mutex_ held.
    void AddGroupWatch(const std::string &group);
    // With mutex_ held: the changes of an event.
    void Note(Changes change);

    std::string directory_;
    std::function<void()> settled_;
    int inotify_ = -1;
    int wake_ = -1;  // an eventfd that stops the thread
    int rootWatch_ = -1;
    std::mutex mutex_;
    std::unordered_map<int, std::string> groupOfWatch_;
    Changes burst_;  // since the burst's first event
    Changes ready_;  // the bursts settled and not taken yet
    std::chrono::steady_clock::time_point first_, last_;
    std::thread thread_;
};
