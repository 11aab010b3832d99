#pragma once
// Typed, named attributes of one file. Not every file system keeps extended
// attributes, so they are the file's content, in a small format of our own
// (docs/settings-format.md). Writing an attribute stores the whole file again
// atomically: a crash or a full disk leaves the previous file intact.
//
// The bytes come from disk and are not trusted: a file that is damaged in any
// way (bad magic, truncated, lengths past the end) reads as a file without
// attributes, and no length read from it is allocated beyond the file's size.

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

#include "kit/ByteOrder.h"  // numbers inside attribute values
#include "kit/Status.h"

namespace kit {

// Attribute type codes, four characters each.
enum AttributeType : uint32_t {
    kRectAttribute = 0x52454354,    // 'RECT'  four floats: left, top, right, bottom
    kStringAttribute = 0x43535452,  // 'CSTR'  characters and a terminating zero
    kUInt32Attribute = 0x554C4E47,  // 'ULNG'
    kFloatAttribute = 0x464C4F54,   // 'FLOT'
    kBoolAttribute = 0x424F4F4C,    // 'BOOL'  one byte, 0 or 1
};

class FileAttributes {
public:
    static constexpr size_t kMaxNameLength = 255;
    static constexpr size_t kMaxValueSize = 64u << 10;  // 64 KiB
    static constexpr size_t kMaxFileSize = 1u << 20;    // 1 MiB, larger files read as damaged

    enum Mode {
        kReadOnly,   // the file must exist
        kReadWrite,  // the file is created (empty) when missing
    };

    FileAttributes() = default;
    FileAttributes(const std::string &path, Mode mode) { SetTo(path, mode); }

    // Opens the attributes of the file at path. kFileError when the file
    // cannot be opened or created, or is not a regular file.
    status_t SetTo(const std::string &path, Mode mode);
    status_t InitCheck() const { return status_; }

    // Copies at most size bytes of the value into buffer and returns how many;
    // kNameNotFound when there is no such attribute, kBadType when it has
    // another type.
    ssize_t ReadAttr(const char *name, uint32_t type, void *buffer, size_t size) const;

    // Sets the attribute (replacing one of the same name, whatever its type),
    // keeps every other attribute and stores the file. Returns size, or a
    // negative status when nothing was changed on disk.
    ssize_t WriteAttr(const char *name, uint32_t type, const void *data, size_t size);

    // WriteAttr in two steps, for several attributes stored in one go:
    // SetAttr checks and sets in memory only (same results as WriteAttr);
    // Commit stores the file, or on failure puts every attribute back as
    // the file holds it.
    ssize_t SetAttr(const char *name, uint32_t type, const void *data, size_t size);
    status_t Commit();

private:
    struct Attribute {
        std::string name;
        uint32_t type = 0;
        std::vector<uint8_t> value;
    };

    size_t IndexOf(const char *name) const;  // attributes_.size() when missing
    static bool Parse(const std::vector<uint8_t> &bytes, std::vector<Attribute> *attributes);
    std::vector<uint8_t> Serialize() const;
    status_t Store() const;

    status_t status_ = kError;
    std::string path_;
    Mode mode_ = kReadOnly;
    mode_t fileMode_ = 0600;
    std::vector<Attribute> attributes_;
    std::vector<Attribute> stored_;  // what the file holds
};

}  // namespace kit
