#pragma once
// The texture library on disk: one folder, one file per texture holding its
// flattened archive ("Name.kvn").
//
// Saving never loses work (SaveBatch says how): every changed texture is
// written completely under a temporary name and flushed first; a journal
// makes the renames and removals durable before they start. Opening the
// library finishes a save that its journal says was under way, or forgets one
// that had not got that far, so that the folder holds exactly the textures of
// one save or of the one before. Other processes on the same folder (a second
// window, `kelvane list` in a loop) never take a running save's files for
// leftovers (SaveLock).
//
// A texture that could not be written keeps its old file, and so does a
// library file that could not be read. Nothing is ever written into a folder
// that could not be listed (its files could not be told apart from new
// ones), nor into one that took the listed folder's place. File names come
// from texture names made into identifiers, so nothing read from a file can
// make the library write outside its folder.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "library/LibraryFolder.h"

class IncludeMirror;
class SaveBatch;
class Texture;

class TextureLibrary {
public:
    explicit TextureLibrary(const std::string &directory);
    ~TextureLibrary();
    // Forgets every file and texture it knows of, as its end does (the
    // document frees it beside the textures). No batch may be out.
    void Close();

    const std::string &Directory() const { return directory_; }

    // Textures changed since they were last read or written: kept by the
    // library's owner (the document), read and cleared by a save (below).
    using ChangedTextures = std::unordered_set<const Texture *>;

    // Appends the textures of every library file to *textures (the caller
    // owns them): Open(), then Read() and Adopt() for every listed file.
    void Load(std::vector<Texture *> *textures, ChangedTextures *changed = nullptr);

    // Finishes or forgets an interrupted save of a process that is gone and
    // removes its staging folders, while no other process saves; then lists
    // the folder. Once: later calls do nothing. A missing folder lists
    // nothing. A folder that
    // cannot be listed is reported as a warning and by ListingError().
    // `progress`, when given, is told now and then how many entries the
    // listing has met so far (on the thread that opens).
    void Open(const std::function<void(size_t entries)> &progress = nullptr);
    // The library files Open() found ("Name.kvn", "Group/Name.kvn"), in the order of the names their
    // textures are shown under before they are read (NameOfFile), ignoring
    // case.
    const std::vector<std::string> &ListedFiles() const { return listed_; }
    // Empty when the folder was listed (or does not exist); otherwise why the
    // library shows no texture, for the user. Save() writes nothing then.
    const std::string &ListingError() const { return listingError_; }

    // A listed file read and decoded. Read() changes nothing and may run on
    // any thread, several at once.
    struct ReadResult {
        std::unique_ptr<Texture> texture;  // null when the file could not be read
        std::string warning;               // why not, for the diagnostics
        std::string storedName;            // the name in the file, before it is made valid
        uint64_t contentHash = 0;
        bool missing = false;              // nothing has that name (any more)
        bool unchanged = false;            // it holds what `known` said: not decoded
    };
    // With `known`, a file whose bytes still have that content hash is not
    // decoded (unchanged).
    ReadResult Read(const std::string &file, const uint64_t *known = nullptr) const;
    // Read() of each of `files`, on several threads, in their order.
    std::vector<ReadResult> ReadAll(const std::vector<std::string> &files) const;
    // Takes a result of Read() into the library, on the thread that saves:
    // the texture (its name made valid, with a warning) is returned for the
    // caller to own; an unreadable file is warned about, kept as it is and
    // null is returned. Each listed file is adopted once. A texture whose
    // name was made valid is added to *changed (when given), so that a save
    // writes it under that name.
    Texture *Adopt(const std::string &file, ReadResult result, ChangedTextures *changed = nullptr);
    // True for a listed file not adopted yet.
    bool IsUnread(const std::string &file) const;

    // A library file in the folder that this library knows of.
    struct KnownFile {
        enum State { kListed, kRead, kUnreadable, kRemoved };
        State state = kListed;
        Texture *owner = nullptr;  // while kRead
        uint64_t contentHash = 0;
    };
    // Null for a file the library does not know of.
    const KnownFile *Known(const std::string &file) const;
    // Every file the library knows of, in no order.
    std::vector<std::string> KnownFiles() const;

    // What another program changed in the folder, taken in by the owning
    // thread (the document's refresh), never while a save is out:
    // `texture`, adopted from a file before, takes the texture another
    // program saved into `file` (that file or another: a rename or a move to
    // another group), its name made valid and its group the file's; the
    // object stays the same, and result->texture holds what it held.
    void Reload(Texture *texture, const std::string &file, ReadResult *result);
    // `file` is no texture's of this library any more, and no removal of
    // it is planned: it is as if just listed, for Adopt().
    void Disown(const std::string &file);
    // `file` is gone from the folder: forgotten, and its texture (if any)
    // keeps no file, so that a save writes it anew.
    void Gone(const std::string &file);
    // Whether a group's folder is in the library folder now.
    void GroupOnDisk(const std::string &group, bool there);
    // The folder listed, or the one the last save wrote into.
    const LibraryFolder::Identity &Folder() const { return folder_; }
    // Counts the saves begun: what was read of the folder before a save
    // began is no guide to what this library knows after it.
    uint32_t SavesBegun() const { return saveNumber_; }
    // The texture adopted from `file` (or saved to it) while it is in the
    // library; null otherwise, and for an unreadable file.
    Texture *TextureOf(const std::string &file) const;

    // Rewrites the folder from `textures`: BeginSave, Write, EndSave. Returns
    // true when every texture was written; otherwise *errorText says what
    // failed (for the user: a long list is cut short, the diagnostics get all
    // of it).
    //
    // Only textures in *changed (null: none) and textures the library has no
    // file for are encoded and written: an unchanged texture that was read
    // from or written to a file is taken to be what that file holds. What is
    // written is read back in memory first: a texture that the next start
    // could not read (too large, for one) is reported and keeps its old file.
    //
    // Whoever changes a texture of the library -- any field of its pigment,
    // normal, finish or transforms, its color maps, its name -- adds it to
    // the set before the next save (the document does, for every step of its
    // edit session). Adding one that did not really change only costs its
    // encoding; a change left out is not saved.
    bool Save(const std::vector<Texture *> &textures, ChangedTextures *changed, std::string *errorText);

    // A save whose writes and flushes run on another thread:
    //   std::unique_ptr<SaveBatch> batch = library.BeginSave(textures, &changed);
    //   batch->Write();                          // any thread
    //   library.EndSave(std::move(batch), &changed, &error);
    // BeginSave and EndSave run on the thread that saves; Write reads no
    // texture and nothing of the library, so edits may go on meanwhile: a
    // texture added to the set again or forgotten before EndSave goes with
    // the next save. BeginSave takes out of *changed what it writes; EndSave
    // puts back a texture that could not be written. One batch at a time.
    std::unique_ptr<SaveBatch> BeginSave(const std::vector<Texture *> &textures, ChangedTextures *changed);
    bool EndSave(std::unique_ptr<SaveBatch> batch, ChangedTextures *changed, std::string *errorText);
    bool Saving() const { return saving_; }
    // What the last save kept of other programs' saves, for the user: a
    // texture whose file another program (a second window) saved since it
    // was read goes into a file of its own beside it, and a removal leaves
    // such a file. Nothing either saved is lost; the next start shows both.
    const std::vector<std::string> &Conflicts() const { return conflicts_; }

    // From now on every save also writes the whole library as one include
    // file into the folder (IncludeMirror), its header naming `release`.
    void KeepInclude(const std::string &release);

    // The groups: the library folder's sub-folders as listed, and after
    // that as the saves left them.
    const std::set<std::string> &GroupsOnDisk() const { return groupsOnDisk_; }
    // The groups the library has now, empty ones too: from the next save
    // on, each has its folder, and a folder of a group not among them is
    // removed once no file is left in it. Until this is called, saves only
    // make the folders their files go into (a texture's group is its
    // `group`). Names that are no group names are left out.
    void SetGroups(const std::vector<std::string> &groups);

    // Whether `texture` is in a file of the library: read from one, or saved.
    bool HasFile(const Texture *texture) const { return fileOf_.count(texture) != 0; }

    // Forgets which file `texture` came from, for a texture taken out of the
    // library: its file goes at the next save.
    void Forget(const Texture *texture);

    // The name a library file's texture is saved under, judged from the file
    // name alone ("Wood~2.kvn" is "Wood"): what to show before it is read.
    static std::string NameOfFile(const std::string &file);

    // Decodes a library file's bytes exactly as a load does. Empty when they
    // hold a texture (then in *texture, with the name stored in the file);
    // otherwise what is wrong, to follow "The library file X ...".
    static std::string Decode(const std::string &bytes, std::unique_ptr<Texture> *texture, std::string *storedName);

private:
    // Takes in what Read() found of `file`'s texture: its name made valid
    // (with a warning, and marked in *changed when given), its group the
    // file's; the file is then `texture`'s.
    void TakeIn(const std::string &file, Texture *texture, const ReadResult &result, ChangedTextures *changed);
    // True when it changed the folder.
    bool CleanUpAfterOthers(const std::vector<std::string> &names);
    bool IsTaken(const std::string &file, const std::unordered_set<std::string> &claimed) const;
    void PlanGroupFolders(SaveBatch *batch) const;

    std::string directory_;
    bool opened_ = false;
    std::string listingError_;
    LibraryFolder::Identity folder_;  // the folder listed
    std::vector<std::string> listed_;
    std::set<std::string> groupsOnDisk_;
    std::set<std::string> wantedGroups_;
    bool groupsWanted_ = false;
    // Every library file known to be in the folder: listed, read or written.
    std::unordered_map<std::string, KnownFile> files_;
    // The file each texture was last read from or written to.
    std::unordered_map<const Texture *, std::string> fileOf_;
    // Files of textures taken out of the library, removed at the next save.
    std::vector<std::string> removed_;
    uint32_t saveNumber_ = 0;
    bool saving_ = false;  // between BeginSave and EndSave
    std::vector<std::string> conflicts_;
    std::unique_ptr<IncludeMirror> include_;  // while KeepInclude, between saves
    // Textures forgotten while a batch was out.
    std::unordered_set<const Texture *> forgottenDuringSave_;
};
