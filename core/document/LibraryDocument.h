#pragma once
// The document: the library of textures in memory, the edit session that
// changes them, the set of textures changed since they were saved, and the
// library on disk they are read from and saved to. The program has one; the
// windows and editors are handed it (or its session).
//
// Opening lists the library folder on a thread of its own, started with the
// document. A small library is then read whole; a large one is read in the
// background (LibraryReader) and its results taken on the thread that
// edits, a batch at a time. Every texture read comes into the library at
// the place of its file in the listing, through the document, which tells
// its load listener; steps of the session keep places, not indexes, so
// what they took out goes back where it was, whatever was read meanwhile.
//
// While it is open, what other programs save into the folder is taken in
// too (LibraryRefresh): new textures, textures saved again, textures
// removed, as changes that are no steps.
//
// Plain C++: every call but the listing's runs on the thread that edits.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "document/LibraryRefresh.h"
#include "edit/EditObserver.h"
#include "edit/EditSession.h"
#include "edit/TextureList.h"
#include "library/LibraryPresence.h"
#include "library/TextureLibrary.h"

class LibraryReader;
class SaveBatch;
class Texture;

class LibraryDocument : private EditObserver {
public:
    // Starts listing `directory`, the library folder. With `includeRelease`,
    // every save also writes the library as one include file in the folder,
    // its header naming that release (TextureLibrary::KeepInclude).
    explicit LibraryDocument(const std::string &directory, const std::string &includeRelease = "");
    ~LibraryDocument() override;
    LibraryDocument(const LibraryDocument &) = delete;
    LibraryDocument &operator=(const LibraryDocument &) = delete;

    EditSession &Session() { return session_; }
    // The listing's textures read so far, in its order, then those made since.
    const std::vector<Texture *> &Textures() const { return textures_.Textures(); }

    // The library on disk, once the listing of its folder is over.
    TextureLibrary &Library();
    // Whether the listing is over. With `wait`, waits for it unless it has
    // met readInBackgroundFrom entries: a folder that large is left to list
    // while the window comes up.
    bool Listed(bool wait);
    // The library folder's files, once listed; nothing is read.
    const std::vector<std::string> &ListedFiles() { return Library().ListedFiles(); }
    // Listing and reading this many files takes long enough to keep the
    // window from answering; fewer take a few milliseconds.
    size_t readInBackgroundFrom = 512;
    bool ReadsInBackground() { return ListedFiles().size() >= readInBackgroundFrom; }

    // Told of every texture that comes in from a listed file (its index in
    // ListedFiles()); null for a file that cannot be read. Not a step.
    using LoadListener = std::function<void(size_t file, Texture *texture)>;
    void SetLoadListener(LoadListener listener) { loadListener_ = std::move(listener); }
    // Reads the listed files, once: a small library right away, a larger one
    // in the background (Reading(), TakeRead()).
    void StartReading();
    bool Reading() const { return reader_ != nullptr; }
    // Adds what the background has read since the last call; with `wait`,
    // all of the rest.
    void TakeRead(bool wait);
    // Every listed file read, before it returns.
    void ReadAll();
    // The texture of the listed file at `index`, read now when the
    // background has not got to it yet; null when it cannot be read.
    Texture *TextureOfFile(size_t index);
    // A new texture with default parts, added as if it had been read from
    // the library: no step of the session (the user's new textures are
    // steps). Callers check the name first.
    Texture *AddTexture(const char *name);

    // The library's groups, empty ones too (the library folder's
    // sub-folders), once listed. A step changes them (EditSession).
    const std::set<std::string> &Groups();
    // The textures of `group` ("" those of none) read so far, in the
    // library's order.
    std::vector<Texture *> TexturesIn(const std::string &group) const { return textures_.TexturesIn(group); }
    // Why `name` cannot be a group's name, for the user; empty when it can.
    // `renamed` is the group being renamed, which may keep its name.
    std::string GroupNameProblem(const std::string &name, const std::string &renamed = std::string());
    // Whether another program had the library folder open when this document
    // opened it (LibraryPresence).
    bool OpenElsewhereAtStart() const { return presence_.SharedAtStart(); }

    // Told on any thread when TakeOutsideChanges() has something to do:
    // the owner has the thread that edits call it.
    void SetOutsideListener(std::function<void()> listener) { refresh_.SetListener(std::move(listener)); }
    // Takes in what other programs saved into the library folder, once the
    // library is read whole and while no save is out (LibraryRefresh).
    LibraryRefresh::Report TakeOutsideChanges() { return refresh_.Take(); }
    // Whether what other programs save is seen while the library is open.
    bool WatchesFolder() const { return refresh_.Watching(); }

    // Textures changed since they were last read or saved.
    bool IsChanged(const Texture *texture) const { return changed_.count(texture) != 0; }
    // Told after every step that changed a texture or the library, so that
    // whoever saves can plan a save.
    void SetChangeListener(std::function<void()> listener) { changeListener_ = std::move(listener); }
    // Writes the changed textures and removes the files of removed ones.
    // False when something could not be saved; then *errorText says what
    // (for the user), and what was not saved stays changed.
    bool Save(std::string *errorText = nullptr);
    // The same in parts, for a save whose files are written on another
    // thread (TextureLibrary::BeginSave): edits may go on between the two,
    // and go with the next save.
    std::unique_ptr<SaveBatch> BeginSave();
    bool EndSave(std::unique_ptr<SaveBatch> batch, std::string *errorText);
    // The whole library, read first, as one POV-Ray include text. False when
    // the file cannot be written.
    bool ExportInclude(const char *path, const char *release);

private:
    void SessionChanged(const EditChange &change) override;
    // Puts a texture read from listed file `index` into the library and
    // tells the listener.
    Texture *Adopt(size_t index, TextureLibrary::ReadResult result);
    // After a save: the folder it may have made is watched, and changes
    // that waited for its end are taken.
    void Saved();

    TextureList textures_;
    TextureLibrary::ChangedTextures changed_;
    TextureLibrary library_;
    LibraryPresence presence_;
    LibraryRefresh refresh_;
    std::thread listing_;
    std::mutex listingMutex_;
    std::condition_variable listingProgress_;
    size_t entriesListed_ = 0;  // so far
    bool listed_ = false;
    bool readingStarted_ = false;
    std::unique_ptr<LibraryReader> reader_;
    LoadListener loadListener_;
    std::function<void()> changeListener_;
    // Last: its steps own the textures out of the library, and go first.
    EditSession session_;
};
