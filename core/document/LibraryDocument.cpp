#include "document/LibraryDocument.h"

#include <thread>

#include "library/LibraryReader.h"
#include "library/SaveBatch.h"
#include "model/LibraryInclude.h"
#include "model/Texture.h"

LibraryDocument::LibraryDocument(const std::string &directory, const std::string &includeRelease)
    : library_(directory), presence_(directory), refresh_(library_, textures_, session_, changed_),
      session_(&textures_)
{
    if (!includeRelease.empty())
        library_.KeepInclude(includeRelease);
    // Listing a large library folder takes as long as making the window:
    // both go on side by side.
    listing_ = std::thread([this] {
        library_.Open([this](size_t entries) {
            std::lock_guard<std::mutex> lock(listingMutex_);
            entriesListed_ = entries;
            listingProgress_.notify_all();
        });
        // At once, so that little of what others save after the listing
        // goes unseen.
        refresh_.Watch().WatchGroups(library_.GroupsOnDisk());
        std::lock_guard<std::mutex> lock(listingMutex_);
        listed_ = true;
        listingProgress_.notify_all();
    });
    // First of the observers: a change is marked before anyone can save.
    session_.AddObserver(this);
}

LibraryDocument::~LibraryDocument()
{
    reader_.reset();
    if (listing_.joinable())
        listing_.join();
    session_.RemoveObserver(this);
    // At 100,000 textures, freeing the textures (made on the reading
    // threads) and the library's indexes of their files (made here) one
    // after the other took a tenth of a second; their heaps are apart, so
    // they go side by side.
    std::thread textures([this] { textures_.DeleteAll(); });
    library_.Close();
    textures.join();
}

TextureLibrary &LibraryDocument::Library()
{
    if (listing_.joinable()) {
        listing_.join();
        // The folders listed are the groups, empty ones too.
        for (const std::string &group : library_.GroupsOnDisk())
            textures_.AddGroup(group);
        library_.SetGroups({textures_.Groups().begin(), textures_.Groups().end()});
    }
    return library_;
}

const std::set<std::string> &LibraryDocument::Groups()
{
    Library();
    return textures_.Groups();
}

std::string LibraryDocument::GroupNameProblem(const std::string &name, const std::string &renamed)
{
    if (name.empty())
        return "A group needs a name.";
    if (name != renamed && Groups().count(name))
        return "There is a group \"" + name + "\" already.";
    if (name.size() > LibraryFolder::kMaxGroupLength)
        return "A group name may be at most " + std::to_string(LibraryFolder::kMaxGroupLength) + " bytes long.";
    if (name[0] == '.' || name.find('/') != std::string::npos)
        return "A group is a folder of the library: its name may not begin with \".\" nor hold \"/\".";
    if (name.front() == ' ' || name.back() == ' ')
        return "A group name may not begin or end with a space.";
    if (!LibraryFolder::IsGroupName(name))
        return "\"" + name + "\" cannot name a group (a folder of the library).";
    return std::string();
}

bool LibraryDocument::Listed(bool wait)
{
    std::unique_lock<std::mutex> lock(listingMutex_);
    if (wait)
        listingProgress_.wait(lock, [this] { return listed_ || entriesListed_ >= readInBackgroundFrom; });
    return listed_;
}

Texture *LibraryDocument::Adopt(size_t index, TextureLibrary::ReadResult result)
{
    Texture *texture = library_.Adopt(library_.ListedFiles()[index], std::move(result), &changed_);
    textures_.Insert(texture, TextureList::PlaceOfListedFile(index));
    if (loadListener_)
        loadListener_(index, texture);
    return texture;
}

void LibraryDocument::StartReading()
{
    if (readingStarted_)
        return;
    readingStarted_ = true;
    const std::vector<std::string> &files = Library().ListedFiles();
    std::vector<size_t> unread;
    for (size_t i = 0; i < files.size(); ++i)
        if (library_.IsUnread(files[i]))
            unread.push_back(i);
    if (files.size() >= readInBackgroundFrom) {
        reader_ = std::make_unique<LibraryReader>(library_, std::move(unread));
        return;
    }
    // Read side by side, taken in the listing's order.
    std::vector<std::string> names;
    for (size_t i : unread)
        names.push_back(files[i]);
    std::vector<TextureLibrary::ReadResult> results = library_.ReadAll(names);
    for (size_t i = 0; i < unread.size(); ++i)
        Adopt(unread[i], std::move(results[i]));
    // What other programs saved meanwhile is taken in once all is read.
    if (library_.ListingError().empty())
        refresh_.Start();
}

void LibraryDocument::TakeRead(bool wait)
{
    StartReading();
    if (reader_ == nullptr)
        return;
    const std::vector<std::string> &files = library_.ListedFiles();
    for (LibraryReader::Result &result : reader_->Take(wait))
        // A file read on demand meanwhile keeps the texture it gave.
        if (library_.IsUnread(files[result.index]))
            Adopt(result.index, std::move(result.read));
    if (reader_->Done()) {
        reader_.reset();
        if (library_.ListingError().empty())
            refresh_.Start();
    }
}

void LibraryDocument::ReadAll() { TakeRead(true); }

Texture *LibraryDocument::TextureOfFile(size_t index)
{
    TextureLibrary &library = Library();
    const std::string &file = library.ListedFiles().at(index);
    if (!library.IsUnread(file))
        return library.TextureOf(file);
    return Adopt(index, library.Read(file));
}

Texture *LibraryDocument::AddTexture(const char *name)
{
    auto *texture = new Texture(name);
    textures_.Insert(texture, textures_.NewPlace());
    return texture;
}

void LibraryDocument::SessionChanged(const EditChange &change)
{
    // Saved by another program already.
    if (change.outside)
        return;
    if (change.what & Edit::kGroups) {
        Library().SetGroups({textures_.Groups().begin(), textures_.Groups().end()});
        // A group made or taken away alone is a folder for the next save.
        if (change.texture == nullptr && changeListener_)
            changeListener_();
    }
    if (change.texture == nullptr ||
        (change.what & (Edit::kContent | Edit::kName | Edit::kAdded | Edit::kRemoved | Edit::kGroups)) == 0)
        return;
    if (change.what & Edit::kRemoved) {
        changed_.erase(change.texture);
        Library().Forget(change.texture);  // its file goes at the next save
    } else {
        changed_.insert(change.texture);
    }
    if (changeListener_)
        changeListener_();
}

bool LibraryDocument::Save(std::string *errorText)
{
    const bool saved = Library().Save(textures_.Textures(), &changed_, errorText);
    Saved();
    return saved;
}

std::unique_ptr<SaveBatch> LibraryDocument::BeginSave() { return Library().BeginSave(textures_.Textures(), &changed_); }

bool LibraryDocument::EndSave(std::unique_ptr<SaveBatch> batch, std::string *errorText)
{
    const bool saved = Library().EndSave(std::move(batch), &changed_, errorText);
    Saved();
    return saved;
}

void LibraryDocument::Saved()
{
    if (!refresh_.Watching()) {
        refresh_.Watch().WatchFolder();
        refresh_.Watch().WatchGroups(library_.GroupsOnDisk());
    }
    refresh_.Poke();
}

bool LibraryDocument::ExportInclude(const char *path, const char *release)
{
    if (path == nullptr)
        return false;
    // Textures still to be read belong in it too.
    ReadAll();
    std::vector<LibraryInclude::Renamed> renamed;
    const bool written = LibraryInclude::Write(path, textures_.Textures(), release, &renamed);
    LibraryInclude::WarnRenamed(renamed);
    return written;
}
