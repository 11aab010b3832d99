#include "library/SaveBatch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "kit/FileIO.h"
#include "kit/Diagnostics.h"
#include "library/SaveJournal.h"
#include "library/SaveLock.h"
#include "library/TextureLibrary.h"
#include "model/Texture.h"

namespace {

const size_t kFilesPerFlush = 256;
const size_t kFilesFlushedOneByOne = 16;

}  // namespace

void SaveBatch::FailAll(const std::string &error)
{
    error_ = error;
    for (Entry &entry : entries_) {
        if (entry.unchanged || entry.failed)
            continue;
        entry.failed = true;
        entry.error = error;
    }
}

std::string SaveBatch::FolderProblem() const
{
    if (folder_.known && LibraryFolder::IdentityOf(directory_) != folder_) {
        // Whatever is there now was never listed: its files could not be
        // told apart from new ones.
        return "The library folder \"" + directory_ + "\"" +
               (LibraryFolder::Exists(directory_) ? " was replaced by another" : " was removed") +
               " while Kelvane ran; nothing is saved there, so that nothing in it is replaced.";
    }
    if (!folder_.known && LibraryFolder::Exists(directory_) && !LibraryFolder::IdentityOf(directory_).known)
        return "The library could not be saved: \"" + directory_ + "\" is not a folder.";
    return std::string();
}

void SaveBatch::Write()
{
    if (!error_.empty())
        return;
    const std::string problem = FolderProblem();
    if (!problem.empty()) {
        FailAll(problem);
        return;
    }
    const std::string shown = "\"" + directory_ + "\"";
    std::string error;
    if (!LibraryFolder::Make(directory_, &error)) {
        FailAll("The library could not be saved: " + error + ".");
        return;
    }
    written_ = LibraryFolder::IdentityOf(directory_);
    // Saves of other processes go before or after this one, never between.
    SaveLock lock(directory_, SaveLock::kWait);
    if (!lock.Held()) {
        FailAll("The library could not be saved: the folder " + shown + " cannot be locked (" + strerror(errno) +
                ")");
        return;
    }
    WriteFiles();
    if (include_)
        UpdateInclude();
}

void SaveBatch::UpdateInclude()
{
    std::vector<const std::string *> files = std::move(otherFiles_);
    for (const std::string &file : keptRemovals_)
        files.push_back(&file);
    std::unordered_map<std::string, const Texture *> written;
    bool changed = !removals_.empty();
    for (const Entry &entry : entries_) {
        if (entry.failed) {
            if (!entry.previous.empty())
                files.push_back(&entry.previous);
            continue;
        }
        files.push_back(&entry.finalName);
        if (!entry.theirs.empty() && entry.theirs != entry.finalName)
            files.push_back(&entry.theirs);
        if (!entry.taken.empty())
            files.push_back(&entry.taken);
        if (!entry.unchanged) {
            written[entry.finalName] = entry.check.get();
            changed = true;
        }
    }
    if (!changed && LibraryFolder::Exists(directory_ + "/" + IncludeMirror::kFileName))
        return;
    std::string error;
    // Staged under a name of this save, so that a kill leaves nothing that
    // stays.
    const std::string temporary =
        SaveJournal::StagingName(SaveLock::OwnTag(), std::to_string(saveNumber_) + "-include");
    const std::string scratch =
        SaveJournal::StagingName(SaveLock::OwnTag(), std::to_string(saveNumber_) + "-declarations");
    if (!include_->Update(directory_, files, written, temporary, scratch, &error))
        LogWarning("The library is saved, but its include file is not: %s.", error.c_str());
}

bool SaveBatch::ReplaceThroughLink(Entry &entry)
{
    const std::string path = directory_ + "/" + entry.finalName;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return false;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        entry.error = "its file is a link to something that is not a regular file";
        entry.failed = true;
    } else if (!kit::ReplaceFile(path, entry.bytes)) {
        entry.error = strerror(errno);
        entry.failed = true;
    } else {
        entry.linked = true;
    }
    std::string().swap(entry.bytes);
    return true;
}

void SaveBatch::StageOne(size_t i, size_t worker)
{
    Entry &entry = entries_[i];
    if (entry.unchanged || entry.failed)
        return;
    // What is written is read back as a load would first.
    std::string storedName;
    const std::string wrong = TextureLibrary::Decode(entry.bytes, &entry.check, &storedName);
    if (!wrong.empty()) {
        entry.error = "its file of " + std::to_string(entry.bytes.size()) + " bytes " + wrong;
        entry.failed = true;
        std::string().swap(entry.bytes);
        return;
    }
    if (!include_)
        entry.check.reset();
    if (!entry.previous.empty() && entry.previous == entry.finalName && ReplaceThroughLink(entry))
        return;
    // Each writing thread creates files in a folder of its own: creating
    // entries in one folder is serialized by the system, so thousands of new
    // files would otherwise queue up behind each other.
    int &folder = stagingFd_[worker];
    const std::string path = directory_ + "/" + staging_[worker];
    if (folder < 0 && (mkdir(path.c_str(), 0700) != 0 ||
                       (folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) < 0)) {
        entry.error = strerror(errno);
        entry.failed = true;
        return;
    }
    const std::string name = std::to_string(i);
    int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && kit::WriteAll(fd, entry.bytes.data(), entry.bytes.size());
    if (!ok)
        entry.error = strerror(errno);
    if (fd >= 0 && close(fd) != 0 && ok) {
        entry.error = strerror(errno);
        ok = false;
    }
    if (!ok) {
        unlinkat(folder, name.c_str(), 0);
        entry.failed = true;
    } else {
        entry.temporary = staging_[worker] + "/" + name;
    }
    // Written bytes are not kept to the end of a large save.
    std::string().swap(entry.bytes);
}

// A few files (the usual save) are flushed one by one; many at once with
// syncfs, which flushes everything else waiting on that file system too. Both
// report write-back errors; without a folder that can be opened for reading,
// sync() at least flushes.
void SaveBatch::FlushStaged(const std::vector<size_t> &batch, int libraryFd)
{
    std::vector<size_t> written;
    for (size_t i : batch)
        if (!entries_[i].temporary.empty())
            written.push_back(i);
    if (written.empty())
        return;
    if (written.size() < kFilesFlushedOneByOne) {
        for (size_t i : written)
            if (!LibraryFolder::FlushFile(directory_ + "/" + entries_[i].temporary))
                entries_[i].error = strerror(errno);
    } else if (libraryFd < 0) {
        sync();
    } else if (syncfs(libraryFd) != 0) {
        const std::string failure = strerror(errno);
        for (size_t i : written)
            entries_[i].error = failure;
    }
}

bool SaveBatch::StillAsKnown(const std::string &file, uint64_t expected) const
{
    uint64_t now = 0;
    return !LibraryFolder::HashOfFile(directory_ + "/" + file, &now) || now == expected;
}

std::string SaveBatch::OtherName(const std::string &file, std::unordered_set<std::string> *claimed) const
{
    std::string base = file.substr(0, file.size() - 4);
    const size_t tilde = base.rfind('~');
    if (tilde != std::string::npos && base.find_first_not_of("0123456789", tilde + 1) == std::string::npos)
        base.resize(tilde);
    std::string candidate;
    for (int n = 2; candidate.empty() || claimed->count(candidate) || LibraryFolder::Exists(directory_ + "/" + candidate);
         ++n)
        candidate = base + "~" + std::to_string(n) + ".kvn";
    claimed->insert(candidate);
    return candidate;
}

// Another process (a second window, an import) may have saved a file since
// this library read it, or made one under a name this save picked for a new
// file: its texture goes under a file of its own beside it, and a removal
// leaves it, so that neither change is lost. Under the lock, nothing changes
// between this look and the renames.
void SaveBatch::KeepOtherProcessesSaves()
{
    std::unordered_set<std::string> claimed;
    for (const Entry &entry : entries_)
        claimed.insert(entry.finalName);
    // One look at each file the save replaces, removes or makes, side by side.
    std::vector<char> asKnown(entries_.size(), 1);
    std::vector<char> nameFree(entries_.size(), 1);
    LibraryFolder::ForEachInParallel(entries_.size(), [&](size_t i, size_t) {
        const Entry &entry = entries_[i];
        if (entry.failed)
            return;
        if (entry.checkExpected)
            asKnown[i] = StillAsKnown(entry.previous, entry.expected);
        if (!entry.unchanged && entry.finalName != entry.previous)
            nameFree[i] = entry.replacesRemoved ? StillAsKnown(entry.finalName, entry.expectedThere)
                                                : !LibraryFolder::Exists(directory_ + "/" + entry.finalName);
    });
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry &entry = entries_[i];
        if (!nameFree[i]) {
            entry.taken = entry.finalName;
            entry.finalName = OtherName(entry.finalName, &claimed);
        }
        if (asKnown[i])
            continue;
        entry.theirs = entry.previous;
        if (entry.unchanged || entry.finalName != entry.previous)
            continue;  // nothing is written over it, and it is not removed
        entry.finalName = OtherName(entry.finalName, &claimed);
    }
    std::vector<Removal> removals;
    for (Removal &removal : removals_) {
        if (StillAsKnown(removal.file, removal.expected))
            removals.push_back(std::move(removal));
        else
            keptRemovals_.push_back(removal.file);
    }
    removals_.swap(removals);
}

void SaveBatch::MakeGroupFolders()
{
    for (const std::string &group : makeGroups_) {
        const std::string path = directory_ + "/" + group;
        if (mkdir(path.c_str(), 0755) == 0 || (errno == EEXIST && LibraryFolder::IsRealFolder(path)))
            madeGroups_.push_back(group);
    }
    if (!makeGroups_.empty())
        LibraryFolder::Sync(directory_);
    // A file goes only into a group's own folder: never through a link, nor
    // where something else took the folder's name.
    std::unordered_map<std::string, bool> usable;
    for (Entry &entry : entries_) {
        const std::string group = LibraryFolder::GroupOfFile(entry.finalName);
        if (group.empty() || entry.unchanged || entry.failed)
            continue;
        auto found = usable.find(group);
        if (found == usable.end())
            found = usable.emplace(group, LibraryFolder::IsRealFolder(directory_ + "/" + group)).first;
        if (!found->second) {
            entry.failed = true;
            entry.error = "the folder of its group \"" + group + "\" could not be made";
        }
    }
}

void SaveBatch::SyncFolders(const std::vector<std::string> &files) const
{
    std::unordered_set<std::string> groups;
    for (const std::string &file : files)
        if (const std::string group = LibraryFolder::GroupOfFile(file); !group.empty() && groups.insert(group).second)
            LibraryFolder::Sync(directory_ + "/" + group);
    LibraryFolder::Sync(directory_);
}

void SaveBatch::WriteFiles()
{
    KeepOtherProcessesSaves();
    MakeGroupFolders();
    // Staging folder names are unique per process, save and writing thread,
    // and say whose they are.
    staging_.resize(LibraryFolder::WorkerCount());
    stagingFd_.assign(staging_.size(), -1);
    const std::string owner = SaveLock::OwnTag();
    const long long nonce = (long long)(std::chrono::steady_clock::now().time_since_epoch().count() & 0xffffff);
    for (size_t worker = 0; worker < staging_.size(); ++worker)
        staging_[worker] = SaveJournal::StagingName(
            owner, std::to_string(nonce) + "-" + std::to_string(saveNumber_) + "-" + std::to_string(worker));

    // Flushes run in rounds beside the writing: each covers the files
    // finished before it began.
    const int libraryFd = open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (entries_.size() < 64) {
        std::vector<size_t> all;
        for (size_t i = 0; i < entries_.size(); ++i) {
            StageOne(i, 0);
            all.push_back(i);
        }
        FlushStaged(all, libraryFd);
    } else {
        // The writers hand over finished files; this thread waits for a round
        // of them (every flush costs a journal commit) or for the end.
        std::mutex mutex;
        std::condition_variable ready;
        std::vector<size_t> finished;
        bool writing = true;
        std::thread writer([&] {
            LibraryFolder::ForEachInParallel(entries_.size(), [&](size_t i, size_t worker) {
                StageOne(i, worker);
                std::lock_guard<std::mutex> lock(mutex);
                finished.push_back(i);
                if (finished.size() >= kFilesPerFlush)
                    ready.notify_one();
            });
            std::lock_guard<std::mutex> lock(mutex);
            writing = false;
            ready.notify_one();
        });
        for (bool more = true; more;) {
            std::vector<size_t> batch;
            {
                std::unique_lock<std::mutex> lock(mutex);
                ready.wait(lock, [&] { return finished.size() >= kFilesPerFlush || !writing; });
                batch.swap(finished);
                more = writing;
            }
            FlushStaged(batch, libraryFd);
        }
        writer.join();
    }
    if (libraryFd >= 0)
        close(libraryFd);
    for (Entry &entry : entries_)
        if (!entry.error.empty() && !entry.temporary.empty()) {
            unlink((directory_ + "/" + entry.temporary).c_str());
            entry.temporary.clear();
            entry.failed = true;
        }

    // Rename into place and remove the files of removed and renamed textures.
    // When that changes which files the folder holds, the journal says first
    // what is to happen, so that an interruption is finished at the next
    // start rather than leaving a texture twice or bringing a removed one
    // back.
    std::vector<size_t> renames;
    std::vector<SaveJournal::Step> steps;
    size_t newFiles = 0;
    bool oldFilesGo = false;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry &entry = entries_[i];
        if (entry.temporary.empty())
            continue;
        renames.push_back(i);
        if (entry.previous != entry.finalName) {
            ++newFiles;
            oldFilesGo = oldFilesGo || (!entry.previous.empty() && entry.theirs.empty());
        }
        SaveJournal::Step step;
        step.staged = entry.temporary;
        step.file = entry.finalName;
        step.replaced = entry.previous != entry.finalName && entry.theirs.empty() ? entry.previous : std::string();
        steps.push_back(std::move(step));
    }
    for (const Removal &removal : removals_) {
        SaveJournal::Step step;
        step.kind = SaveJournal::Step::kRemove;
        step.file = removal.file;
        steps.push_back(std::move(step));
    }
    const bool journaled = !removals_.empty() || oldFilesGo || newFiles > 1;
    removalsDone_ = true;
    std::string error;
    if (LibraryFolder::IdentityOf(directory_) != written_)
        error = "The library folder \"" + directory_ + "\" was removed or replaced during the save";
    if (error.empty() && journaled)
        SaveJournal::Write(directory_, SaveJournal::Text(written_, steps), &error);
    if (!error.empty()) {
        for (size_t i : renames) {
            unlink((directory_ + "/" + entries_[i].temporary).c_str());
            entries_[i].temporary.clear();
            entries_[i].error = error;
            entries_[i].failed = true;
        }
        renames.clear();
        removalsDone_ = false;
    }
    // Each rename replaces a file atomically. A file that could not be put in
    // place leaves its texture with the old file.
    for (size_t i : renames) {
        Entry &entry = entries_[i];
        const std::string from = directory_ + "/" + entry.temporary;
        if (rename(from.c_str(), (directory_ + "/" + entry.finalName).c_str()) != 0) {
            entry.error = strerror(errno);
            entry.failed = true;
            unlink(from.c_str());
        }
        entry.temporary.clear();
    }
    for (size_t worker = 0; worker < staging_.size(); ++worker) {
        if (stagingFd_[worker] >= 0) {
            close(stagingFd_[worker]);
            rmdir((directory_ + "/" + staging_[worker]).c_str());
        }
    }
    if (!renames.empty()) {
        std::vector<std::string> placed;
        for (size_t i : renames)
            placed.push_back(entries_[i].finalName);
        SyncFolders(placed);
    }

    // The files of renamed textures go once their new files are in place.
    std::vector<std::string> gone;
    if (removalsDone_)
        for (const Removal &removal : removals_)
            gone.push_back(removal.file);
    for (const Entry &entry : entries_)
        if (!entry.failed && !entry.unchanged && !entry.previous.empty() && entry.previous != entry.finalName &&
            entry.theirs.empty())
            gone.push_back(entry.previous);
    for (const std::string &file : gone)
        unlink((directory_ + "/" + file).c_str());
    if (!gone.empty())
        SyncFolders(gone);
    if (journaled && removalsDone_ && unlink((directory_ + "/" + SaveJournal::kFileName).c_str()) == 0)
        LibraryFolder::Sync(directory_);
    // A group no longer wanted goes with its folder once nothing is left in
    // it; a folder that holds anything (another program's file) stays.
    for (const std::string &group : removeGroups_)
        if (rmdir((directory_ + "/" + group).c_str()) == 0 || errno == ENOENT)
            removedGroups_.push_back(group);
    if (!removeGroups_.empty())
        LibraryFolder::Sync(directory_);
}
