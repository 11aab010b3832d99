#pragma once
// The part of a library save that touches the disk, made by
// TextureLibrary::BeginSave on the thread that owns the library and written by
// Write() on any thread: it holds the encoded bytes of the textures to write
// and the names of the files to remove, and nothing that an edit can change
// meanwhile.
//
// Write() never loses work: each file is first written completely under a
// temporary name inside a staging folder and flushed to disk; then, when the
// save renames or removes files, a journal saying what is to happen is made
// durable; only then are the files renamed into place, and the files of
// removed or renamed textures deleted. The whole of it holds the folder's
// SaveLock, so another process never takes the staging folders or the
// journal for leftovers. A library file that is a symbolic link stays one:
// the file it points to is replaced.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "library/IncludeMirror.h"
#include "library/LibraryFolder.h"

class Texture;
class TextureLibrary;

class SaveBatch {
public:
    void Write();

    // What one texture of the batch became.
    struct Entry {
        const Texture *texture = nullptr;  // only a key: never read by Write()
        std::string name;                  // the texture's name, for messages
        std::string previous;              // the file it came from, if any
        std::string finalName;
        std::string bytes;
        uint64_t hash = 0;
        size_t size = 0;
        bool unchanged = false;   // its file already holds these bytes
        bool linked = false;      // written into the file its link points to
        bool failed = false;
        std::string error;        // why it failed
        std::string temporary;    // while staged
        std::unique_ptr<Texture> check;  // what was written, read back
        // What its file held when the library last read or wrote it; another
        // process's save since then is never overwritten.
        uint64_t expected = 0;
        bool checkExpected = false;
        std::string theirs;  // set when another process saved its file: that file, kept
        // A name it did not have (a new or renamed texture) was free when it
        // was picked, or the file of a removed texture holding
        // `expectedThere`; under the lock it is looked at again.
        bool replacesRemoved = false;
        uint64_t expectedThere = 0;
        std::string taken;  // set when another process made a file of that name since: that file, kept
    };
    // A file to remove, and what it held when the library last knew it.
    struct Removal {
        std::string file;
        uint64_t expected = 0;
    };

private:
    friend class TextureLibrary;
    SaveBatch() = default;
    // Why nothing may be written into the folder now; empty when it may.
    std::string FolderProblem() const;
    void WriteFiles();
    void MakeGroupFolders();
    // Flushes the folders that hold `files` (their groups') and the library folder.
    void SyncFolders(const std::vector<std::string> &files) const;
    void StageOne(size_t i, size_t worker);
    bool ReplaceThroughLink(Entry &entry);
    void FlushStaged(const std::vector<size_t> &batch, int libraryFd);
    void FailAll(const std::string &error);
    void UpdateInclude();
    void KeepOtherProcessesSaves();
    bool StillAsKnown(const std::string &file, uint64_t expected) const;
    // `file`'s name with "~N" (a free N) in place of any it has.
    std::string OtherName(const std::string &file, std::unordered_set<std::string> *claimed) const;

    std::string directory_;
    LibraryFolder::Identity folder_;  // as listed; unknown when there was none
    std::vector<Entry> entries_;
    std::vector<Removal> removals_;
    std::vector<std::string> keptRemovals_;  // changed by another process: not removed
    uint32_t saveNumber_ = 0;
    std::vector<std::string> staging_;
    std::vector<int> stagingFd_;
    // With the include file: the mirror (the library's, for the time of the
    // save) and the library files no entry is about. Those names are the
    // library's own: it takes no file out of its list while a batch is out
    // (and a batch is ended before its library), and 100,000 copies would
    // cost more than the rest of a small save.
    std::unique_ptr<IncludeMirror> include_;
    std::vector<const std::string *> otherFiles_;
    // Group folders to make before the files go into them, and to remove
    // once empty.
    std::vector<std::string> makeGroups_;
    std::vector<std::string> removeGroups_;

    // Results, for TextureLibrary::EndSave.
    std::string error_;        // the whole save failed
    bool removalsDone_ = false;
    std::vector<std::string> madeGroups_;
    std::vector<std::string> removedGroups_;
    LibraryFolder::Identity written_;  // the folder written into
};
