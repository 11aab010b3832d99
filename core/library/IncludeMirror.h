#pragma once
// The whole library as one POV-Ray include file in its folder
// ("library.inc"), written again after every save that changed a file, so
// that a scene can #include the textures as they are saved, and the file can
// be diffed and kept in version control: the textures in the order of their
// names, each declared as the export declares it (LibraryInclude).
//
// Made up on the thread that writes a save (SaveBatch), from the files
// themselves. A declaration is made again only for the files a save wrote or
// that changed on disk since (another window's save); every other one is
// copied from the include file written before, so that a large library costs
// neither the declarations' memory nor making them again. Declarations made
// wait in an unnamed scratch file until they are written in order, so the
// first save of a large library does not hold them all in memory either.
// Looking at every file for such a change costs as long as writing the
// include; when every file is known it goes on while the include is written
// on the guess that none changed, and should one have changed, it is
// declared again and the include written again before it is put in place.
// The order of the declarations and the names they are declared under are
// kept from one save to the next, so a save that renames nothing sorts
// nothing.

#include <string>
#include <unordered_map>
#include <vector>

class Texture;

class IncludeMirror {
public:
    static constexpr const char *kFileName = "library.inc";

    explicit IncludeMirror(std::string release) : release_(std::move(release)) {}

    // `files`: every library file in `directory` after the save (relative to
    // it); `written`:
    // the ones the save wrote, with the texture each holds. The others are
    // read when they are not known yet. The new file is written as
    // `temporary` in `directory` first, then renamed into place; `scratch`
    // (in `directory`) is the scratch file's name until it is open. False, with
    // *error set, when it could not be written (the library is saved all the
    // same).
    bool Update(const std::string &directory, const std::vector<const std::string *> &files,
                const std::unordered_map<std::string, const Texture *> &written, const std::string &temporary,
                const std::string &scratch, std::string *error);

private:
    // Which version of a file a declaration was made from.
    struct Stamp {
        unsigned long long inode = 0, size = 0, modified = 0, changed = 0;
        bool operator==(const Stamp &other) const
        {
            return inode == other.inode && size == other.size && modified == other.modified &&
                   changed == other.changed;
        }
        bool operator!=(const Stamp &other) const { return !(*this == other); }
    };
    // Of `path`, relative to the open folder `folder` (AT_FDCWD: as it is).
    static Stamp StampOf(int folder, const std::string &path);
    struct Known {
        Stamp stamp;       // of the library file
        std::string name;  // its texture's; empty for a file that cannot be read
        // Where its declaration (under its own name) is in the include file
        // written last; length 0 when it is not there.
        unsigned long long offset = 0, length = 0;
        unsigned update = 0;  // the last Update that found its file
        size_t entry = 0;     // its place in `files` of that Update
    };

    std::string release_;
    std::unordered_map<std::string, Known> known_;
    Stamp written_;  // of the include file written last
    unsigned update_ = 0;
    // The declarations of the include file written last under their own
    // names, in its order, and every name it declared with the name each was
    // declared under: a save that changes no name takes both as they are,
    // rather than sorting and checking 100,000 names again.
    std::vector<Known *> order_;
    std::vector<std::string> names_, declared_;
};
