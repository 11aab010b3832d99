#include "library/IncludeMirror.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>

#include "kit/FileIO.h"
#include "kit/Message.h"
#include "library/LibraryFolder.h"
#include "library/TextureLibrary.h"
#include "model/LibraryInclude.h"
#include "model/Texture.h"

IncludeMirror::Stamp IncludeMirror::StampOf(const std::string &path)
{
    Stamp stamp;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        stamp.inode = st.st_ino;
        stamp.size = (unsigned long long)st.st_size;
        stamp.modified = (unsigned long long)st.st_mtim.tv_sec * 1000000000ull + st.st_mtim.tv_nsec;
        stamp.changed = (unsigned long long)st.st_ctim.tv_sec * 1000000000ull + st.st_ctim.tv_nsec;
    }
    return stamp;
}

namespace {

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

bool IncludeMirror::Update(const std::string &directory, const std::vector<std::string> &files,
                           const std::unordered_map<std::string, const Texture *> &written,
                           const std::string &temporary, const std::string &scratch, std::string *error)
{
    const std::string path = directory + "/" + kFileName;
    // Copies come from the file written last, as it was written.
    const int previous = StampOf(path) == written_ ? open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    // Made declarations wait in a file that has no name once it is open.
    const std::string scratchPath = directory + "/" + scratch;
    const int made = open(scratchPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (made >= 0)
        unlink(scratchPath.c_str());
    std::atomic<unsigned long long> madeEnd{0};
    std::atomic<bool> madeOk{made >= 0};

    // Each file is looked at, side by side; what is new or changed since it
    // was last seen is declared again, into the scratch file.
    struct Entry {
        Known known;
        Known *slot = nullptr;  // what was known of its file before
        // Where its declaration is in the scratch file, when it was made.
        bool fresh = false;
        unsigned long long at = 0, length = 0;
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
            entries[i].at = base + offset;
        batch.text.clear();
        batch.entries.clear();
    };
    auto keep = [&](size_t i, size_t worker, const std::string &declaration) {
        Pending &batch = pending[worker];
        entries[i].fresh = true;
        entries[i].length = declaration.size();
        batch.entries.emplace_back(i, batch.text.size());
        batch.text += declaration;
        batch.text += '\n';  // as in the include file, so that neighbours are copied in one run
        if (batch.text.size() >= (1u << 16))
            flush(batch);
    };
    LibraryFolder::ForEachInParallel(files.size(), [&](size_t i, size_t worker) {
        Entry &entry = entries[i];
        entry.known.stamp = StampOf(directory + "/" + files[i]);
        auto fresh = written.find(files[i]);
        if (fresh != written.end()) {
            entry.known.name = fresh->second->name;
            keep(i, worker, fresh->second->Declaration(entry.known.name));
            return;
        }
        auto kept = known_.find(files[i]);
        if (kept != known_.end())
            entry.slot = &kept->second;
        if (kept != known_.end() && kept->second.stamp == entry.known.stamp &&
            (kept->second.name.empty() || (previous >= 0 && kept->second.length > 0))) {
            entry.known = kept->second;
            return;
        }
        std::string bytes;
        int failure = 0;
        std::unique_ptr<Texture> texture;
        std::string storedName;
        if (LibraryFolder::ReadRegularFile(directory + "/" + files[i], kit::Message::kMaxFlattenedSize, &bytes,
                                           &failure) != LibraryFolder::Read::kRead ||
            !TextureLibrary::Decode(bytes, &texture, &storedName).empty())
            return;
        entry.known.name = Texture::ValidName(storedName);
        keep(i, worker, texture->Declaration(entry.known.name));
    });
    for (Pending &batch : pending)
        flush(batch);

    // By name, then by file, so that the same library gives the same file.
    // Copies keep the order they had in the file before (the same names of
    // the same files), so only the declarations made are sorted by name,
    // then merged in.
    auto byName = [&](size_t a, size_t b) {
        return entries[a].known.name != entries[b].known.name ? entries[a].known.name < entries[b].known.name
                                                              : files[a] < files[b];
    };
    std::vector<size_t> order, declaredNow;
    for (size_t i = 0; i < files.size(); ++i)
        if (!entries[i].known.name.empty())
            (entries[i].fresh ? declaredNow : order).push_back(i);
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return entries[a].known.offset < entries[b].known.offset; });
    std::sort(declaredNow.begin(), declaredNow.end(), byName);
    const size_t copies = order.size();
    order.insert(order.end(), declaredNow.begin(), declaredNow.end());
    std::inplace_merge(order.begin(), order.begin() + std::ptrdiff_t(copies), order.end(), byName);
    std::vector<std::string> names;
    for (size_t i : order)
        names.push_back(entries[i].known.name);
    const std::vector<std::string> declared = LibraryInclude::DeclaredNames(names);

    const std::string staged = directory + "/" + temporary;
    const int fd = open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    bool ok = fd >= 0 && madeOk;
    IncludeWriter out(fd);
    out.Put(LibraryInclude::Header(release_.c_str()));
    for (size_t k = 0; ok && out.Ok() && k < order.size(); ++k) {
        Entry &entry = entries[order[k]];
        if (declared[k].empty())
            continue;
        const int source = entry.fresh ? made : previous;
        const unsigned long long from = entry.fresh ? entry.at : entry.known.offset;
        const unsigned long long length = entry.fresh ? entry.length : entry.known.length;
        if (declared[k] != names[k]) {
            std::string declaration(length, '\0');
            ok = pread(source, &declaration[0], length, off_t(from)) == ssize_t(length);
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
            entry.known.length = length;
            out.Copy(source, from, length + 1);
        }
    }
    ok = out.Finish() && ok;
    if (previous >= 0)
        close(previous);
    if (made >= 0)
        close(made);
    ok = ok && fsync(fd) == 0;
    if (fd >= 0 && close(fd) != 0)
        ok = false;
    ok = ok && rename(staged.c_str(), path.c_str()) == 0;
    if (!ok) {
        *error = std::string("could not write \"") + kFileName + "\": " + strerror(errno);
        unlink(staged.c_str());
        known_.clear();
        written_ = Stamp();
        return false;
    }
    LibraryFolder::Sync(directory);
    written_ = StampOf(path);
    // Updated in place: a map of 100,000 files made anew costs more than the
    // rest of a save after one edit.
    ++update_;
    size_t seen = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        Known &known = entries[i].slot != nullptr ? *entries[i].slot : known_[files[i]];
        seen += known.update != update_ ? 1 : 0;
        known = std::move(entries[i].known);
        known.update = update_;
    }
    if (known_.size() > seen)
        for (auto it = known_.begin(); it != known_.end();)
            it = it->second.update == update_ ? std::next(it) : known_.erase(it);
    return true;
}
