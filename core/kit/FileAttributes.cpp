/*
 * Keeps a file's named, typed values in memory and writes them back as one binary block: a header,
 * then name length, name, type, value size and value for each attribute. SetTo has to succeed
 * first; it loads and checks the whole file. ReadAttr and SetAttr then work on attributes_ alone,
 * and Commit writes them out, with stored_ as the copy to go back to when writing fails. WriteAttr
 * sets one value and commits at once.
 */
#include "kit/FileAttributes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

#include "kit/Directories.h"
#include "kit/FileIO.h"

namespace kit {

namespace {

constexpr uint8_t kMagic[4] = {'K', 'A', 'T', 'R'};
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderSize = 12;             // magic, version, count
constexpr size_t kSmallestAttribute = 4 + 1 + 4 + 4;  // name length, name, type, size

void AppendUInt32(std::vector<uint8_t> *bytes, uint32_t value)
{
    uint8_t encoded[4];
    StoreUInt32(encoded, value);
    bytes->insert(bytes->end(), encoded, encoded + 4);
}

}  // namespace

status_t FileAttributes::SetTo(const std::string &path, Mode mode)
{
    path_ = path;
    mode_ = mode;
    attributes_.clear();
    // Stays in force on each early return, so later reads and writes on an object that failed to
    // open return this error.
    status_ = kFileError;

    // O_NONBLOCK so that a FIFO in the file's place cannot hang us before the
    // regular-file check below.
    int flags = (mode == kReadWrite ? O_RDWR | O_CREAT : O_RDONLY) | O_CLOEXEC | O_NONBLOCK;
    int fd = open(path.c_str(), flags, 0666);
    if (fd < 0)
        return status_;
    struct stat info;
    std::string content;
    bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    bool complete = regular && ReadAll(fd, kMaxFileSize, &content);
    const std::vector<uint8_t> bytes(content.begin(), content.end());
    close(fd);
    if (!regular)
        return status_;
    // Kept for Store, which replaces the file and passes these permission bits along.
    fileMode_ = info.st_mode & 07777;
    // A damaged, oversized or unreadable file has no attributes; writing
    // replaces it.
    if (!complete || !Parse(bytes, &attributes_))
        attributes_.clear();
    stored_ = attributes_;
    status_ = kOk;
    return status_;
}

// On false the output may hold the attributes read so far; SetTo clears it.
bool FileAttributes::Parse(const std::vector<uint8_t> &bytes, std::vector<Attribute> *attributes)
{
    attributes->clear();
    if (bytes.empty())
        return true;  // created but never written
    if (bytes.size() < kHeaderSize || memcmp(bytes.data(), kMagic, sizeof kMagic) != 0
        || LoadUInt32(bytes.data() + 4) != kVersion)
        return false;
    uint32_t count = LoadUInt32(bytes.data() + 8);
    size_t at = kHeaderSize;
    // Refuses an impossible count before reserve asks memory for it: a 38-byte file has 26 bytes
    // after the header, room for 2 attributes of 13 bytes, so a count of 3 fails.
    if (count > (bytes.size() - at) / kSmallestAttribute)
        return false;
    attributes->reserve(count);
    std::unordered_set<std::string> names;
    // Every length is checked against what is left before it is used.
    auto left = [&] { return bytes.size() - at; };
    for (uint32_t i = 0; i < count; ++i) {
        if (left() < 4)
            return false;
        uint32_t nameLength = LoadUInt32(bytes.data() + at);
        at += 4;
        // The 8 covers the type and value size that follow the name, so both loads below stay
        // inside the bytes.
        if (nameLength == 0 || nameLength > kMaxNameLength || left() < nameLength + 8)
            return false;
        Attribute attribute;
        attribute.name.assign(reinterpret_cast<const char *>(bytes.data() + at), nameLength);
        at += nameLength;
        // Lookups take C strings, so a name with a zero byte inside could never be found.
        if (attribute.name.find('\0') != std::string::npos)
            return false;
        attribute.type = LoadUInt32(bytes.data() + at);
        uint32_t size = LoadUInt32(bytes.data() + at + 4);
        at += 8;
        if (size > kMaxValueSize || left() < size)
            return false;
        attribute.value.assign(bytes.data() + at, bytes.data() + at + size);
        at += size;
        if (!names.insert(attribute.name).second)
            return false;  // we never write a name twice
        attributes->push_back(std::move(attribute));
    }
    return at == bytes.size();
}

// The order must match what Parse reads. One attribute named "ab" with a 3-byte value gives 12 + 4
// + 2 + 8 + 3 = 29 bytes.
std::vector<uint8_t> FileAttributes::Serialize() const
{
    std::vector<uint8_t> bytes(kMagic, kMagic + sizeof kMagic);
    AppendUInt32(&bytes, kVersion);
    AppendUInt32(&bytes, uint32_t(attributes_.size()));
    for (const Attribute &attribute : attributes_) {
        AppendUInt32(&bytes, uint32_t(attribute.name.size()));
        bytes.insert(bytes.end(), attribute.name.begin(), attribute.name.end());
        AppendUInt32(&bytes, attribute.type);
        AppendUInt32(&bytes, uint32_t(attribute.value.size()));
        bytes.insert(bytes.end(), attribute.value.begin(), attribute.value.end());
    }
    return bytes;
}

// Writes a temporary file beside the real one, flushes it to disk and renames
// it over the real one, so readers see the old file or the new, never half.
status_t FileAttributes::Store() const
{
    std::vector<uint8_t> bytes = Serialize();
    // Checked before writing, because SetTo would treat a larger file as having no attributes.
    if (bytes.size() > kMaxFileSize)
        return kNoMemory;
    if (!ReplaceFile(path_, std::string(bytes.begin(), bytes.end()), int(fileMode_)))
        return kFileError;
    return kOk;
}

size_t FileAttributes::IndexOf(const char *name) const
{
    size_t index = 0;
    while (index < attributes_.size() && attributes_[index].name != name)
        ++index;
    return index;
}

ssize_t FileAttributes::ReadAttr(const char *name, uint32_t type, void *buffer, size_t size) const
{
    if (status_ != kOk)
        return status_;
    if (!name || (!buffer && size > 0))
        return kBadValue;
    size_t index = IndexOf(name);
    if (index == attributes_.size())
        return kNameNotFound;
    const Attribute &attribute = attributes_[index];
    if (attribute.type != type)
        return kBadType;
    // A short buffer gets the front of the value: with room for 4 of 10 bytes, 4 are copied and 4
    // is returned, which does not tell the caller that the value was cut.
    size_t count = std::min(size, attribute.value.size());
    if (count > 0)
        memcpy(buffer, attribute.value.data(), count);
    return ssize_t(count);
}

// Changes memory only, so several calls can share one Commit.
ssize_t FileAttributes::SetAttr(const char *name, uint32_t type, const void *data, size_t size)
{
    if (status_ != kOk)
        return status_;
    if (mode_ != kReadWrite || !name || !*name || strlen(name) > kMaxNameLength
        || (!data && size > 0) || size > kMaxValueSize)
        return kBadValue;
    const uint8_t *bytes = static_cast<const uint8_t *>(data);
    size_t index = IndexOf(name);
    // A new entry lands at the old size, which is the index already found, so the lines below
    // serve both cases.
    if (index == attributes_.size())
        attributes_.push_back(Attribute{name, type, {}});
    attributes_[index].type = type;
    attributes_[index].value.assign(bytes, bytes + size);
    return ssize_t(size);
}

status_t FileAttributes::Commit()
{
    if (status_ != kOk)
        return status_;
    if (status_t stored = Store(); stored != kOk) {
        // Drops every SetAttr since the last good write, not just the newest.
        attributes_ = stored_;
        return stored;
    }
    stored_ = attributes_;
    return kOk;
}

ssize_t FileAttributes::WriteAttr(const char *name, uint32_t type, const void *data, size_t size)
{
    // Errors come back negative and byte counts do not, so the sign tells them apart.
    const ssize_t set = SetAttr(name, type, data, size);
    if (set < 0)
        return set;
    const status_t stored = Commit();
    return stored == kOk ? set : stored;
}

}  // namespace kit
