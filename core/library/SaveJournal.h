#pragma once
// What a save is about to rename and remove, made durable before it starts,
// so that a save cut short is finished by the next process that opens the
// library. The journal names the folder it belongs to and the process that
// wrote it, and ends with a checksum of everything above it: a journal that
// an archive, a copy or a sync tool brought in, or one that was cut or
// changed, is never acted on.

#include <string>
#include <vector>

#include "library/LibraryFolder.h"

class SaveJournal {
public:
    static constexpr const char *kFileName = ".kelvane-save-journal";

    struct Step {
        enum Kind { kRename, kRemove } kind = kRename;
        std::string staged;    // kRename: "<staging folder>/<number>"
        std::string file;      // the library file renamed to, or removed
        std::string replaced;  // kRename: the texture's file before, which goes; may be empty
    };

    // The journal's text for `steps` of the folder `folder`, owned by this
    // process.
    static std::string Text(const LibraryFolder::Identity &folder, const std::vector<Step> &steps);
    // Writes it into `directory` and makes it durable; false with *error set
    // for the user otherwise.
    static bool Write(const std::string &directory, const std::string &text, std::string *error);

    enum class Outcome {
        kNone,       // no journal
        kFinished,   // a complete journal of this folder, carried out again
        kForgotten,  // this folder's save cut short before its first rename: the journal goes
        kLeftAlone,  // not this folder's, damaged, or its writer still runs: nothing is done
    };
    // Reads the journal of `directory` (whose identity is `folder`) and acts
    // on it as above. The caller holds the folder's SaveLock.
    static Outcome Recover(const std::string &directory, const LibraryFolder::Identity &folder);

    // "<prefix><owner>-<rest><suffix>": a staging folder, and whose.
    static bool IsStagingName(const std::string &name);
    static std::string StagingOwner(const std::string &name);
    static std::string StagingName(const std::string &owner, const std::string &rest);
};
