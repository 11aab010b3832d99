#include "document/LibraryDocument.h"

#include "library/LibraryReader.h"
#include "library/SaveBatch.h"
#include "model/LibraryInclude.h"
#include "model/Texture.h"

LibraryDocument::LibraryDocument(const std::string &directory, const std::string &includeRelease)
    : library_(directory), session_(&textures_)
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
}

TextureLibrary &LibraryDocument::Library()
{
    if (listing_.joinable())
        listing_.join();
    return library_;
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
    if (reader_->Done())
        reader_.reset();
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
    if (change.texture == nullptr || (change.what & (Edit::kContent | Edit::kName | Edit::kAdded | Edit::kRemoved)) == 0)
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
    return Library().Save(textures_.Textures(), &changed_, errorText);
}

std::unique_ptr<SaveBatch> LibraryDocument::BeginSave() { return Library().BeginSave(textures_.Textures(), &changed_); }

bool LibraryDocument::EndSave(std::unique_ptr<SaveBatch> batch, std::string *errorText)
{
    return Library().EndSave(std::move(batch), &changed_, errorText);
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
