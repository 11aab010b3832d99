#pragma once
// The texture library on disk: the folder "textures/" beside the program, one
// file per texture holding its flattened archive.
//
// Saving never loses work: every changed texture is first written completely
// under a temporary name, flushed to disk, and renamed over its file; only
// after all renames are files of removed or renamed textures deleted. A texture that could not be written
// keeps its old file, and so does a library file that could not be read. File
// names come from texture names made into identifiers, so nothing read from a
// file can make the library write outside its folder.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class Texture;

class TextureLibrary {
public:
    explicit TextureLibrary(const std::string &directory);

    const std::string &Directory() const { return directory_; }

    // Appends the textures of every library file to *textures (the caller
    // owns them). Files that cannot be read are reported as warnings and left
    // alone. A missing folder loads nothing.
    void Load(std::vector<Texture *> *textures);

    // Rewrites the folder from `textures`. Returns true when every texture was
    // written; otherwise *errorText says what failed.
    bool Save(const std::vector<Texture *> &textures, std::string *errorText);

    // Forgets which file `texture` came from, for a texture taken out of the
    // library (its file goes at the next save).
    void Forget(const Texture *texture) { fileOf_.erase(texture); }

private:
    struct KnownFile {
        uint64_t contentHash = 0;
    };

    // A folder inside the library folder that one writing thread of a save
    // creates its temporary files in; made when that thread first writes.
    struct StagingFolder {
        std::string name;
        int fd = -1;
    };

    void RemoveLeftoverTemporaries();
    bool WriteTemporary(const std::string &bytes, size_t index, StagingFolder *folder, std::string *temporaryName,
                        std::string *error) const;

    std::string directory_;
    // The file each texture was last read from or written to.
    std::unordered_map<const Texture *, std::string> fileOf_;
    // Content of the files this library has read or written, to skip
    // rewriting unchanged textures.
    std::unordered_map<std::string, KnownFile> known_;
    // Library files that could not be read: never deleted by a save.
    std::unordered_set<std::string> unreadable_;
    // Staging folder names are unique per process, save and writing thread.
    uint32_t saveNumber_ = 0;
};
