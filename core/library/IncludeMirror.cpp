#include "library/IncludeMirror.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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
                           const std::unordered_map<std::string, const Texture *> &written, std::string *error)
{
    // Each file is looked at, side by side; what changed since it was last
    // seen is read again.
    std::vector<Known> now(files.size());
    LibraryFolder::ForEachInParallel(files.size(), [&](size_t i, size_t) {
        const std::string path = directory + "/" + files[i];
        Known &entry = now[i];
        entry.stamp = StampOf(path);
        auto fresh = written.find(files[i]);
        if (fresh != written.end()) {
            entry.name = fresh->second->name;
            entry.declaration = fresh->second->Declaration(entry.name);
            return;
        }
        // Each thread moves from entries of its own files only.
        auto kept = known_.find(files[i]);
        if (kept != known_.end() && kept->second.stamp == entry.stamp) {
            entry.name = std::move(kept->second.name);
            entry.declaration = std::move(kept->second.declaration);
            return;
        }
        std::string bytes;
        int failure = 0;
        if (LibraryFolder::ReadRegularFile(path, kit::Message::kMaxFlattenedSize, &bytes, &failure) !=
            LibraryFolder::Read::kRead)
            return;
        std::unique_ptr<Texture> texture;
        std::string storedName;
        if (!TextureLibrary::Decode(bytes, &texture, &storedName).empty())
            return;
        entry.name = Texture::ValidName(storedName);
        entry.declaration = texture->Declaration(entry.name);
    });
    known_.clear();
    known_.reserve(files.size());
    for (size_t i = 0; i < files.size(); ++i)
        known_[files[i]] = std::move(now[i]);

    // By name, then by file, so that the same library gives the same file.
    std::vector<std::pair<std::string, const Known *>> order;
    for (const auto &[file, entry] : known_)
        if (!entry.name.empty())
            order.emplace_back(file, &entry);
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
        return a.second->name != b.second->name ? a.second->name < b.second->name : a.first < b.first;
    });
    std::vector<std::string> names;
    for (const auto &entry : order)
        names.push_back(entry.second->name);
    const std::vector<std::string> declared = LibraryInclude::DeclaredNames(names);
    size_t size = 0;
    for (const auto &entry : order)
        size += entry.second->declaration.size() + 1;
    std::string text = LibraryInclude::Header(release_.c_str());
    text.reserve(text.size() + size + 4096);
    for (size_t i = 0; i < order.size(); ++i) {
        if (declared[i].empty())
            continue;
        std::string declaration = order[i].second->declaration;
        if (declared[i] != names[i]) {
            text += LibraryInclude::VariantNote(names[i], declared[i]);
            // The declaration's first line names the texture.
            const std::string line = "#declare " + names[i] + " =";
            const size_t at = declaration.find(line);
            if (at != std::string::npos)
                declaration.replace(at, line.size(), "#declare " + declared[i] + " =");
        }
        text += declaration + "\n";
    }
    if (kit::ReplaceFile(directory + "/" + kFileName, text))
        return true;
    *error = std::string("could not write \"") + kFileName + "\": " + strerror(errno);
    return false;
}
