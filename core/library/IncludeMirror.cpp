#include "library/IncludeMirror.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "kit/FileIO.h"
#include "kit/Message.h"
#include "library/LibraryFolder.h"
#include "library/TextureLibrary.h"
#include "model/LibraryInclude.h"
#include "model/Texture.h"

bool IncludeMirror::Update(const std::string &directory, const std::vector<std::string> &files,
                           const std::unordered_map<std::string, const Texture *> &written, std::string *error)
{
    std::unordered_map<std::string, Known> known;
    known.reserve(files.size());
    std::vector<std::string> unknown;
    for (const std::string &file : files) {
        auto fresh = written.find(file);
        if (fresh != written.end()) {
            known[file] = {fresh->second->name, fresh->second->Declaration(fresh->second->name)};
            continue;
        }
        auto kept = known_.find(file);
        if (kept != known_.end())
            known[file] = std::move(kept->second);
        else
            unknown.push_back(file);
    }
    // The first save of a run reads every file, side by side.
    std::vector<Known> read(unknown.size());
    LibraryFolder::ForEachInParallel(unknown.size(), [&](size_t i, size_t) {
        std::string bytes;
        int failure = 0;
        if (LibraryFolder::ReadRegularFile(directory + "/" + unknown[i], kit::Message::kMaxFlattenedSize, &bytes,
                                           &failure) != LibraryFolder::Read::kRead)
            return;
        std::unique_ptr<Texture> texture;
        std::string storedName;
        if (!TextureLibrary::Decode(bytes, &texture, &storedName).empty())
            return;
        read[i].name = Texture::ValidName(storedName);
        read[i].declaration = texture->Declaration(read[i].name);
    });
    for (size_t i = 0; i < unknown.size(); ++i)
        known[unknown[i]] = std::move(read[i]);
    known_ = std::move(known);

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
    std::string text = LibraryInclude::Header(release_.c_str());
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
