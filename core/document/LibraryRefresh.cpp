/*
 * Merges what other programs changed in the library folder into the open document. Take() runs on
 * the thread that edits: it joins a finished scan, applies it, and hands what the watch gathered
 * since to the next scan, so that one scan runs at a time. The scan thread fills found_, sets
 * scanned_ and pokes the listener, which leads to the next Take(). Apply() sorts the files found
 * into gone, added and reloaded, has FindMoves() turn matching pairs into reloads, and only then
 * changes the library, the groups and the session.
 */
#include "document/LibraryRefresh.h"

#include <cstring>
#include <functional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "edit/EditSession.h"
#include "edit/TextureList.h"
#include "kit/Diagnostics.h"
#include "kit/Message.h"
#include "library/LibraryFolder.h"
#include "model/Texture.h"

namespace {

// What tells a texture from another but for its name (and its group, which
// no archive holds).
uint64_t ContentWithoutName(const Texture &texture)
{
    // The name is removed from the flattened archive, not from the texture, so a texture and its
    // renamed copy give the same hash.
    kit::Message archive = texture.Flatten();
    archive.RemoveField("name");
    return LibraryFolder::ContentHash(archive.Flatten());
}

}  // namespace

LibraryRefresh::LibraryRefresh(TextureLibrary &library, TextureList &textures, EditSession &session,
                               TextureLibrary::ChangedTextures &changed)
    : library_(library), textures_(textures), session_(session), changed_(changed),
      watch_(library.Directory(), [this] { Poke(); })
{
}

LibraryRefresh::~LibraryRefresh()
{
    // The listener goes first: a scan under way ends with Poke(), which would otherwise call an
    // owner that is being destroyed. The scan is then joined, since destroying a joinable
    // std::thread ends the program.
    SetListener(nullptr);
    if (scan_.joinable())
        scan_.join();
}

void LibraryRefresh::SetListener(std::function<void()> listener)
{
    std::lock_guard<std::mutex> lock(listenerMutex_);
    listener_ = std::move(listener);
}

void LibraryRefresh::Poke()
{
    // The listener runs with the mutex held, so once SetListener() returns the old one is no
    // longer running. It must not call SetListener() or Poke() itself, nor wait for the thread
    // that edits: Take() there may be joining a scan thread that is waiting for this mutex.
    std::lock_guard<std::mutex> lock(listenerMutex_);
    if (listener_)
        listener_();
}

void LibraryRefresh::Start()
{
    if (started_)
        return;
    // Take() leaves the watch alone until this is set, so changes that came while the library was
    // being read are still there; the poke gets them taken.
    started_ = true;
    Poke();
}

LibraryRefresh::Report LibraryRefresh::Take()
{
    Report report;
    // Returns before the scan or the watch is touched: a finished scan and the changes gathered
    // stay where they are for a later call.
    if (!started_ || library_.Saving())
        return report;
    LibraryWatch::Changes next;
    if (scan_.joinable()) {
        // Does not block on a scan still reading; its own Poke() at the end brings the next call.
        if (!scanned_)
            return report;
        // found_ is complete once scanned_ is set, so the join waits for no more than the scan's
        // last Poke().
        scan_.join();
        LibraryWatch::Found found = std::move(found_);
        found_ = LibraryWatch::Found();
        // A scan started at a count of 3 is applied only if the count is still 3. If a save has
        // begun since, it is 4: the results are dropped and only the request is scanned again.
        if (library_.SavesBegun() == scanSaves_)
            report = Apply(std::move(found));
        else
            next = std::move(found.asked);  // read before the library knew that save's files
    }
    next.Merge(watch_.Take());
    // scan_ is not joinable here, being joined above or not started yet; assigning to a joinable
    // std::thread would end the program.
    if (!next.Empty())
        StartScan(std::move(next));
    return report;
}

void LibraryRefresh::StartScan(LibraryWatch::Changes changes)
{
    // Both are set before the thread exists: resetting scanned_ later could wipe out the flag of a
    // scan that ended quickly.
    scanSaves_ = library_.SavesBegun();
    scanned_ = false;
    const LibraryFolder::Identity folder = library_.Folder();
    // What the library knows of the files the scan reads, for it to tell
    // what is the same still without decoding it.
    std::unordered_map<std::string, uint64_t> known;
    auto know = [&](const std::string &file) {
        // A file in another state is left out, so the scan has no hash to hold it against.
        const TextureLibrary::KnownFile *entry = library_.Known(file);
        if (entry != nullptr && (entry->state == TextureLibrary::KnownFile::kRead ||
                                 entry->state == TextureLibrary::KnownFile::kRemoved))
            known.emplace(file, entry->contentHash);
    };
    for (const std::string &file : changes.files)
        know(file);
    // A request for a group or for everything does not name the known files it covers, so they are
    // looked up here. A file met twice keeps its first entry.
    if (changes.everything || !changes.groups.empty())
        for (const std::string &file : library_.KnownFiles())
            if (changes.everything || changes.groups.count(LibraryFolder::GroupOfFile(file)))
                know(file);
    // The folder, the request and the hashes are captured by value, as a snapshot the scan can use
    // while edits go on. The lambda is mutable so that the request can be moved on.
    scan_ = std::thread([this, folder, changes = std::move(changes), known = std::move(known)]() mutable {
        found_ = LibraryWatch::Scan(library_, folder, std::move(changes), known);
        scanned_ = true;
        Poke();
    });
}

// The Incoming entries point into found.reads, so found must stay in place and unresized until the
// last of them is adopted.
LibraryRefresh::Report LibraryRefresh::Apply(LibraryWatch::Found found)
{
    Report report;
    if (found.otherFolder)
        return report;
    using Known = TextureLibrary::KnownFile;

    // The files known that are not there now: those found missing, and
    // those of a group (or of the folder) read whole that it did not list.
    std::vector<std::string> missing;
    // reads runs parallel to files: the same index is the same file.
    for (size_t i = 0; i < found.files.size(); ++i)
        if (found.reads[i].missing)
            missing.push_back(found.files[i]);
    if (found.asked.everything || !found.asked.groups.empty()) {
        // With files a and b known in a group that was asked for and only a found, b is missing. A
        // file marked missing above is in found.files too, so it is not added twice.
        const std::unordered_set<std::string> listed(found.files.begin(), found.files.end());
        for (const std::string &file : library_.KnownFiles())
            if ((found.asked.everything || found.asked.groups.count(LibraryFolder::GroupOfFile(file))) &&
                !listed.count(file))
                missing.push_back(file);
    }
    std::vector<std::pair<Texture *, std::string>> gone;
    for (const std::string &file : missing) {
        const Known *known = library_.Known(file);
        if (known == nullptr)
            continue;
        Texture *owner = known->state == Known::kRead ? known->owner : nullptr;
        // No texture in the list stands for this file, as when it was not read yet or its texture
        // was removed here: only the library's record goes.
        if (owner == nullptr || !textures_.Contains(owner)) {
            library_.Gone(file);
        } else if (changed_.count(owner)) {
            library_.Gone(file);  // saved anew
            report.kept.push_back(std::string(owner->name) +
                                  " was deleted by another program, but it has changes here that were not saved "
                                  "yet: it is kept, and saved again.");
        } else {
            // Not removed yet: FindMoves() may still find this texture in another file.
            gone.emplace_back(owner, file);
        }
    }

    std::vector<Incoming> added;
    std::vector<std::pair<Texture *, Incoming>> reloads;
    for (size_t i = 0; i < found.files.size(); ++i) {
        const std::string &file = found.files[i];
        TextureLibrary::ReadResult *read = &found.reads[i];
        if (read->missing)
            continue;
        const Known *known = library_.Known(file);
        // Nothing was read from this file before, so there is no texture to compare or keep: it
        // comes in as new.
        if (known == nullptr || known->state == Known::kListed || known->state == Known::kUnreadable) {
            added.push_back({file, read});
            continue;
        }
        // A file being written is read again once it is closed.
        if (read->unchanged || read->texture == nullptr || read->contentHash == known->contentHash)
            continue;
        Texture *owner = known->state == Known::kRead ? known->owner : nullptr;
        // Without unsaved changes here, the texture can take the new content into the same object.
        if (owner != nullptr && textures_.Contains(owner) && !changed_.count(owner)) {
            reloads.push_back({owner, {file, read}});
            continue;
        }
        if (owner != nullptr && textures_.Contains(owner))
            report.kept.push_back(std::string(owner->name) +
                                  " was saved by another program while it had changes here that were not saved "
                                  "yet. Both are kept: this one as it is, saved into a file of its own, and the "
                                  "other program's beside it, under the same name.");
        else if (known->state == Known::kRemoved && read->texture != nullptr)
            report.kept.push_back(std::string(read->texture->name) +
                                  ", deleted here, was saved by another program since: its version is back in "
                                  "the library.");
        // The file is cut from its former owner before it is adopted below, so that the version
        // read from it becomes a texture of its own.
        library_.Disown(file);
        added.push_back({file, read});
    }
    FindMoves(&gone, &added, &reloads);

    // The library first, then the session and its observers.
    std::unordered_set<const Texture *> forget;
    for (const auto &[texture, file] : gone)
        forget.insert(texture);
    for (const auto &reload : reloads)
        forget.insert(reload.first);
    // Done after FindMoves(), so moved textures are covered as reloads, and before content changes
    // or textures leave, while the steps still match what they refer to.
    session_.ForgetStepsAbout(forget);
    for (const auto &[texture, file] : gone) {
        library_.Gone(file);
        session_.TakeFromOutside(texture);
        // gone_ takes ownership once the session has let the texture go, so pointers to it stay
        // valid as long as this object lives.
        gone_.emplace_back(texture);
        ++report.removed;
    }
    std::vector<std::pair<Texture *, uint32_t>> reloaded;
    std::vector<Texture *> incoming;
    for (auto &[texture, from] : reloads) {
        // Copied before Reload() overwrites them, to tell what changed: a texture renamed within
        // its group gives kContent and kName, but not kGroups.
        const std::string name = texture->name, group = texture->group;
        library_.Reload(texture, from.file, from.read);
        const uint32_t what = Edit::kContent | (name != texture->name ? uint32_t(Edit::kName) : 0u) |
                              (group != texture->group ? uint32_t(Edit::kGroups) : 0u);
        reloaded.emplace_back(texture, what);
        incoming.push_back(texture);
    }
    std::vector<Texture *> adopted;
    // A file that gives no texture is neither counted nor announced.
    for (Incoming &file : added)
        if (Texture *texture = library_.Adopt(file.file, std::move(*file.read)))
            adopted.push_back(texture);
    incoming.insert(incoming.end(), adopted.begin(), adopted.end());
    bool groupsChanged = false;
    // Runs after the removals, so a folder deleted along with its textures counts as empty and its
    // group can go, and before the session is told of the textures, so that their groups exist by
    // then.
    TakeInGroups(found, incoming, &groupsChanged);
    for (const auto &[texture, what] : reloaded) {
        session_.ChangedFromOutside(texture, what);
        ++report.reloaded;
    }
    for (Texture *texture : adopted) {
        session_.AddFromOutside(texture);
        ++report.added;
    }
    if (groupsChanged)
        session_.ChangedFromOutside(nullptr, Edit::kGroups);
    if (!report.Empty())
        LogTrace("LibraryRefresh : %zu added, %zu read again, %zu removed by another program", report.added,
                report.reloaded, report.removed);
    return report;
}

void LibraryRefresh::FindMoves(std::vector<std::pair<Texture *, std::string>> *gone, std::vector<Incoming> *added,
                               std::vector<std::pair<Texture *, Incoming>> *reloads)
{
    if (gone->empty() || added->empty())
        return;
    // A multimap, since several files may hold the same content; the values are indexes into
    // added.
    std::unordered_multimap<uint64_t, size_t> addedByContent;
    for (size_t i = 0; i < added->size(); ++i)
        if ((*added)[i].read->texture != nullptr)
            addedByContent.emplace(ContentWithoutName(*(*added)[i].read->texture), i);
    // Textures with unsaved changes were kept out of gone by Apply(), so the content in memory
    // stands for the file that went.
    std::vector<uint64_t> goneContent;
    for (const auto &entry : *gone)
        goneContent.push_back(ContentWithoutName(*entry.first));
    // Textures alike but for their names are told apart by what a move
    // keeps (the name) or else what a rename keeps (the group); a texture
    // that only one file can be is that file.
    std::vector<char> taken(added->size(), 0);
    std::vector<int> match(gone->size(), -1);
    const std::function<bool(const Texture &, const Texture &, const std::string &)> ways[] = {
        [](const Texture &before, const Texture &now, const std::string &) { return strcmp(before.name, now.name) == 0; },
        [](const Texture &before, const Texture &, const std::string &file) {
            return before.group == LibraryFolder::GroupOfFile(file);
        },
        [](const Texture &, const Texture &, const std::string &) { return true; },
    };
    // Each way is tried on all textures before a looser one. Say Oak and Elm, alike and both in
    // group A, are gone, and Oak in group B and Ash in group A came: the name pairs Oak with Oak,
    // then the group pairs Elm with Ash.
    for (const auto &way : ways) {
        for (size_t g = 0; g < gone->size(); ++g) {
            if (match[g] >= 0)
                continue;
            int only = -1;
            size_t fits = 0;
            for (auto [at, end] = addedByContent.equal_range(goneContent[g]); at != end; ++at) {
                const Incoming &file = (*added)[at->second];
                if (!taken[at->second] && way(*(*gone)[g].first, *file.read->texture, file.file)) {
                    only = int(at->second);
                    ++fits;
                }
            }
            // With two or more fits nothing is guessed; a later way may still settle it once other
            // files are taken.
            if (fits == 1) {
                match[g] = only;
                taken[size_t(only)] = 1;
            }
        }
    }
    // One texture gone and one come in the same group is one texture
    // changed and renamed at once (its text retyped in another window).
    std::vector<size_t> unmatched, untaken;
    for (size_t g = 0; g < gone->size(); ++g)
        if (match[g] < 0)
            unmatched.push_back(g);
    for (size_t i = 0; i < added->size(); ++i)
        if (!taken[i] && (*added)[i].read->texture != nullptr)
            untaken.push_back(i);
    // Content is not compared here, so one must be left on each side, counted over all groups;
    // otherwise the rest stay removed and added.
    if (unmatched.size() == 1 && untaken.size() == 1 &&
        (*gone)[unmatched[0]].first->group == LibraryFolder::GroupOfFile((*added)[untaken[0]].file)) {
        match[unmatched[0]] = int(untaken[0]);
        taken[untaken[0]] = 1;
    }
    std::vector<std::pair<Texture *, std::string>> stillGone;
    for (size_t g = 0; g < gone->size(); ++g) {
        if (match[g] < 0)
            stillGone.push_back((*gone)[g]);
        else
            reloads->push_back({(*gone)[g].first, (*added)[size_t(match[g])]});
    }
    std::vector<Incoming> stillAdded;
    for (size_t i = 0; i < added->size(); ++i)
        if (!taken[i])
            stillAdded.push_back((*added)[i]);
    gone->swap(stillGone);
    added->swap(stillAdded);
}

void LibraryRefresh::TakeInGroups(const LibraryWatch::Found &found, const std::vector<Texture *> &incoming,
                                  bool *changed)
{
    // A texture that came in has its group in the library, whatever else
    // the folders say.
    for (const Texture *texture : incoming)
        if (!texture->group.empty() && !textures_.HasGroup(texture->group)) {
            session_.PutGroup(texture->group);
            *changed = true;
        }
    // A copy, so that putting and dropping groups below does not disturb the loop.
    std::set<std::string> looked = found.asked.groups;
    if (found.asked.everything) {
        looked.insert(found.groups.begin(), found.groups.end());
        looked.insert(textures_.Groups().begin(), textures_.Groups().end());
    }
    for (const std::string &group : looked) {
        // Only a folder that came or went is news: a group made here and
        // not saved yet has none, and one deleted here keeps its folder
        // until the next save.
        const bool there = found.groups.count(group) != 0;
        // A group made here and not saved is false on both sides and skipped; a folder made by
        // another program is true against false and taken in.
        const bool was = library_.GroupsOnDisk().count(group) != 0;
        if (there == was)
            continue;
        // Recorded even when the document's groups stay as they are, so the same folder is not
        // news again at the next scan.
        library_.GroupOnDisk(group, there);
        if (there && !textures_.HasGroup(group)) {
            session_.PutGroup(group);
            *changed = true;
        } else if (!there && textures_.HasGroup(group) && textures_.TexturesIn(group).empty()) {
            // A group that holds textures of this window's stays: a save
            // makes its folder again.
            session_.DropGroup(group);
            *changed = true;
        }
    }
    if (*changed)
        library_.SetGroups({textures_.Groups().begin(), textures_.Groups().end()});
}
