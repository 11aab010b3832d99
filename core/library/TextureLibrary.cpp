#include "library/TextureLibrary.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>

#include "kit/Directories.h"
#include "kit/FileIO.h"
#include "kit/KrDebug.h"
#include "kit/Message.h"
#include "model/Texture.h"

namespace {

// A save in progress writes its files into staging folders inside the library
// folder, one per writing thread. No such name holds ".kvn", so a save that
// was cut short never leaves something that loads as a texture.
const char kTemporaryPrefix[] = ".kelvane-save-";
const char kTemporarySuffix[] = ".tmp";
// What a save is about to rename and remove, durable before it starts.
const char kJournalName[] = ".kelvane-save-journal";
const char kJournalHeader[] = "kelvane save journal 1";
const size_t kMaxJournalSize = size_t(512) << 20;
const size_t kFilesPerFlush = 256;
const size_t kFilesFlushedOneByOne = 16;

bool IsLibraryFileName(const std::string &name) { return name.find(".kvn") != std::string::npos; }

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

bool IsTemporaryName(const std::string &name)
{
    const size_t prefix = sizeof(kTemporaryPrefix) - 1;
    const size_t suffix = sizeof(kTemporarySuffix) - 1;
    return name.size() > prefix + suffix && name.compare(0, prefix, kTemporaryPrefix) == 0 &&
           name.compare(name.size() - suffix, suffix, kTemporarySuffix) == 0;
}

uint64_t Hash(const std::string &bytes) { return std::hash<std::string_view>()(bytes); }

// Names read from files are shown in diagnostics; keep terminal control codes
// out of them.
std::string Printable(const std::string &text)
{
    std::string out;
    for (unsigned char c : text)
        out += (c >= 32 && c < 127) ? char(c) : '?';
    return out;
}

// False with *error set when the folder cannot be listed.
bool ListDirectory(const std::string &directory, std::vector<std::string> *names, int *error,
                   const std::function<void(size_t)> &progress)
{
    DIR *dir = opendir(directory.c_str());
    if (dir == nullptr) {
        *error = errno;
        return false;
    }
    errno = 0;
    while (dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        names->push_back(std::move(name));
        // Often enough for a caller waiting for a few hundred names.
        if (progress && names->size() % 128 == 0)
            progress(names->size());
    }
    *error = errno;
    closedir(dir);
    return *error == 0;
}

enum class FileRead { kRead, kNotRegular, kTooLarge, kFailed };

// Reads a regular file whole. Anything else (a FIFO, a device, a folder) is
// not opened at all, so it can neither block nor be disturbed by the read;
// what is opened is checked again, for an entry replaced in between.
FileRead ReadRegularFile(const std::string &path, size_t limit, std::string *bytes, int *error)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        *error = errno;
        return FileRead::kFailed;
    }
    if (!S_ISREG(st.st_mode))
        return FileRead::kNotRegular;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return FileRead::kFailed;
    }
    FileRead outcome = FileRead::kRead;
    if (fstat(fd, &st) != 0) {
        *error = errno;
        outcome = FileRead::kFailed;
    } else if (!S_ISREG(st.st_mode)) {
        outcome = FileRead::kNotRegular;
    } else if (size_t(st.st_size) > limit) {
        outcome = FileRead::kTooLarge;
    } else if (!kit::ReadAll(fd, limit, bytes)) {
        *error = errno != 0 ? errno : EFBIG;
        outcome = FileRead::kFailed;
    }
    close(fd);
    return outcome;
}

// Decodes a library file's bytes exactly as a load does. Empty when they
// hold a texture (then in *texture, with the name stored in the file);
// otherwise what is wrong, to follow "The library file X ...".
std::string Decode(const std::string &bytes, std::unique_ptr<Texture> *texture, std::string *storedName)
{
    if (bytes.size() > kit::Message::kMaxFlattenedSize)
        return "is larger than the 16 MiB a library file may hold";
    kit::Message message;
    if (message.Unflatten(bytes) != kit::kOk)
        return "is damaged";
    auto decoded = std::make_unique<Texture>("");
    if (decoded->Unflatten(&message) != 0)
        return "holds no texture";
    message.FindString("name", storedName);
    *texture = std::move(decoded);
    return std::string();
}

bool MakeDirectory(const std::string &path, std::string *error)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        *error = "\"" + path + "\" is not a folder";
        return false;
    }
    // The default folder, ~/.local/share/kelvane/textures, may be the first
    // of its parents too.
    kit::CreateDirectory(kit::ParentDirectory(path));
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        *error = "could not create the folder \"" + path + "\": " + strerror(errno);
        return false;
    }
    return true;
}

bool Exists(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// Removes a leftover staging folder of an interrupted save (or a temporary
// file of the same name). Only its plain entries go; a symbolic link is
// removed itself, never followed.
void RemoveTemporary(const std::string &path)
{
    if (unlink(path.c_str()) == 0 || errno != EISDIR)
        return;
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    if (DIR *dir = fdopendir(fd)) {
        std::vector<std::string> names;
        while (dirent *entry = readdir(dir))
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
                names.push_back(entry->d_name);
        for (const std::string &name : names)
            unlinkat(dirfd(dir), name.c_str(), 0);
        closedir(dir);
    } else {
        close(fd);
    }
    rmdir(path.c_str());
}

// False with errno set when the file's content may not be on disk.
bool FlushFile(const std::string &path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = fsync(fd) == 0;
    const int error = errno;
    close(fd);
    errno = error;
    return flushed;
}

void SyncDirectory(const std::string &directory)
{
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

size_t WorkerCount() { return std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), 8); }

// Runs work(i, worker) for i = 0 .. count - 1 on up to WorkerCount() threads;
// `worker` tells which thread runs it. File system calls on different files
// proceed side by side, which is most of the cost of loading or saving
// thousands of textures.
template <class Work>
void ForEachInParallel(size_t count, Work work)
{
    const size_t threads = WorkerCount();
    if (count < 64 || threads < 2) {
        for (size_t i = 0; i < count; ++i)
            work(i, size_t(0));
        return;
    }
    std::atomic<size_t> next{0};
    auto run = [&](size_t worker) {
        for (size_t i = next++; i < count; i = next++)
            work(i, worker);
    };
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t)
        pool.emplace_back(run, t);
    run(0);
    for (std::thread &thread : pool)
        thread.join();
}

// The journal is lines of tab-separated fields; names keep their bytes, with
// '%', tabs, line ends and other control codes as %XX.
std::string Escape(const std::string &name)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        if (c < 32 || c == '%' || c == 127) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

bool Unescape(const std::string &text, std::string *name)
{
    name->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            *name += text[i];
            continue;
        }
        if (i + 2 >= text.size() || !isxdigit((unsigned char)text[i + 1]) || !isxdigit((unsigned char)text[i + 2]))
            return false;
        const long value = strtol(text.substr(i + 1, 2).c_str(), nullptr, 16);
        *name += char(value);
        i += 2;
    }
    return true;
}

std::vector<std::string> SplitFields(const std::string &line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// A name the journal may act on: a library file directly in the folder, or a
// staged file ("<staging folder>/<number>") when `staged`.
bool IsJournalName(const std::string &name, bool staged)
{
    if (!staged)
        return !name.empty() && name.find('/') == std::string::npos && name[0] != '.' && IsLibraryFileName(name);
    const size_t slash = name.find('/');
    if (slash == std::string::npos || !IsTemporaryName(name.substr(0, slash)) || slash + 1 == name.size())
        return false;
    return name.find_first_not_of("0123456789", slash + 1) == std::string::npos;
}

// Writes the journal and makes it durable; false with *error set otherwise.
bool WriteJournal(const std::string &directory, const std::string &text, std::string *error)
{
    const std::string path = directory + "/" + kJournalName;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 || !kit::WriteAll(fd, text.data(), text.size()) || fsync(fd) != 0) {
        *error = std::string("could not write the save journal: ") + strerror(errno);
        if (fd >= 0) {
            close(fd);
            unlink(path.c_str());
        }
        return false;
    }
    if (close(fd) != 0) {
        *error = std::string("could not write the save journal: ") + strerror(errno);
        unlink(path.c_str());
        return false;
    }
    SyncDirectory(directory);
    return true;
}

}  // namespace

TextureLibrary::TextureLibrary(const std::string &directory) : directory_(directory)
{
    while (directory_.size() > 1 && directory_.back() == '/')
        directory_.pop_back();
}

std::string TextureLibrary::NameOfFile(const std::string &file)
{
    std::string base = file.substr(0, file.find(".kvn"));
    const size_t tilde = base.rfind('~');
    if (tilde != std::string::npos && tilde + 1 < base.size() &&
        base.find_first_not_of("0123456789", tilde + 1) == std::string::npos)
        base.resize(tilde);
    return Texture::ValidName(base);
}

void TextureLibrary::FinishInterruptedSave()
{
    // A journal that is not complete was cut short before the first rename:
    // the save is forgotten (its staged files go with the other leftovers).
    // A complete one is carried out again; each step is one that may already
    // have been done.
    const std::string journal = directory_ + "/" + kJournalName;
    std::string text;
    int error = 0;
    if (ReadRegularFile(journal, kMaxJournalSize, &text, &error) != FileRead::kRead)
        return;
    std::vector<std::vector<std::string>> steps;
    bool complete = false;
    size_t start = 0;
    for (size_t line = 0; start < text.size(); ++line) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos)
            break;
        const std::vector<std::string> fields = SplitFields(text.substr(start, end - start));
        start = end + 1;
        if (line == 0) {
            if (fields.size() != 1 || fields[0] != kJournalHeader)
                break;
            continue;
        }
        if (fields.size() == 1 && fields[0] == "end") {
            complete = start == text.size();
            break;
        }
        std::vector<std::string> names(fields.size() - 1);
        bool valid = (fields[0] == "rename" && fields.size() == 4) || (fields[0] == "remove" && fields.size() == 2);
        for (size_t i = 1; valid && i < fields.size(); ++i)
            valid = Unescape(fields[i], &names[i - 1]) &&
                    ((fields[0] == "rename" && i == 3 && names[i - 1].empty()) ||
                     IsJournalName(names[i - 1], fields[0] == "rename" && i == 1));
        if (!valid)
            break;
        names.insert(names.begin(), fields[0]);
        steps.push_back(std::move(names));
    }
    if (complete) {
        KrWarning("The last save of the library was interrupted; it is finished now.");
        for (const std::vector<std::string> &step : steps) {
            if (step[0] == "remove") {
                unlink((directory_ + "/" + step[1]).c_str());
                continue;
            }
            const std::string staged = directory_ + "/" + step[1];
            const std::string final = directory_ + "/" + step[2];
            // The staged file was on disk before the journal was: gone, it
            // was renamed already.
            if (Exists(staged) && rename(staged.c_str(), final.c_str()) != 0)
                continue;
            if (!step[3].empty() && step[3] != step[2] && Exists(final))
                unlink((directory_ + "/" + step[3]).c_str());
        }
        SyncDirectory(directory_);
    } else {
        KrWarning("The last save of the library was interrupted before it changed any file; the library is as "
                  "it was before it.");
    }
    unlink(journal.c_str());
    SyncDirectory(directory_);
}

void TextureLibrary::Open(const std::function<void(size_t entries)> &progress)
{
    if (opened_)
        return;
    opened_ = true;
    std::vector<std::string> names;
    int error = 0;
    bool listed = ListDirectory(directory_, &names, &error, progress);
    if (listed && std::find(names.begin(), names.end(), kJournalName) != names.end()) {
        FinishInterruptedSave();
        names.clear();
        listed = ListDirectory(directory_, &names, &error, progress);
    }
    if (!listed) {
        if (error == ENOENT)
            return;
        listingError_ = "The library folder \"" + Printable(directory_) + "\" could not be read (" +
                        strerror(error) + ")";
        KrWarning("%s; no texture is shown, and nothing is saved there until the program starts with a folder "
                  "it can read.",
                  listingError_.c_str());
        return;
    }
    // Listed in the order the names are shown in: a large library's tree is
    // then built in order, with nothing to sort.
    std::vector<std::pair<std::string, std::string>> shown;
    shown.reserve(names.size());
    for (std::string &name : names) {
        if (IsTemporaryName(name)) {
            RemoveTemporary(directory_ + "/" + name);
        } else if (IsLibraryFileName(name)) {
            std::string key = NameOfFile(name);
            for (char &c : key)
                c = char(tolower((unsigned char)c));
            shown.emplace_back(std::move(key), std::move(name));
        }
    }
    std::sort(shown.begin(), shown.end());
    files_.reserve(shown.size());
    listed_.reserve(shown.size());
    for (auto &[key, file] : shown) {
        files_[file];
        listed_.push_back(std::move(file));
    }
}

TextureLibrary::ReadResult TextureLibrary::Read(const std::string &file) const
{
    ReadResult result;
    std::string bytes;
    int error = 0;
    const std::string shown = Printable(file);
    switch (ReadRegularFile(directory_ + "/" + file, kit::Message::kMaxFlattenedSize, &bytes, &error)) {
    case FileRead::kRead:
        break;
    case FileRead::kNotRegular:
        result.warning = "The library entry \"" + shown + "\" is not a regular file; it is skipped and left alone.";
        return result;
    case FileRead::kTooLarge:
        result.warning = "The library file \"" + shown +
                         "\" is larger than the 16 MiB a library file may hold; it is left as it is.";
        return result;
    case FileRead::kFailed:
        result.warning = "Could not read the library file \"" + shown + "\" (" + strerror(error) +
                         "); it is left as it is.";
        return result;
    }
    const std::string wrong = Decode(bytes, &result.texture, &result.storedName);
    if (!wrong.empty()) {
        result.warning = "The library file \"" + shown + "\" " + wrong + "; it is left as it is.";
        return result;
    }
    result.contentHash = Hash(bytes);
    return result;
}

Texture *TextureLibrary::Adopt(const std::string &file, ReadResult result, ChangedTextures *changed)
{
    KnownFile &known = files_[file];
    if (!result.texture) {
        KrWarning("%s", result.warning.c_str());
        known.state = KnownFile::kUnreadable;
        return nullptr;
    }
    KrTrace("MainWindow::LoadTextures() : %s unflattened", file.c_str());
    Texture *texture = result.texture.release();
    const std::string valid = Texture::ValidName(result.storedName);
    if (valid != result.storedName) {
        KrWarning("The texture name \"%s\" in \"%s\" is not a valid name; it is now \"%s\".",
                  Printable(result.storedName).c_str(), Printable(file).c_str(), valid.c_str());
        // Saved under that name at the next save.
        if (changed != nullptr)
            changed->insert(texture);
    }
    if (valid != texture->name)
        texture->SetName(valid.c_str());
    known.state = KnownFile::kRead;
    known.owner = texture;
    known.contentHash = result.contentHash;
    fileOf_[texture] = file;
    return texture;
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

std::vector<TextureLibrary::ReadResult> TextureLibrary::ReadAll(const std::vector<std::string> &files) const
{
    // Reading and decoding are independent per file and dominate the start-up
    // of a large library; the results come in the order of `files`.
    std::vector<ReadResult> results(files.size());
    ForEachInParallel(files.size(), [&](size_t i, size_t) { results[i] = Read(files[i]); });
    return results;
}

void TextureLibrary::Load(std::vector<Texture *> *textures, ChangedTextures *changed)
{
    Open();
    std::vector<std::string> files;
    for (const std::string &file : listed_)
        if (files_[file].state == KnownFile::kListed)
            files.push_back(file);
    std::vector<ReadResult> results = ReadAll(files);
    for (size_t i = 0; i < files.size(); ++i)
        if (Texture *texture = Adopt(files[i], std::move(results[i]), changed))
            textures->push_back(texture);
}

void TextureLibrary::Forget(const Texture *texture)
{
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
    return Exists(directory_ + "/" + file);
}

bool TextureLibrary::Save(const std::vector<Texture *> &textures, ChangedTextures *changed, std::string *errorText)
{
    Open();
    if (!listingError_.empty()) {
        if (errorText)
            *errorText = listingError_ + ": nothing is saved into it, so that no texture there is replaced.";
        return false;
    }
    std::string error;
    if (!MakeDirectory(directory_, &error)) {
        if (errorText)
            *errorText = "The library could not be saved: " + error + ".";
        return false;
    }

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

    struct Pending {
        Texture *texture;
        std::string previous;  // the file it came from, if any
        std::string finalName;
        std::string bytes;
        size_t size = 0;
        uint64_t hash = 0;
        std::string temporary;  // empty when unchanged on disk or not written
        std::string error;
        bool unchanged = false;
        bool failed = false;
    };
    std::vector<Pending> pending(work.size());

    // 2. Pick each file name. A texture keeps the file it came from while
    //    that file still fits its name; no texture takes a file another
    //    texture came from, nor the file of an unread or unreadable entry.
    std::unordered_set<std::string> claimed;
    for (size_t i = 0; i < work.size(); ++i) {
        Pending &entry = pending[i];
        entry.texture = work[i];
        auto previous = fileOf_.find(entry.texture);
        if (previous == fileOf_.end())
            continue;
        entry.previous = previous->second;
        if (FitsName(entry.previous, Texture::ValidName(entry.texture->name))) {
            entry.finalName = entry.previous;
            claimed.insert(entry.finalName);
        }
    }
    for (Pending &entry : pending) {
        if (!entry.finalName.empty())
            continue;
        const std::string base = Texture::ValidName(entry.texture->name);
        std::string candidate = base + ".kvn";
        for (int n = 2; IsTaken(candidate, claimed); ++n)
            candidate = base + "~" + std::to_string(n) + ".kvn";
        entry.finalName = candidate;
        claimed.insert(candidate);
    }

    // 3. Flatten each texture, read it back as a load would, and write what
    //    changed under a temporary name. Flushes run in rounds beside the
    //    writing: each covers the files finished before it began.
    ++saveNumber_;
    std::vector<std::string> staging(WorkerCount());
    std::vector<int> stagingFd(staging.size(), -1);
    const long long nonce = (long long)(std::chrono::steady_clock::now().time_since_epoch().count() & 0xffffff);
    for (size_t worker = 0; worker < staging.size(); ++worker) {
        char name[96];
        snprintf(name, sizeof name, "%s%ld-%lld-%u-%zu%s", kTemporaryPrefix, long(getpid()), nonce, saveNumber_,
                 worker, kTemporarySuffix);
        staging[worker] = name;
    }
    auto writeOne = [&](size_t i, size_t worker) {
        Pending &entry = pending[i];
        entry.bytes = entry.texture->Flatten().Flatten();
        entry.size = entry.bytes.size();
        std::unique_ptr<Texture> check;
        std::string storedName;
        const std::string wrong = Decode(entry.bytes, &check, &storedName);
        if (!wrong.empty()) {
            entry.error = "its file of " + std::to_string(entry.size) + " bytes " + wrong;
            entry.failed = true;
            std::string().swap(entry.bytes);
            return;
        }
        entry.hash = Hash(entry.bytes);
        auto known = files_.find(entry.finalName);
        entry.unchanged = entry.previous == entry.finalName && known != files_.end() &&
                          known->second.contentHash == entry.hash && Exists(directory_ + "/" + entry.finalName);
        if (entry.unchanged) {
            std::string().swap(entry.bytes);
            return;
        }
        // Each writing thread creates files in a folder of its own: creating
        // entries in one folder is serialized by the system, so thousands of
        // new files would otherwise queue up behind each other.
        int &folder = stagingFd[worker];
        const std::string path = directory_ + "/" + staging[worker];
        if (folder < 0 && (mkdir(path.c_str(), 0700) != 0 ||
                           (folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) < 0)) {
            entry.error = strerror(errno);
            entry.failed = true;
            return;
        }
        const std::string name = std::to_string(i);
        int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        bool ok = fd >= 0 && kit::WriteAll(fd, entry.bytes.data(), entry.bytes.size());
        if (!ok)
            entry.error = strerror(errno);
        if (fd >= 0 && close(fd) != 0 && ok) {
            entry.error = strerror(errno);
            ok = false;
        }
        if (!ok) {
            unlinkat(folder, name.c_str(), 0);
            entry.failed = true;
        } else {
            entry.temporary = staging[worker] + "/" + name;
        }
        // Written bytes are not kept to the end of a large save.
        std::string().swap(entry.bytes);
    };

    // A few files (the usual save) are flushed one by one; many at once with
    // syncfs, which flushes everything else waiting on that file system too.
    // Both report write-back errors; without a folder that can be opened for
    // reading, sync() at least flushes.
    const int libraryFd = open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    auto flush = [&](const std::vector<size_t> &batch) {
        std::vector<size_t> written;
        for (size_t i : batch)
            if (!pending[i].temporary.empty())
                written.push_back(i);
        if (written.empty())
            return;
        if (written.size() < kFilesFlushedOneByOne) {
            for (size_t i : written)
                if (!FlushFile(directory_ + "/" + pending[i].temporary))
                    pending[i].error = strerror(errno);
        } else if (libraryFd < 0) {
            sync();
        } else if (syncfs(libraryFd) != 0) {
            const std::string failure = strerror(errno);
            for (size_t i : written)
                pending[i].error = failure;
        }
    };
    if (pending.size() < 64) {
        std::vector<size_t> all;
        for (size_t i = 0; i < pending.size(); ++i) {
            writeOne(i, 0);
            all.push_back(i);
        }
        flush(all);
    } else {
        // The writers hand over finished files; this thread waits for a round
        // of them (every flush costs a journal commit) or for the end.
        std::mutex mutex;
        std::condition_variable ready;
        std::vector<size_t> finished;
        bool writing = true;
        std::thread writer([&] {
            ForEachInParallel(pending.size(), [&](size_t i, size_t worker) {
                writeOne(i, worker);
                std::lock_guard<std::mutex> lock(mutex);
                finished.push_back(i);
                if (finished.size() >= kFilesPerFlush)
                    ready.notify_one();
            });
            std::lock_guard<std::mutex> lock(mutex);
            writing = false;
            ready.notify_one();
        });
        for (bool more = true; more;) {
            std::vector<size_t> batch;
            {
                std::unique_lock<std::mutex> lock(mutex);
                ready.wait(lock, [&] { return finished.size() >= kFilesPerFlush || !writing; });
                batch.swap(finished);
                more = writing;
            }
            flush(batch);
        }
        writer.join();
    }
    if (libraryFd >= 0)
        close(libraryFd);
    for (Pending &entry : pending)
        if (!entry.error.empty() && !entry.temporary.empty()) {
            unlink((directory_ + "/" + entry.temporary).c_str());
            entry.temporary.clear();
            entry.failed = true;
        }

    // 4. Rename into place and remove the files of removed and renamed
    //    textures. When that changes which files the folder holds, the
    //    journal says first what is to happen, so that an interruption is
    //    finished at the next start rather than leaving a texture twice or
    //    bringing a removed one back.
    std::vector<size_t> renames;
    size_t newFiles = 0;
    bool oldFilesGo = false;
    for (size_t i = 0; i < pending.size(); ++i) {
        if (pending[i].temporary.empty())
            continue;
        renames.push_back(i);
        if (!files_.count(pending[i].finalName))
            ++newFiles;
        if (!pending[i].previous.empty() && pending[i].previous != pending[i].finalName)
            oldFilesGo = true;
    }
    std::vector<std::string> removals;
    for (const std::string &file : removed_)
        if (!claimed.count(file))
            removals.push_back(file);
    const bool journaled = !removals.empty() || oldFilesGo || newFiles > 1;
    bool removalsDone = true;
    if (journaled) {
        std::string journal = std::string(kJournalHeader) + "\n";
        for (size_t i : renames) {
            const Pending &entry = pending[i];
            const std::string old = entry.previous != entry.finalName ? entry.previous : std::string();
            journal += "rename\t" + Escape(entry.temporary) + "\t" + Escape(entry.finalName) + "\t" + Escape(old) +
                       "\n";
        }
        for (const std::string &file : removals)
            journal += "remove\t" + Escape(file) + "\n";
        journal += "end\n";
        if (!WriteJournal(directory_, journal, &error)) {
            for (size_t i : renames) {
                unlink((directory_ + "/" + pending[i].temporary).c_str());
                pending[i].temporary.clear();
                pending[i].error = error;
                pending[i].failed = true;
            }
            renames.clear();
            removals.clear();
            removalsDone = false;
        }
    }
    // Each rename replaces a file atomically. A file that could not be put in
    // place leaves its texture with the old file.
    for (size_t i : renames) {
        Pending &entry = pending[i];
        const std::string from = directory_ + "/" + entry.temporary;
        if (rename(from.c_str(), (directory_ + "/" + entry.finalName).c_str()) != 0) {
            entry.error = strerror(errno);
            entry.failed = true;
            unlink(from.c_str());
        }
    }
    for (size_t worker = 0; worker < staging.size(); ++worker) {
        if (stagingFd[worker] >= 0) {
            close(stagingFd[worker]);
            rmdir((directory_ + "/" + staging[worker]).c_str());
        }
    }
    if (!renames.empty())
        SyncDirectory(directory_);

    std::vector<std::string> failures;
    for (Pending &entry : pending) {
        KrTrace("MainWindow::SaveTextures() : %s : flattened size = %ld", entry.texture->name,
                long(entry.size));
        if (entry.failed) {
            failures.push_back(std::string(entry.texture->name) + " (" + entry.error + ")");
            continue;
        }
        if (!entry.unchanged) {
            KnownFile &known = files_[entry.finalName];
            known.state = KnownFile::kRead;
            known.owner = entry.texture;
            known.contentHash = entry.hash;
            if (!entry.previous.empty() && entry.previous != entry.finalName) {
                removals.push_back(entry.previous);
                files_[entry.previous].state = KnownFile::kRemoved;
            }
        }
        fileOf_[entry.texture] = entry.finalName;
        if (changed != nullptr)
            changed->erase(entry.texture);
    }
    for (const std::string &file : removals) {
        unlink((directory_ + "/" + file).c_str());
        files_.erase(file);
    }
    if (removalsDone)
        removed_.clear();
    if (!removals.empty())
        SyncDirectory(directory_);
    if (journaled && unlink((directory_ + "/" + kJournalName).c_str()) == 0)
        SyncDirectory(directory_);

    if (failures.empty())
        return true;
    if (errorText) {
        *errorText = "These textures could not be saved (their previous files are kept):";
        for (const std::string &failure : failures)
            *errorText += "\n" + failure;
    }
    return false;
}
