#pragma once
// The whole library as one POV-Ray include file in its folder
// ("library.inc"), written again after every save that changed a file, so
// that a scene can #include the textures as they are saved, and the file can
// be diffed and kept in version control: the textures in the order of their
// names, each declared as the export declares it (LibraryInclude).
//
// Made up on the thread that writes a save (SaveBatch), from the files
// themselves. Each file's declaration is kept from one save to the next and
// made again only for the files a save wrote or that changed on disk since
// (another window's save), so that a save after one edit costs one texture
// and a look at each file, not the library.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Texture;

class IncludeMirror {
public:
    static constexpr const char *kFileName = "library.inc";

    explicit IncludeMirror(std::string release) : release_(std::move(release)) {}

    // `files`: every library file in `directory` after the save; `written`:
    // the ones the save wrote, with the texture each holds. The others are
    // read when they are not known yet. False, with *error set, when the
    // include file could not be written (the library is saved all the same).
    bool Update(const std::string &directory, const std::vector<std::string> &files,
                const std::unordered_map<std::string, const Texture *> &written, std::string *error);

private:
    // Which version of a file a declaration was made from.
    struct Stamp {
        unsigned long long inode = 0, size = 0, modified = 0, changed = 0;
        bool operator==(const Stamp &other) const
        {
            return inode == other.inode && size == other.size && modified == other.modified &&
                   changed == other.changed;
        }
    };
    static Stamp StampOf(const std::string &path);
    struct Known {
        Stamp stamp;
        std::string name;         // the texture's; empty for a file that cannot be read
        std::string declaration;  // under that name
    };

    std::string release_;
    std::unordered_map<std::string, Known> known_;
};
