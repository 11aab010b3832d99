#pragma once
// Where the texture library lives: the folder given on the command line
// (--library), else the one the settings name, else the default
// $XDG_DATA_HOME/kelvane/textures (~/.local/share/kelvane/textures).
//
// Earlier versions kept the library beside the program, in
// "<program dir>/textures". On the first start with the default folder
// missing, that library is copied there -- never moved, never deleted -- so
// the old folder stays as it was for an older program that still uses it.

#include <string>

class LibraryLocation {
public:
    static std::string DefaultDirectory();

    // The folder to use, after the first-start copy from
    // "<programDirectory>/textures" when the default is chosen. *message is
    // set when there is something to tell the user (once: the copy, or why
    // it failed; then the old folder is used this time).
    static std::string Resolve(const std::string &given, const std::string &setting,
                               const std::string &programDirectory, std::string *message);

    // The folder to use; *isDefault tells whether it is DefaultDirectory().
    static std::string Choose(const std::string &given, const std::string &setting, bool *isDefault = nullptr);

    enum class Copy {
        kNothing,  // the folder exists, or there is no old library
        kCopied,
        kFailed,   // nothing is left at `directory`; the next start tries again
    };
    // When `directory` does not exist and `oldDirectory` is a folder with
    // something in it, copies it to `directory` as a whole: into a staging
    // folder beside it first, renamed into place when complete. *message
    // says what happened, for the user, unless kNothing.
    static Copy CopyOldLibrary(const std::string &oldDirectory, const std::string &directory, std::string *message);
};
