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
    //
    // Only textures marked changed (below) and textures the library has no
    // file for are encoded and written: an unmarked texture that was read
    // from or written to a file is taken to be what that file holds.
    bool Save(const std::vector<Texture *> &textures, std::string *errorText);

    // Change marks. Whoever changes a texture of the library -- any field of
    // its pigment, normal, finish or transforms, its color maps, its name --
    // calls MarkChanged(texture) after the change, from the thread that
    // saves (the GUI thread), and before the next Save. Marking more than
    // once, or marking a texture that did not really change, is harmless (it
    // only costs that texture's encoding at the next save); an unmarked
    // change is not saved. A save clears the marks of the textures it wrote
    // or found unchanged; a texture that could not be written stays marked.
    void MarkChanged(const Texture *texture) { changed_.insert(texture); }
    bool IsMarkedChanged(const Texture *texture) const { return changed_.count(texture) != 0; }


    // Forgets which file `texture` came from, for a texture taken out of the
    // library (its file goes at the next save).
    void Forget(const Texture *texture)
    {
        fileOf_.erase(texture);
        changed_.erase(texture);
    }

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
    // Textures changed since they were last read or written.
    std::unordered_set<const Texture *> changed_;
    // Library files that could not be read: never deleted by a save.
    std::unordered_set<std::string> unreadable_;
    // Staging folder names are unique per process, save and writing thread.
    uint32_t saveNumber_ = 0;
};
