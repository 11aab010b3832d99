#pragma once
// What other programs (a second window, `kelvane import`) save into the
// library folder while the document has it open, taken into the document.
// The folder is watched (LibraryWatch) from the start; once the library is
// read whole, each settled burst of changes is read on a thread of its own
// and taken in on the thread that edits, as changes that are no steps of
// the session and mark nothing changed:
//
// - a new file is a new texture; a texture whose file another program
//   saved is read again into the same object, so that it stays current, in
//   its row, with its editor; one whose file went leaves the library, or,
//   when it turns up in another file (renamed, moved to another group, or
//   retyped under another name), takes that file, its name and its group;
// - the session's steps about a texture read again or gone leave the
//   history: undoing them would no longer do what they say;
// - nothing is ever lost: a texture with changes here that are not saved
//   yet stays as it is, whatever the other program did to its file. When
//   the other saved it too, its version comes in beside this one, in its
//   file, and this one goes into a file of its own at the next save (as a
//   save finds it, TextureLibrary::Conflicts); when the other removed it,
//   it is saved again. A texture removed here and saved there since comes
//   back as theirs. The user is told of each (Report::kept).
//
// Nothing is taken in while a save is out: what a scan read before a save
// began is read again after it, since the library knows the save's files
// only from its end.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "library/LibraryWatch.h"
#include "library/TextureLibrary.h"

class EditSession;
class Texture;
class TextureList;

class LibraryRefresh {
public:
    // What one refresh took in.
    struct Report {
        size_t added = 0;
        size_t reloaded = 0;
        size_t removed = 0;
        // For the user: what was kept of a texture changed here and there.
        std::vector<std::string> kept;
        bool Empty() const { return added == 0 && reloaded == 0 && removed == 0 && kept.empty(); }
    };

    // Starts watching the library's folder.
    LibraryRefresh(TextureLibrary &library, TextureList &textures, EditSession &session,
                   TextureLibrary::ChangedTextures &changed);
    // Waits for a scan under way.
    ~LibraryRefresh();
    LibraryRefresh(const LibraryRefresh &) = delete;
    LibraryRefresh &operator=(const LibraryRefresh &) = delete;

    // Called on any thread when Take() has something to do.
    void SetListener(std::function<void()> listener);
    void Poke();
    bool Watching() const { return watch_.Watching(); }
    LibraryWatch &Watch() { return watch_; }

    // The library is read whole: from now on changes are taken in.
    void Start();
    // Takes in what the last scan found and starts a scan of the changes
    // that came since; nothing while a save is out.
    Report Take();

private:
    void StartScan(LibraryWatch::Changes changes);
    Report Apply(LibraryWatch::Found found);
    // A texture read from `file` comes in.
    struct Incoming {
        std::string file;
        TextureLibrary::ReadResult *read;
    };
    // Pairs the textures whose files went with the files that came: the
    // same texture but for its name is one renamed or moved elsewhere, and
    // the only one gone from a group where only one came is that one,
    // changed and renamed.
    void FindMoves(std::vector<std::pair<Texture *, std::string>> *gone, std::vector<Incoming> *added,
                   std::vector<std::pair<Texture *, Incoming>> *reloads);
    void TakeInGroups(const LibraryWatch::Found &found, const std::vector<Texture *> &incoming, bool *changed);

    TextureLibrary &library_;
    TextureList &textures_;
    EditSession &session_;
    TextureLibrary::ChangedTextures &changed_;
    std::mutex listenerMutex_;
    std::function<void()> listener_;
    bool started_ = false;
    std::thread scan_;
    std::atomic<bool> scanned_{false};
    LibraryWatch::Found found_;  // once scanned_
    uint32_t scanSaves_ = 0;     // saves begun when the scan started
    // Textures another program removed: kept to the end, as a step keeps a
    // texture it took out, for whoever still names them.
    std::vector<std::unique_ptr<Texture>> gone_;
    // Last: its thread calls Poke().
    LibraryWatch watch_;
};
