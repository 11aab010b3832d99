#pragma once
// The program's own folder for render jobs: "kelvane-work-<pid>" under
// $XDG_RUNTIME_DIR (or the temporary directory), mode 0700. It is made when
// the first render needs it and removed when the program ends; each job
// works in a private folder inside it.
//
// A program that was killed leaves its folder behind. The next start removes
// such folders: only those named by the pattern, owned by this user and
// whose process is gone.

#include <string>

class WorkFolder {
public:
    // The folder, made on the first call; "" when it cannot be made, with
    // the reason in *error.
    static std::string Path(std::string *error = nullptr);
    // Removes the folder and what is left in it, if it was made.
    static void Remove();
    // Removes the folders that killed programs of this user left behind.
    // Returns how many were removed.
    static int RemoveStale();

    // Where the folders are made: $XDG_RUNTIME_DIR when it is an absolute
    // path, else the temporary directory.
    static std::string Base();
    // The folder's name for a process id.
    static std::string NameFor(long pid);
};
