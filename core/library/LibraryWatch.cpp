/*
 * Turns inotify events on the library folder and its groups into settled sets of changes. A thread
 * of its own gathers them in burst_ until they pause or have gone on long enough, moves them to
 * ready_ and calls settled_; Take then hands them over. Scan reads the files such a set names and
 * uses none of the watch's state. mutex_ guards the watch descriptors and both sets, since the
 * thread and the callers share them.
 */
#include "library/LibraryWatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "library/LibraryFolder.h"
#include "library/SaveLock.h"
#include "model/Texture.h"

namespace {

// IN_CLOSE_WRITE reports a file when its writer closes it, not at each write. Mere reading is not
// asked for, so reading the library files sets off no new changes.
constexpr uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                                   IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

}  // namespace

void LibraryWatch::Changes::Merge(Changes other)
{
    files.merge(other.files);
    groups.merge(other.groups);
    everything = everything || other.everything;
}

// Without both descriptors no thread starts, and the object stays idle. settled_ runs on the
// watch's thread, not on the one that constructs this.
LibraryWatch::LibraryWatch(const std::string &directory, std::function<void()> settled)
    : directory_(directory), settled_(std::move(settled))
{
    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (inotify_ < 0 || wake_ < 0)
        return;
    WatchFolder();
    thread_ = std::thread([this] { Run(); });
}

// The thread has to end before the descriptors are closed, as it polls them. Since it is joined
// here, settled_ must not destroy the watch. A burst not yet settled is dropped.
LibraryWatch::~LibraryWatch()
{
    if (thread_.joinable()) {
        const uint64_t one = 1;
        const ssize_t written = write(wake_, &one, sizeof one);
        (void)written;  // one write never fills an eventfd's count
        thread_.join();
    }
    for (int fd : {inotify_, wake_})
        if (fd >= 0)
            close(fd);
}

// Does nothing while the folder is watched, and can be called again once the folder exists or its
// watch has gone.
void LibraryWatch::WatchFolder()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (inotify_ >= 0 && rootWatch_ < 0)
        rootWatch_ = inotify_add_watch(inotify_, directory_.c_str(), kFolderEvents);
}

void LibraryWatch::WatchGroups(const std::set<std::string> &groups)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string &group : groups)
        AddGroupWatch(group);
}

// Called with mutex_ held, which must not be locked again here. Adding a folder that is already
// watched returns the same descriptor, so a repeated call only renews its entry.
void LibraryWatch::AddGroupWatch(const std::string &group)
{
    if (inotify_ < 0 || rootWatch_ < 0 || !LibraryFolder::IsGroupName(group))
        return;
    // A link to a folder is no group: IN_DONT_FOLLOW watches the link,
    // which IN_ONLYDIR then refuses.
    const int watch = inotify_add_watch(inotify_, (directory_ + "/" + group).c_str(), kFolderEvents);
    if (watch >= 0)
        groupOfWatch_[watch] = group;
}

LibraryWatch::Changes LibraryWatch::Take()
{
    std::lock_guard<std::mutex> lock(mutex_);
    Changes taken;
    std::swap(taken, ready_);
    return taken;
}

// Called with mutex_ held. first_ stays at the burst's first change while last_ moves with each
// one.
void LibraryWatch::Note(Changes change)
{
    const auto now = std::chrono::steady_clock::now();
    if (burst_.Empty())
        first_ = now;
    last_ = now;
    burst_.Merge(std::move(change));
}

void LibraryWatch::Run()
{
    for (;;) {
        int timeout = -1;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!burst_.Empty()) {
                // Each new change puts off the first limit but not the second, so a steady stream
                // of changes is still handed over.
                const auto due = std::min(last_ + kQuiet, first_ + kLongest);
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
                // The milliseconds were rounded down, so one is added: 12.7 ms left gives 13, not
                // 12, which would wake the loop too early. A time already past gives 1.
                timeout = int(std::max<long long>(0, left.count())) + 1;
            }
        }
        pollfd fds[2] = {{inotify_, POLLIN, 0}, {wake_, POLLIN, 0}};
        // An interrupted poll goes on with both revents still 0, so only the settling check below
        // has an effect.
        if (poll(fds, 2, timeout) < 0 && errno != EINTR)
            return;
        if (fds[1].revents & POLLIN)
            return;
        if (fds[0].revents & POLLIN)
            ReadEvents();
        bool settled = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const auto now = std::chrono::steady_clock::now();
            if (!burst_.Empty() && (now >= last_ + kQuiet || now >= first_ + kLongest)) {
                ready_.Merge(std::move(burst_));
                burst_ = Changes();
                settled = true;
            }
        }
        // Called after mutex_ is released, so that settled_ may call Take.
        if (settled && settled_)
            settled_();
    }
}

void LibraryWatch::ReadEvents()
{
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t length = read(inotify_, buffer, sizeof buffer);
        // The descriptor does not block, so read fails once the queue is drained, and that ends
        // the loop.
        if (length <= 0)
            return;
        std::lock_guard<std::mutex> lock(mutex_);
        for (const char *at = buffer; at < buffer + length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            // Moves on before anything below can `continue`, which would otherwise meet the same
            // event forever.
            at += sizeof(inotify_event) + event->len;
            // len counts the padding zeros after the name, so the name is taken up to its first
            // zero.
            const std::string name = event->len > 0 ? std::string(event->name) : std::string();
            const uint32_t mask = event->mask;
            Changes change;
            // Tested first: an overflow event carries the descriptor -1, which is also
            // rootWatch_'s value while the folder is unwatched.
            if (mask & IN_Q_OVERFLOW) {
                change.everything = true;
            } else if (event->wd == rootWatch_) {
                if (mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                    // The folder itself went: a scan finds that it is not
                    // the library's any more.
                    change.everything = true;
                    if (mask & IN_IGNORED)
                        rootWatch_ = -1;
                } else if (mask & IN_ISDIR) {
                    if (!LibraryFolder::IsGroupName(name))
                        continue;
                    // The whole group is noted, not single files: Scan lists it, and so finds
                    // files put there before the watch below was added.
                    change.groups.insert(name);
                    if (mask & (IN_CREATE | IN_MOVED_TO)) {
                        AddGroupWatch(name);
                    } else if (mask & IN_MOVED_FROM) {
                        // Its watch would follow the folder to its new name.
                        for (auto entry = groupOfWatch_.begin(); entry != groupOfWatch_.end(); ++entry)
                            if (entry->second == name) {
                                // The IN_IGNORED this causes finds no entry in groupOfWatch_ any
                                // more and is passed over.
                                inotify_rm_watch(inotify_, entry->first);
                                groupOfWatch_.erase(entry);
                                break;
                            }
                    }
                } else if (LibraryFolder::IsLibraryFileName(name)) {
                    change.files.insert(name);
                } else {
                    continue;  // a save's staging, the journal, the include file
                }
            } else {
                auto group = groupOfWatch_.find(event->wd);
                if (group == groupOfWatch_.end())
                    continue;
                // The kernel has dropped this watch. The entry must go, or a later event could be
                // put down to the wrong group.
                if (mask & IN_IGNORED) {
                    groupOfWatch_.erase(group);
                    continue;
                }
                if (mask & (IN_DELETE_SELF | IN_MOVE_SELF))
                    change.groups.insert(group->second);
                else if (!(mask & IN_ISDIR) && LibraryFolder::IsLibraryFileName(name))
                    change.files.insert(group->second + "/" + name);
                else
                    continue;
            }
            Note(std::move(change));
        }
    }
}

// Files named in `changes` are read even if they have gone since, so the result tells of them too.
// A group in found.asked but not in found.groups is no real folder now or could not be listed.
LibraryWatch::Found LibraryWatch::Scan(const TextureLibrary &library, const LibraryFolder::Identity &folder,
                                       Changes changes, const std::unordered_map<std::string, uint64_t> &known)
{
    Found found;
    const std::string &directory = library.Directory();
    // Another program's save is over before this looks, so that it never
    // sees a save half done (a renamed texture's new file beside its old).
    SaveLock lock(directory, SaveLock::kWait);
    // Checked under the lock and before any reading. The changes go back unused in found.asked.
    if (LibraryFolder::IdentityOf(directory) != folder) {
        found.otherFolder = true;
        found.asked = std::move(changes);
        return found;
    }
    // A set, so that a file both noted itself and found in a listed group is read once.
    std::set<std::string> files = changes.files;
    std::vector<std::string> groupFiles;
    if (changes.everything) {
        std::vector<std::string> names;
        int error = 0;
        LibraryFolder::List(directory, &names, &error, nullptr);
        for (const std::string &name : names)
            if (LibraryFolder::IsLibraryFileName(name))
                files.insert(name);
        LibraryFolder::ListGroups(directory, names, &found.groups, &groupFiles);
    } else {
        LibraryFolder::ListGroups(directory, {changes.groups.begin(), changes.groups.end()}, &found.groups,
                                  &groupFiles);
    }
    files.insert(groupFiles.begin(), groupFiles.end());
    found.files.assign(files.begin(), files.end());
    // Sized beforehand, so that each thread writes only its own elements and the vector never
    // moves. library.Read runs on several threads at once here.
    found.reads.resize(found.files.size());
    LibraryFolder::ForEachInParallel(found.files.size(), [&](size_t i, size_t) {
        auto hash = known.find(found.files[i]);
        found.reads[i] = library.Read(found.files[i], hash != known.end() ? &hash->second : nullptr);
    });
    found.asked = std::move(changes);
    return found;
}
