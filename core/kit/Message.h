#pragma once
// The typed message: a `what` code and named fields, each holding one or more
// values of one type, kept in insertion order. Messages carry commands between
// handlers and are the content of library files (Flatten/Unflatten; the byte
// format is described in docs/message-format.md).
//
// Plain C++: no Qt. Pointer fields are for use inside one run only and are
// never flattened.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/Rect.h"
#include "kit/Status.h"

namespace kit {

// Field type codes (four characters, as written in the flattened form).
enum TypeCode : uint32_t {
    kInt8Type = 0x42595445,     // 'BYTE'
    kInt32Type = 0x4C4F4E47,    // 'LONG'
    kFloatType = 0x464C4F54,    // 'FLOT'
    kBoolType = 0x424F4F4C,     // 'BOOL'
    kStringType = 0x43535452,   // 'CSTR'
    kMessageType = 0x4D534747,  // 'MSGG'
    kPointerType = 0x504E5452,  // 'PNTR'
    kRectType = 0x52454354,     // 'RECT'
    kRefType = 0x52524546,      // 'RREF'  file reference
    kAnyType = 0x414E5954,      // 'ANYT'  only as a query argument
};

// A reference to a file: the directory it lies in and its name. An entry ref
// with an empty name stands for the directory itself.
struct FileRef {
    std::string directory;
    std::string name;
    // directory + "/" + name, or the directory alone when name is empty.
    std::string Path() const;
    bool operator==(const FileRef &o) const { return directory == o.directory && name == o.name; }
};

class Message {
public:
    // Limits that Unflatten enforces on untrusted bytes.
    static constexpr size_t kMaxFlattenedSize = 16u << 20;  // 16 MiB
    static constexpr int kMaxDepth = 32;                    // nesting of messages

    uint32_t what = 0;

    Message();
    explicit Message(uint32_t what);
    Message(const Message &other);
    Message &operator=(const Message &other);
    Message(Message &&other) noexcept;
    Message &operator=(Message &&other) noexcept;
    ~Message();

    // Adding appends a value to the field of that name, creating the field
    // when it does not exist yet. A field has one type: adding a value of
    // another type to an existing name fails with kBadType.
    status_t AddInt8(const char *name, int8_t value);
    status_t AddInt32(const char *name, int32_t value);
    status_t AddFloat(const char *name, float value);
    status_t AddBool(const char *name, bool value);
    status_t AddString(const char *name, const char *value);
    status_t AddString(const char *name, const std::string &value);
    status_t AddMessage(const char *name, const Message &value);
    status_t AddMessage(const char *name, Message &&value);
    status_t AddPointer(const char *name, const void *value);
    status_t AddRect(const char *name, const Rect &value);
    status_t AddRef(const char *name, const FileRef &value);

    // Finding reads the index-th value (0 when not given). Returns kOk,
    // kNameNotFound, kBadType or kBadIndex; `out` is untouched on failure.
    status_t FindInt8(const char *name, int8_t *out) const { return FindInt8(name, 0, out); }
    status_t FindInt8(const char *name, int32_t index, int8_t *out) const;
    status_t FindInt32(const char *name, int32_t *out) const { return FindInt32(name, 0, out); }
    status_t FindInt32(const char *name, int32_t index, int32_t *out) const;
    status_t FindFloat(const char *name, float *out) const { return FindFloat(name, 0, out); }
    status_t FindFloat(const char *name, int32_t index, float *out) const;
    status_t FindBool(const char *name, bool *out) const { return FindBool(name, 0, out); }
    status_t FindBool(const char *name, int32_t index, bool *out) const;
    status_t FindString(const char *name, std::string *out) const { return FindString(name, 0, out); }
    status_t FindString(const char *name, int32_t index, std::string *out) const;
    status_t FindMessage(const char *name, Message *out) const { return FindMessage(name, 0, out); }
    status_t FindMessage(const char *name, int32_t index, Message *out) const;
    status_t FindPointer(const char *name, void **out) const { return FindPointer(name, 0, out); }
    status_t FindPointer(const char *name, int32_t index, void **out) const;
    status_t FindRect(const char *name, Rect *out) const { return FindRect(name, 0, out); }
    status_t FindRect(const char *name, int32_t index, Rect *out) const;
    status_t FindRef(const char *name, FileRef *out) const { return FindRef(name, 0, out); }
    status_t FindRef(const char *name, int32_t index, FileRef *out) const;

    // A nested message without copying it; null when absent or of another type.
    // Valid until this message is next changed.
    const Message *MessageAt(const char *name, int32_t index = 0) const;

    // Replacing overwrites the index-th value of an existing field of the same
    // type (kNameNotFound, kBadType, kBadIndex otherwise).
    status_t ReplaceInt8(const char *name, int32_t index, int8_t value);
    status_t ReplaceInt32(const char *name, int32_t index, int32_t value);
    status_t ReplaceFloat(const char *name, int32_t index, float value);
    status_t ReplaceBool(const char *name, int32_t index, bool value);
    status_t ReplaceString(const char *name, int32_t index, const std::string &value);
    status_t ReplaceMessage(const char *name, int32_t index, const Message &value);
    status_t ReplacePointer(const char *name, int32_t index, const void *value);
    status_t ReplaceRect(const char *name, int32_t index, const Rect &value);
    status_t ReplaceRef(const char *name, int32_t index, const FileRef &value);

    // Field queries. `type` kAnyType matches every type.
    bool HasField(const char *name, uint32_t type = kAnyType) const;
    // Number of values of the field, 0 when absent or of another type.
    int32_t CountValues(const char *name, uint32_t type = kAnyType) const;
    // Type of the named field in *type; kNameNotFound when absent.
    status_t GetFieldType(const char *name, uint32_t *type) const;
    int32_t CountFields() const;
    // Name and type of the index-th field in insertion order.
    status_t GetFieldInfo(int32_t index, std::string *name, uint32_t *type, int32_t *count) const;

    status_t RemoveField(const char *name);
    void MakeEmpty();
    bool IsEmpty() const;

    // The flattened byte form (docs/message-format.md). Pointer fields are
    // left out.
    std::string Flatten() const;
    size_t FlattenedSize() const;
    // Replaces this message with the one read from `data`. On any malformed,
    // truncated or oversized input returns an error status (kBadData, or
    // kNoMemory when `size` is over kMaxFlattenedSize) and leaves this
    // message empty with `what` 0; never reads past `size`. The outermost
    // message is at depth 0; messages nested deeper than kMaxDepth are refused.
    status_t Unflatten(const void *data, size_t size);
    status_t Unflatten(const std::string &bytes) { return Unflatten(bytes.data(), bytes.size()); }

    // A readable dump for diagnostics and test failures.
    std::string ToString() const;

    // Field content comparison (what, names, order, types, values; floats bit
    // for bit). Pointer values compare by address.
    bool operator==(const Message &other) const;
    bool operator!=(const Message &other) const { return !(*this == other); }

    struct Field;

private:
    // Reads one message body from data[*pos] up to data[end].
    status_t UnflattenAt(const uint8_t *data, size_t end, size_t *pos, int depth);
    void FlattenInto(std::string *out) const;
    Field *FindField(const char *name);
    const Field *FindField(const char *name) const;
    Field *FieldForAdd(const char *name, uint32_t type, status_t *status);

    // Held by value: a texture's archive has some hundred fields and one
    // allocation fewer per field shows when the library loads.
    std::vector<Field> fields_;
};

}  // namespace kit
