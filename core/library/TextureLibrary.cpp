#include "library/TextureLibrary.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>

#include "kit/Diagnostics.h"
#include "kit/Message.h"
#include "library/IncludeMirror.h"
#include "library/SaveBatch.h"
#include "library/SaveJournal.h"
#include "library/SaveLock.h"
#include "model/Texture.h"

namespace {

// How many failed textures a save's message names; the diagnostics get all.
const size_t kFailuresShown = 8;

// The file names a texture called `base` is saved under: "base.kvn", or
// "base~N.kvn" when several textures share the name.
bool FitsName(const std::string &file, const std::string &base)
{
    if (file == base + ".kvn")
        return true;
    const std::string head = base + "~";
    if (file.size() <= head.size() + 4 || file.compare(0, head.size(), head) != 0 ||
        file.compare(file.size() - 4, 4, ".kvn") != 0)
        return false;
    for (size_t i = head.size(); i < file.size() - 4; ++i)
        if (file[i] < '0' || file[i] > '9')
            return false;
    return true;
}

// Names read from files are shown in diagnostics; keep terminal control codes
// out of them.
std::string Printable(const std::string &text)
{
    std::string out;
    for (unsigned char c : text)
        out += (c >= 32 && c < 127) ? char(c) : '?';
    return out;
}

// A texture's file name without the ending: its name made valid, inside its
// group's folder when it has a group.
std::string FileBase(const Texture &texture)
{
    const std::string base = Texture::ValidName(texture.name);
    return LibraryFolder::IsGroupName(texture.group) ? texture.group + "/" + base : base;
}

}  // namespace

TextureLibrary::TextureLibrary(const std::string &directory) : directory_(directory)
{
    while (directory_.size() > 1 && directory_.back() == '/')
        directory_.pop_back();
}

TextureLibrary::~TextureLibrary() = default;

void TextureLibrary::Close()
{
    std::thread listing([this] {
        files_ = {};
        listed_ = {};
    });
    fileOf_ = {};
    include_.reset();
    listing.join();
}

void TextureLibrary::KeepInclude(const std::string &release) { include_ = std::make_unique<IncludeMirror>(release); }

std::string TextureLibrary::NameOfFile(const std::string &file)
{
    const std::string leaf = LibraryFolder::LeafOfFile(file);
    std::string base = LibraryFolder::IsLibraryFileName(leaf) ? leaf.substr(0, leaf.size() - 4) : leaf;
    const size_t tilde = base.rfind('~');
    if (tilde != std::string::npos && tilde + 1 < base.size() &&
        base.find_first_not_of("0123456789", tilde + 1) == std::string::npos)
        base.resize(tilde);
    return Texture::ValidName(base);
}

std::string TextureLibrary::Decode(const std::string &bytes, std::unique_ptr<Texture> *texture,
                                   std::string *storedName)
{
    if (bytes.size() > kit::Message::kMaxFlattenedSize)
        return "is larger than the 16 MiB a library file may hold";
    kit::Message message;
    if (message.Unflatten(bytes) != kit::kOk)
        return "is damaged";
    auto decoded = std::make_unique<Texture>("");
    if (const int32_t status = decoded->Unflatten(&message); status != 0)
        return status == kit::kBadValue
                   ? "holds parts nested deeper than " + std::to_string(PartNesting::kMaxNesting) + " levels"
                   : "holds no texture";
    message.FindString("name", storedName);
    *texture = std::move(decoded);
    return std::string();
}

bool TextureLibrary::CleanUpAfterOthers(const std::vector<std::string> &names)
{
    // Another process's save may be under way: then it holds the lock, and
    // its staging folders and journal are its own. Leftovers wait for a
    // start when no save runs.
    bool journal = false, staging = false;
    for (const std::string &name : names) {
        journal = journal || name == SaveJournal::kFileName;
        staging = staging || SaveJournal::IsStagingName(name);
    }
    if (!journal && !staging)
        return false;
    SaveLock lock(directory_, SaveLock::kTry);
    if (!lock.Held())
        return false;
    if (journal)
        SaveJournal::Recover(directory_, folder_);
    for (const std::string &name : names)
        if (SaveJournal::IsStagingName(name) && !SaveLock::IsAlive(SaveJournal::StagingOwner(name)))
            LibraryFolder::RemoveStaging(directory_ + "/" + name);
    return true;
}

void TextureLibrary::Open(const std::function<void(size_t entries)> &progress)
{
    if (opened_)
        return;
    opened_ = true;
    folder_ = LibraryFolder::IdentityOf(directory_);
    std::vector<std::string> names;
    int error = 0;
    bool listed = LibraryFolder::List(directory_, &names, &error, progress);
    // What a clean-up did is seen in a second listing.
    if (listed && CleanUpAfterOthers(names)) {
        names.clear();
        listed = LibraryFolder::List(directory_, &names, &error, progress);
    }
    if (!listed) {
        if (error == ENOENT)
            return;
        listingError_ = "The library folder \"" + Printable(directory_) + "\" could not be read (" +
                        strerror(error) + ")";
        LogWarning("%s; no texture is shown, and nothing is saved there until the program starts with a folder "
                  "it can read.",
                  listingError_.c_str());
        return;
    }
    // Listed in the order the names are shown in: a large library's tree is
    // then built in order, with nothing to sort.
    std::vector<std::string> grouped;
    LibraryFolder::ListGroups(directory_, names, &groupsOnDisk_, &grouped);
    names.insert(names.end(), grouped.begin(), grouped.end());
    std::vector<std::pair<std::string, std::string>> shown;
    shown.reserve(names.size());
    for (std::string &name : names) {
        if (!LibraryFolder::IsLibraryFileName(name))
            continue;
        std::string key = NameOfFile(name);
        for (char &c : key)
            c = char(tolower((unsigned char)c));
        shown.emplace_back(std::move(key), std::move(name));
    }
    std::sort(shown.begin(), shown.end());
    files_.reserve(shown.size());
    listed_.reserve(shown.size());
    for (auto &[key, file] : shown) {
        files_[file];
        listed_.push_back(std::move(file));
    }
}

TextureLibrary::ReadResult TextureLibrary::Read(const std::string &file, const uint64_t *known) const
{
    ReadResult result;
    std::string bytes;
    int error = 0;
    const std::string shown = Printable(file);
    switch (LibraryFolder::ReadRegularFile(directory_ + "/" + file, kit::Message::kMaxFlattenedSize, &bytes, &error)) {
    case LibraryFolder::Read::kRead:
        break;
    case LibraryFolder::Read::kNotRegular:
        result.warning = "The library entry \"" + shown + "\" is not a regular file; it is skipped and left alone.";
        return result;
    case LibraryFolder::Read::kTooLarge:
        result.warning = "The library file \"" + shown +
                         "\" is larger than the 16 MiB a library file may hold; it is left as it is.";
        return result;
    case LibraryFolder::Read::kFailed:
        result.missing = error == ENOENT || error == ENOTDIR;
        result.warning = "Could not read the library file \"" + shown + "\" (" + strerror(error) +
                         "); it is left as it is.";
        return result;
    }
    const uint64_t hash = LibraryFolder::ContentHash(bytes);
    if (known != nullptr && *known == hash) {
        result.contentHash = hash;
        result.unchanged = true;
        return result;
    }
    const std::string wrong = Decode(bytes, &result.texture, &result.storedName);
    if (!wrong.empty()) {
        result.warning = "The library file \"" + shown + "\" " + wrong + "; it is left as it is.";
        return result;
    }
    result.contentHash = hash;
    return result;
}

std::vector<TextureLibrary::ReadResult> TextureLibrary::ReadAll(const std::vector<std::string> &files) const
{
    std::vector<ReadResult> results(files.size());
    LibraryFolder::ForEachInParallel(files.size(), [&](size_t i, size_t) { results[i] = Read(files[i]); });
    return results;
}

Texture *TextureLibrary::Adopt(const std::string &file, ReadResult result, ChangedTextures *changed)
{
    if (!result.texture) {
        LogWarning("%s", result.warning.c_str());
        files_[file].state = KnownFile::kUnreadable;
        return nullptr;
    }
    LogTrace("TextureLibrary::Adopt() : %s unflattened", file.c_str());
    Texture *texture = result.texture.release();
    TakeIn(file, texture, result, changed);
    return texture;
}

void TextureLibrary::TakeIn(const std::string &file, Texture *texture, const ReadResult &result,
                            ChangedTextures *changed)
{
    const std::string valid = Texture::ValidName(result.storedName);
    if (valid != result.storedName) {
        LogWarning("The texture name \"%s\" in \"%s\" is not a valid name; it is now \"%s\".",
                  Printable(result.storedName).c_str(), Printable(file).c_str(), valid.c_str());
        // Saved under that name at the next save.
        if (changed != nullptr)
            changed->insert(texture);
    }
    if (valid != texture->name)
        texture->SetName(valid.c_str());
    texture->group = LibraryFolder::GroupOfFile(file);
    KnownFile &known = files_[file];
    known.state = KnownFile::kRead;
    known.owner = texture;
    known.contentHash = result.contentHash;
    fileOf_[texture] = file;
}

void TextureLibrary::Reload(Texture *texture, const std::string &file, ReadResult *result)
{
    auto previous = fileOf_.find(texture);
    if (previous != fileOf_.end() && previous->second != file)
        files_.erase(previous->second);
    // The very object stays, so that whatever shows it (the current
    // texture, its row) keeps its place.
    std::swap(*texture, *result->texture);
    TakeIn(file, texture, *result, nullptr);
}

void TextureLibrary::Disown(const std::string &file)
{
    auto found = files_.find(file);
    if (found == files_.end())
        return;
    if (found->second.owner != nullptr)
        fileOf_.erase(found->second.owner);
    found->second = KnownFile();
    removed_.erase(std::remove(removed_.begin(), removed_.end(), file), removed_.end());
}

void TextureLibrary::Gone(const std::string &file)
{
    Disown(file);
    files_.erase(file);
}

void TextureLibrary::GroupOnDisk(const std::string &group, bool there)
{
    if (there)
        groupsOnDisk_.insert(group);
    else
        groupsOnDisk_.erase(group);
}

const TextureLibrary::KnownFile *TextureLibrary::Known(const std::string &file) const
{
    auto found = files_.find(file);
    return found == files_.end() ? nullptr : &found->second;
}

std::vector<std::string> TextureLibrary::KnownFiles() const
{
    std::vector<std::string> files;
    files.reserve(files_.size());
    for (const auto &entry : files_)
        files.push_back(entry.first);
    return files;
}

bool TextureLibrary::IsUnread(const std::string &file) const
{
    auto found = files_.find(file);
    return found != files_.end() && found->second.state == KnownFile::kListed;
}

Texture *TextureLibrary::TextureOf(const std::string &file) const
{
    auto found = files_.find(file);
    return found != files_.end() && found->second.state == KnownFile::kRead ? found->second.owner : nullptr;
}

void TextureLibrary::Load(std::vector<Texture *> *textures, ChangedTextures *changed)
{
    Open();
    std::vector<std::string> files;
    for (const std::string &file : listed_)
        if (files_[file].state == KnownFile::kListed)
            files.push_back(file);
    // Reading and decoding are independent per file and dominate the start-up
    // of a large library; the results are then taken in directory order.
    std::vector<ReadResult> results = ReadAll(files);
    for (size_t i = 0; i < files.size(); ++i)
        if (Texture *texture = Adopt(files[i], std::move(results[i]), changed))
            textures->push_back(texture);
}

void TextureLibrary::Forget(const Texture *texture)
{
    if (saving_)
        forgottenDuringSave_.insert(texture);
    auto found = fileOf_.find(texture);
    if (found == fileOf_.end())
        return;
    KnownFile &known = files_[found->second];
    known.state = KnownFile::kRemoved;
    known.owner = nullptr;
    removed_.push_back(found->second);
    fileOf_.erase(found);
}

bool TextureLibrary::IsTaken(const std::string &file, const std::unordered_set<std::string> &claimed) const
{
    if (claimed.count(file))
        return true;
    // A removed texture's file may be replaced; every other known file keeps
    // its texture, read or not, readable or not. A file the library does not
    // know of came after the folder was listed: it is not replaced either.
    auto known = files_.find(file);
    if (known != files_.end())
        return known->second.state != KnownFile::kRemoved;
    return LibraryFolder::Exists(directory_ + "/" + file);
}

bool TextureLibrary::Save(const std::vector<Texture *> &textures, ChangedTextures *changed, std::string *errorText)
{
    std::unique_ptr<SaveBatch> batch = BeginSave(textures, changed);
    batch->Write();
    return EndSave(std::move(batch), changed, errorText);
}

std::unique_ptr<SaveBatch> TextureLibrary::BeginSave(const std::vector<Texture *> &textures, ChangedTextures *changed)
{
    Open();
    saving_ = true;
    std::unique_ptr<SaveBatch> batch(new SaveBatch);
    batch->directory_ = directory_;
    batch->folder_ = folder_;
    batch->saveNumber_ = ++saveNumber_;
    if (!listingError_.empty()) {
        batch->error_ = listingError_ + ": nothing is saved into it, so that no texture there is replaced.";
        return batch;
    }
    // Names are chosen against the folder that was listed.
    batch->error_ = batch->FolderProblem();
    if (!batch->error_.empty())
        return batch;

    // 1. What to write: textures without a file, and marked ones. Textures
    //    that left the library without being forgotten are forgotten now.
    std::vector<Texture *> work;
    size_t filed = 0;
    for (Texture *texture : textures) {
        if (!fileOf_.count(texture)) {
            work.push_back(texture);
            continue;
        }
        ++filed;
        if (changed != nullptr && changed->count(texture))
            work.push_back(texture);
    }
    if (filed < fileOf_.size()) {
        const std::unordered_set<const Texture *> present(textures.begin(), textures.end());
        std::vector<const Texture *> gone;
        for (const auto &entry : fileOf_)
            if (!present.count(entry.first))
                gone.push_back(entry.first);
        for (const Texture *texture : gone)
            Forget(texture);
    }
    std::vector<SaveBatch::Entry> &entries = batch->entries_;
    entries.resize(work.size());

    // 2. Pick each file name. A texture keeps the file it came from while
    //    that file still fits its name; no texture takes a file another
    //    texture came from, nor the file of an unread or unreadable entry.
    std::unordered_set<std::string> claimed;
    for (size_t i = 0; i < work.size(); ++i) {
        SaveBatch::Entry &entry = entries[i];
        entry.texture = work[i];
        entry.name = work[i]->name;
        auto previous = fileOf_.find(entry.texture);
        if (previous == fileOf_.end())
            continue;
        entry.previous = previous->second;
        if (FitsName(entry.previous, FileBase(*work[i]))) {
            entry.finalName = entry.previous;
            claimed.insert(entry.finalName);
        }
    }
    for (size_t i = 0; i < work.size(); ++i) {
        SaveBatch::Entry &entry = entries[i];
        if (!entry.finalName.empty())
            continue;
        const std::string base = FileBase(*work[i]);
        std::string candidate = base + ".kvn";
        for (int n = 2; IsTaken(candidate, claimed); ++n)
            candidate = base + "~" + std::to_string(n) + ".kvn";
        entry.finalName = candidate;
        claimed.insert(candidate);
    }

    // 3. Encode: the only step that reads the textures. From here on an edit
    //    marks its texture for the next save.
    //    Each texture is only read, so they are encoded side by side.
    LibraryFolder::ForEachInParallel(work.size(), [&](size_t i, size_t) {
        SaveBatch::Entry &entry = entries[i];
        entry.bytes = work[i]->Flatten().Flatten();
        entry.hash = LibraryFolder::ContentHash(entry.bytes);
        entry.size = entry.bytes.size();
    });
    for (size_t i = 0; i < work.size(); ++i) {
        SaveBatch::Entry &entry = entries[i];
        auto known = files_.find(entry.finalName);
        entry.unchanged = entry.previous == entry.finalName && known != files_.end() &&
                          known->second.contentHash == entry.hash &&
                          LibraryFolder::Exists(directory_ + "/" + entry.finalName);
        if (entry.unchanged)
            std::string().swap(entry.bytes);
        auto previous = files_.find(entry.previous);
        if (previous != files_.end() && previous->second.state == KnownFile::kRead) {
            entry.expected = previous->second.contentHash;
            entry.checkExpected = true;
        }
        // A removed texture's file that a new name takes over; any other
        // new name was free.
        if (auto there = files_.find(entry.finalName);
            entry.finalName != entry.previous && there != files_.end() && there->second.state == KnownFile::kRemoved) {
            entry.replacesRemoved = true;
            entry.expectedThere = there->second.contentHash;
        }
        if (changed != nullptr)
            changed->erase(work[i]);
    }
    for (const std::string &file : removed_)
        if (!claimed.count(file))
            batch->removals_.push_back({file, files_[file].contentHash});
    removed_.clear();
    PlanGroupFolders(batch.get());
    // A save that writes and removes nothing leaves the include as it is
    // (Quit's, most often), so it is not handed the list of every file.
    if (include_ && (!entries.empty() || !batch->removals_.empty() ||
                     !LibraryFolder::Exists(directory_ + "/" + IncludeMirror::kFileName))) {
        std::unordered_set<std::string> mine;
        for (const SaveBatch::Entry &entry : entries) {
            mine.insert(entry.previous);
            mine.insert(entry.finalName);
        }
        batch->otherFiles_.reserve(files_.size());
        for (const auto &[file, known] : files_)
            if ((known.state == KnownFile::kListed || known.state == KnownFile::kRead) && !mine.count(file))
                batch->otherFiles_.push_back(&file);
        batch->include_ = std::move(include_);
    }
    return batch;
}

void TextureLibrary::SetGroups(const std::vector<std::string> &groups)
{
    wantedGroups_.clear();
    for (const std::string &group : groups)
        if (LibraryFolder::IsGroupName(group))
            wantedGroups_.insert(group);
    groupsWanted_ = true;
}

void TextureLibrary::PlanGroupFolders(SaveBatch *batch) const
{
    // Every folder a file goes into is made; with the groups set, so is
    // every group's (an empty group is an empty folder), and the folders of
    // groups no longer wanted go when the save leaves them empty (a folder
    // that still holds anything stays).
    std::set<std::string> make;
    for (const SaveBatch::Entry &entry : batch->entries_)
        if (const std::string group = LibraryFolder::GroupOfFile(entry.finalName); !group.empty())
            make.insert(group);
    if (groupsWanted_) {
        make.insert(wantedGroups_.begin(), wantedGroups_.end());
        for (const std::string &group : groupsOnDisk_)
            if (!wantedGroups_.count(group) && !make.count(group))
                batch->removeGroups_.push_back(group);
    }
    for (const std::string &group : make)
        if (!groupsOnDisk_.count(group))
            batch->makeGroups_.push_back(group);
}

bool TextureLibrary::EndSave(std::unique_ptr<SaveBatch> batch, ChangedTextures *changed, std::string *errorText)
{
    saving_ = false;
    for (const std::string &group : batch->madeGroups_)
        groupsOnDisk_.insert(group);
    for (const std::string &group : batch->removedGroups_)
        groupsOnDisk_.erase(group);
    if (batch->include_)
        include_ = std::move(batch->include_);
    std::unordered_set<const Texture *> forgotten;
    forgotten.swap(forgottenDuringSave_);
    for (const SaveBatch::Removal &removal : batch->removals_) {
        if (batch->removalsDone_)
            files_.erase(removal.file);
        else
            removed_.push_back(removal.file);
    }
    // Files another process saved since they were read are its own now.
    std::vector<std::string> conflicts;
    for (const std::string &file : batch->keptRemovals_) {
        files_[file] = KnownFile();
        conflicts.push_back("\"" + Printable(file) + "\" was saved by another program since it was read; it is kept.");
    }
    if (batch->written_.known)
        folder_ = batch->written_;

    std::vector<std::string> failures;
    for (SaveBatch::Entry &entry : batch->entries_) {
        LogTrace("TextureLibrary::Save() : %s : flattened size = %ld", entry.name.c_str(), long(entry.size));
        const bool gone = forgotten.count(entry.texture) != 0;
        if (entry.failed) {
            failures.push_back(Printable(entry.name) + " (" + entry.error + ")");
            if (!gone && changed != nullptr)
                changed->insert(entry.texture);
            continue;
        }
        if (!entry.taken.empty()) {
            files_[entry.taken] = KnownFile();
            conflicts.push_back("Another program saved a texture into \"" + Printable(entry.taken) + "\" too: it stays there, and " +
                                Printable(entry.name) + " is in \"" + Printable(entry.finalName) + "\".");
        }
        if (!entry.theirs.empty()) {
            files_[entry.theirs] = KnownFile();
            if (!entry.unchanged)
                conflicts.push_back(Printable(entry.name) + " was saved by another program too: its version stays in \"" +
                                    Printable(entry.theirs) + "\", this one is in \"" + Printable(entry.finalName) +
                                    "\".");
        }
        if (!entry.unchanged) {
            KnownFile &known = files_[entry.finalName];
            known.state = KnownFile::kRead;
            known.owner = const_cast<Texture *>(entry.texture);
            known.contentHash = entry.hash;
            if (!entry.previous.empty() && entry.previous != entry.finalName && entry.theirs.empty())
                files_.erase(entry.previous);
        }
        if (!gone) {
            fileOf_[entry.texture] = entry.finalName;
            continue;
        }
        // Taken out of the library while its file was written: the file
        // goes at the next save.
        KnownFile &known = files_[entry.finalName];
        known.state = KnownFile::kRemoved;
        known.owner = nullptr;
        removed_.push_back(entry.finalName);
    }

    for (const std::string &conflict : conflicts)
        LogWarning("%s", conflict.c_str());
    conflicts_ = std::move(conflicts);
    if (batch->error_.empty() && failures.empty())
        return true;
    // The whole save failed: every texture for the same reason.
    if (!batch->error_.empty())
        failures.clear();
    if (failures.size() > kFailuresShown) {
        std::string all;
        for (const std::string &failure : failures)
            all += "\n" + failure;
        LogWarning("These textures could not be saved:%s", all.c_str());
    }
    if (errorText) {
        *errorText = batch->error_;
        if (!failures.empty()) {
            *errorText = failures.size() == 1 ? "This texture could not be saved (its previous file is kept):"
                                              : std::to_string(failures.size()) +
                                                    " textures could not be saved (their previous files are kept):";
            for (size_t i = 0; i < failures.size() && i < kFailuresShown; ++i)
                *errorText += "\n" + failures[i];
            if (failures.size() > kFailuresShown)
                *errorText += "\nand " + std::to_string(failures.size() - kFailuresShown) + " more.";
        }
    }
    return false;
}
