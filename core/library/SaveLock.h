#pragma once
// Who may touch a library folder's save leftovers. Every save holds a lock
// on the folder itself (flock of the folder, so no file is added for it) from
// its first staged file to its last rename; a process that opens the library cleans up staging
// folders and finishes a journal only while it holds that lock itself, and
// only for an owner that is gone. The kernel drops the lock of a process that
// dies, whatever kills it.
//
// An owner is "<pid>-<start time>": a pid that the system has given to a new
// process since is not taken for the old one.

#include <string>

class SaveLock {
public:
    enum Mode { kWait, kTry };
    // Locks the folder `directory`. With kTry, gives up at once when another
    // process holds it.
    SaveLock(const std::string &directory, Mode mode);
    ~SaveLock();
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;

    bool Held() const { return held_; }

    // This process, as the owner of what its saves leave.
    static std::string OwnTag();
    // False only when the process that `tag` names is known to be gone; a
    // tag that cannot be read names no process (an old version's leftover).
    static bool IsAlive(const std::string &tag);

private:
    int fd_ = -1;
    bool held_ = false;
};
