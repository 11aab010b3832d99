#include "library/IncludeMirror.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include "kit/FileIO.h"
#include "kit/Message.h"
#include "library/LibraryFolder.h"
#include "library/TextureLibrary.h"
#include "model/LibraryInclude.h"
#include "model/Texture.h"

IncludeMirror::Stamp IncludeMirror::StampOf(int folder, const std::string &path)
{
    Stamp stamp;
    struct stat st;
    if (fstatat(folder, path.c_str(), &st, 0) == 0) {
        stamp.inode = st.st_ino;
        stamp.size = (unsigned long long)st.st_size;
        stamp.modified = (unsigned long long)st.st_mtim.tv_sec * 1000000000ull + st.st_mtim.tv_nsec;
        stamp.changed = (unsigned long long)st.st_ctim.tv_sec * 1000000000ull + st.st_ctim.tv_nsec;
    }
    return stamp;
}

namespace {

// From this many library files on, they are looked at beside writing the
// include, and what is known of them is updated while it is flushed.
constexpr size_t kLookedAtBesideFrom = 4096;

// Declarations on their way into the include file: made ones go to a scratch
// file rather than memory (at 100,000 textures they are 36 MB), copies come
// from the file written before. Runs that lie one after the other in the
// source are copied in one piece, so that a save after one edit copies two
// ranges rather than every declaration.
class IncludeWriter {
public:
    explicit IncludeWriter(int fd) : fd_(fd) {}
    bool Ok() const { return ok_; }
    unsigned long long At() const { return at_; }
    void Put(const std::string &text)
    {
        EndRun();
        buffer_ += text;
        at_ += text.size();
        if (buffer_.size() >= kBuffer)
            Flush();
    }
    // `length` bytes of `source` from `offset` on, read when the run ends.
    void Copy(int source, unsigned long long offset, unsigned long long length)
    {
        if (source != runSource_ || offset != runEnd_) {
            EndRun();
            runSource_ = source;
            runStart_ = offset;
        }
        runEnd_ = offset + length;
        at_ += length;
    }
    bool Finish()
    {
        EndRun();
        Flush();
        return ok_;
    }

private:
    static constexpr size_t kBuffer = 1 << 20;
    void Flush()
    {
        ok_ = ok_ && kit::WriteAll(fd_, buffer_.data(), buffer_.size());
        buffer_.clear();
    }
    void EndRun()
    {
        if (runSource_ < 0)
            return;
        for (unsigned long long from = runStart_; ok_ && from < runEnd_;) {
            const size_t length = size_t(std::min<unsigned long long>(runEnd_ - from, kBuffer));
            const size_t had = buffer_.size();
            buffer_.resize(had + length);
            ok_ = pread(runSource_, &buffer_[had], length, off_t(from)) == ssize_t(length);
            from += length;
            if (buffer_.size() >= kBuffer)
                Flush();
        }
        runSource_ = -1;
    }

    int fd_;
    bool ok_ = true;
    unsigned long long at_ = 0;
    std::string buffer_;
    int runSource_ = -1;
    unsigned long long runStart_ = 0, runEnd_ = 0;
};

}  // namespace

bool IncludeMirror::Update(const std::string &directory, const std::vector<const std::string *> &files,
                           const std::unordered_map<std::string, const Texture *> &written,
                           const std::string &temporary, const std::string &scratch, std::string *error)
{
    const std::string path = directory + "/" + kFileName;
    // Copies come from the file written last, as it was written.
    const int previous = StampOf(AT_FDCWD, path) == written_ ? open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    // The files are looked at relative to their folder: looked up from the
    // root, 100,000 of them take a fifth longer.
    const int folder = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Made declarations wait in a file that has no name once it is open.
    const std::string scratchPath = directory + "/" + scratch;
    const int made = open(scratchPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (made >= 0)
        unlink(scratchPath.c_str());
    std::atomic<unsigned long long> madeEnd{0};
    std::atomic<bool> madeOk{made >= 0 && folder >= 0};
    const unsigned update = update_ + 1;

    struct Entry {
        Known known;                       // what is known of its file once written
        Known *slot = nullptr;             // what was known of it before
        const Texture *texture = nullptr;  // what this save wrote into it
        Stamp now;                         // of the file as it is now
        // Its declaration: made now (in the scratch file) or copied from the
        // file written before.
        bool fresh = false, copied = false;
        unsigned long long from = 0, length = 0;
    };
    std::vector<Entry> entries(files.size());
    struct Pending {
        std::string text;
        std::vector<std::pair<size_t, unsigned long long>> entries;  // index, offset in text
    };
    std::vector<Pending> pending(LibraryFolder::WorkerCount());
    auto flush = [&](Pending &batch) {
        const unsigned long long base = madeEnd.fetch_add(batch.text.size());
        if (madeOk && !kit::WriteAllAt(made, batch.text.data(), batch.text.size(), off_t(base)))
            madeOk = false;
        for (const auto &[i, offset] : batch.entries)
            entries[i].from = base + offset;
        batch.text.clear();
        batch.entries.clear();
    };
    auto keep = [&](size_t i, size_t worker, const std::string &declaration) {
        Pending &batch = pending[worker];
        entries[i].fresh = true;
        entries[i].copied = false;
        entries[i].length = declaration.size();
        batch.entries.emplace_back(i, batch.text.size());
        batch.text += declaration;
        batch.text += '\n';  // as in the include file, so that neighbours are copied in one run
        if (batch.text.size() >= (1u << 16))
            flush(batch);
    };
    // Declares entry i's file as it was when it showed `stamp`: the texture
    // the save wrote, a copy of its declaration in the file before when the
    // file has not changed since, else what the file holds now.
    auto declare = [&](size_t i, size_t worker, const Stamp &stamp) {
        Entry &entry = entries[i];
        entry.known.stamp = stamp;
        if (entry.texture != nullptr) {
            entry.known.name = entry.texture->name;
            keep(i, worker, entry.texture->Declaration(entry.known.name));
            return;
        }
        const Known *kept = entry.slot;
        if (kept != nullptr && kept->stamp == stamp && (kept->name.empty() || (previous >= 0 && kept->length > 0))) {
            entry.known.name = kept->name;
            entry.fresh = false;
            entry.copied = !kept->name.empty();
            entry.from = kept->offset;
            entry.length = kept->length;
            return;
        }
        entry.known.name.clear();
        entry.fresh = entry.copied = false;
        std::string bytes;
        int failure = 0;
        std::unique_ptr<Texture> texture;
        std::string storedName;
        if (LibraryFolder::ReadRegularFile(directory + "/" + *files[i], kit::Message::kMaxFlattenedSize, &bytes,
                                           &failure) != LibraryFolder::Read::kRead ||
            !TextureLibrary::Decode(bytes, &texture, &storedName).empty())
            return;
        entry.known.name = Texture::ValidName(storedName);
        keep(i, worker, texture->Declaration(entry.known.name));
    };
    // Declares the entries `which` picks, each as of the stamp `stampOf`
    // gives it.
    auto declareAll = [&](const std::function<bool(size_t)> &which, const std::function<Stamp(size_t)> &stampOf) {
        LibraryFolder::ForEachInParallel(files.size(), [&](size_t i, size_t worker) {
            if (which(i))
                declare(i, worker, stampOf(i));
        });
        for (Pending &batch : pending)
            flush(batch);
    };

    // What is known of each file, and what the save wrote.
    auto find = [&](size_t i) {
        Entry &entry = entries[i];
        if (auto fresh = written.find(*files[i]); fresh != written.end())
            entry.texture = fresh->second;
        else if (auto kept = known_.find(*files[i]); kept != known_.end())
            entry.slot = &kept->second;
    };
    // Which file of this update each known one is.
    auto mark = [&] {
        for (size_t i = 0; i < files.size(); ++i)
            if (Known *known = entries[i].slot) {
                known->update = update;
                known->entry = i;
            }
    };
    // Below this many files the threads that would look at them beside the
    // writing cost more than looking first.
    const bool large = files.size() >= kLookedAtBesideFrom;
    bool allKnown = large;  // then the include is written on the guess that none changed
    if (large) {
        LibraryFolder::ForEachInParallel(files.size(), [&](size_t i, size_t) { find(i); });
        mark();
        for (size_t i = 0; allKnown && i < files.size(); ++i)
            allKnown = entries[i].slot != nullptr || entries[i].texture != nullptr;
    }
    // By name, then by file, so that the same library gives the same file.
    // Copies keep the order they had in the file before (the same names of
    // the same files), so only the declarations made are sorted by name,
    // then merged in.
    auto byName = [&](size_t a, size_t b) {
        return entries[a].known.name != entries[b].known.name ? entries[a].known.name < entries[b].known.name
                                                              : *files[a] < *files[b];
    };
    std::vector<size_t> order;
    // The names in the file's order and the name each is declared under.
    std::vector<std::string> names = std::move(names_), declared = std::move(declared_);
    const std::string staged = directory + "/" + temporary;
    const int fd = open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    auto writeStaged = [&] {
        if (fd < 0 || !madeOk || ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0)
            return false;
        order.clear();
        order.reserve(files.size());
        for (Known *known : order_)
            if (known->update == update && entries[known->entry].copied)
                order.push_back(known->entry);
        std::vector<size_t> declaredNow;
        for (size_t i = 0; i < files.size(); ++i)
            if (entries[i].fresh && !entries[i].known.name.empty())
                declaredNow.push_back(i);
        std::sort(declaredNow.begin(), declaredNow.end(), byName);
        const size_t copies = order.size();
        order.insert(order.end(), declaredNow.begin(), declaredNow.end());
        std::inplace_merge(order.begin(), order.begin() + std::ptrdiff_t(copies), order.end(), byName);
        bool sameNames = order.size() == names.size();
        for (size_t k = 0; sameNames && k < order.size(); ++k)
            sameNames = entries[order[k]].known.name == names[k];
        if (!sameNames) {
            std::vector<std::string> sorted;
            sorted.reserve(order.size());
            for (size_t i : order)
                sorted.push_back(entries[i].known.name);
            declared = LibraryInclude::DeclaredNames(sorted);
            names.swap(sorted);
        }
        bool ok = true;
        IncludeWriter out(fd);
        out.Put(LibraryInclude::Header(release_.c_str()));
        for (size_t k = 0; ok && out.Ok() && k < order.size(); ++k) {
            Entry &entry = entries[order[k]];
            if (declared[k].empty())
                continue;
            const int source = entry.fresh ? made : previous;
            if (declared[k] != names[k]) {
                std::string declaration(entry.length, '\0');
                ok = pread(source, &declaration[0], entry.length, off_t(entry.from)) == ssize_t(entry.length);
                out.Put(LibraryInclude::VariantNote(names[k], declared[k]));
                // The declaration's first line names the texture.
                const std::string line = "#declare " + names[k] + " =";
                if (declaration.compare(0, line.size(), line) == 0)
                    declaration.replace(0, line.size(), "#declare " + declared[k] + " =");
                out.Put(declaration + "\n");
                entry.known.length = 0;  // not under its own name: made again next time
            } else {
                // The newline after it comes along.
                entry.known.offset = out.At();
                entry.known.length = entry.length;
                out.Copy(source, entry.from, entry.length + 1);
            }
        }
        return out.Finish() && ok;
    };
    // Every file is looked at again, side by side, for a change made by
    // another program. That costs as long as writing the include; when every
    // file is known, it goes on while the include is written as if none had
    // changed, and a file that did is declared again and the include written
    // once more before it is put in place.
    const auto all = [](size_t) { return true; };
    bool ok = false;
    if (allKnown) {
        std::thread looking([&] {
            LibraryFolder::ForEachInParallel(files.size(),
                                             [&](size_t i, size_t) { entries[i].now = StampOf(folder, *files[i]); });
        });
        declareAll(all, [&](size_t i) { return entries[i].slot != nullptr ? entries[i].slot->stamp : Stamp(); });
        ok = writeStaged();
        looking.join();
        for (Entry &entry : entries)
            if (entry.texture != nullptr)
                entry.known.stamp = entry.now;
        const auto changed = [&](size_t i) {
            return entries[i].texture == nullptr && entries[i].known.stamp != entries[i].now;
        };
        bool again = false;
        for (size_t i = 0; !again && i < files.size(); ++i)
            again = changed(i);
        if (again) {
            declareAll(changed, [&](size_t i) { return entries[i].now; });
            ok = writeStaged();
        }
    } else {
        declareAll(all, [&](size_t i) {
            if (!large)
                find(i);
            return entries[i].now = StampOf(folder, *files[i]);
        });
        if (!large)
            mark();
        ok = writeStaged();
    }
    if (folder >= 0)
        close(folder);
    if (previous >= 0)
        close(previous);
    if (made >= 0)
        close(made);

    // What is known of each file is updated while the include is flushed;
    // should it not be put in place, all of it is forgotten. Updated in
    // place: a map of 100,000 files made anew costs more than the rest of a
    // save after one edit.
    bool flushed = false;
    int flushError = 0;
    std::thread flushing;
    const auto flushInclude = [&] {
        flushed = fsync(fd) == 0;
        flushError = errno;
    };
    if (ok && large)
        flushing = std::thread(flushInclude);
    else if (ok)
        flushInclude();
    size_t seen = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        Known *&known = entries[i].slot;
        if (known != nullptr)
            seen += known->entry == i ? 1 : 0;  // once for each file, should one be listed twice
        else if ((known = &known_[*files[i]])->update != update)
            ++seen;
        *known = std::move(entries[i].known);
        known->update = update;
        known->entry = i;
    }
    if (known_.size() > seen)
        for (auto it = known_.begin(); it != known_.end();)
            it = it->second.update == update ? std::next(it) : known_.erase(it);
    order_.clear();
    for (size_t k = 0; k < order.size(); ++k)
        if (entries[order[k]].slot->length > 0)
            order_.push_back(entries[order[k]].slot);
    names_ = std::move(names);
    declared_ = std::move(declared);
    if (flushing.joinable())
        flushing.join();

    if (ok && !flushed) {
        ok = false;
        errno = flushError;
    }
    if (fd >= 0 && close(fd) != 0)
        ok = false;
    ok = ok && rename(staged.c_str(), path.c_str()) == 0;
    if (!ok) {
        *error = std::string("could not write \"") + kFileName + "\": " + strerror(errno);
        unlink(staged.c_str());
        known_.clear();
        order_.clear();
        names_.clear();
        declared_.clear();
        written_ = Stamp();
        return false;
    }
    update_ = update;
    LibraryFolder::Sync(directory);
    written_ = StampOf(AT_FDCWD, path);
    return true;
}
