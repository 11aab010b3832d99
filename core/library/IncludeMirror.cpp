#include "library/IncludeMirror.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

bool IncludeMirror::Update(const std::string &directory, const std::vector<std::string> &files,
                           const std::unordered_map<std::string, const Texture *> &written,
                           const std::string &temporary, std::string *error)
{
    const std::string path = directory + "/" + kFileName;
    // Copies come from the file written last, as it was written.
    const int previous = StampOf(path) == written_ ? open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;

    // Each file is looked at, side by side; what is new or changed since it
    // was last seen is declared again.
    struct Entry {
        Known known;
        std::string declaration;  // when it is not copied
    };
    std::vector<Entry> entries(files.size());
    LibraryFolder::ForEachInParallel(files.size(), [&](size_t i, size_t) {
        Entry &entry = entries[i];
        entry.known.stamp = StampOf(directory + "/" + files[i]);
        auto fresh = written.find(files[i]);
        if (fresh != written.end()) {
            entry.known.name = fresh->second->name;
            entry.declaration = fresh->second->Declaration(entry.known.name);
            return;
        }
        auto kept = known_.find(files[i]);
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
        entry.declaration = texture->Declaration(entry.known.name);
    });

    // By name, then by file, so that the same library gives the same file.
    std::vector<size_t> order;
    for (size_t i = 0; i < files.size(); ++i)
        if (!entries[i].known.name.empty())
            order.push_back(i);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return entries[a].known.name != entries[b].known.name ? entries[a].known.name < entries[b].known.name
                                                              : files[a] < files[b];
    });
    std::vector<std::string> names;
    for (size_t i : order)
        names.push_back(entries[i].known.name);
    const std::vector<std::string> declared = LibraryInclude::DeclaredNames(names);

    const std::string staged = directory + "/" + temporary;
    const int fd = open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    bool ok = fd >= 0;
    unsigned long long at = 0;
    auto put = [&](const std::string &text) {
        ok = ok && kit::WriteAll(fd, text.data(), text.size());
        at += text.size();
    };
    put(LibraryInclude::Header(release_.c_str()));
    for (size_t k = 0; ok && k < order.size(); ++k) {
        Entry &entry = entries[order[k]];
        if (declared[k].empty())
            continue;
        if (entry.declaration.empty()) {
            entry.declaration.resize(entry.known.length);
            ok = pread(previous, &entry.declaration[0], entry.known.length, off_t(entry.known.offset)) ==
                 ssize_t(entry.known.length);
        }
        if (declared[k] != names[k]) {
            put(LibraryInclude::VariantNote(names[k], declared[k]));
            // The declaration's first line names the texture.
            const std::string line = "#declare " + names[k] + " =";
            if (entry.declaration.compare(0, line.size(), line) == 0)
                entry.declaration.replace(0, line.size(), "#declare " + declared[k] + " =");
            put(entry.declaration + "\n");
            entry.known.length = 0;  // not under its own name: made again next time
        } else {
            entry.known.offset = at;
            entry.known.length = entry.declaration.size();
            put(entry.declaration + "\n");
        }
        std::string().swap(entry.declaration);
    }
    if (previous >= 0)
        close(previous);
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
    known_.clear();
    known_.reserve(files.size());
    for (size_t i = 0; i < files.size(); ++i)
        known_[files[i]] = std::move(entries[i].known);
    return true;
}
