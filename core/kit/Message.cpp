/*
 * Keeps named, typed lists of values in memory and turns them into a checksummed byte string and
 * back. The Add methods go through FieldForAdd and Append, the Find and Replace methods through
 * FindField, Check and the templates Read and Write, so the type is checked before a store is
 * touched. Flatten writes a header and lets FlattenInto recurse through nested messages; Unflatten
 * checks that header, then UnflattenAt recurses over the same layout with bounds narrowed at each
 * level. FlattenedSize, FlattenInto and UnflattenAt describe one format and must change together.
 * Names are unique within a message.
 */
#include "kit/Message.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <variant>

#include "kit/ByteOrder.h"
#include "kit/CLocaleScope.h"

namespace kit {

// Every value lives in one of four stores. Fixed-size values (numbers, bools,
// pointers, rectangles) are packed side by side in native form in a string,
// so a field with one number needs no heap block of its own.
struct Message::Field {
    std::string name;
    uint32_t type = 0;
    // The type code decides which alternative is active (see EmptyValues), and std::get throws if
    // the two ever disagree. Neither changes after construction except when a whole field is
    // assigned.
    std::variant<std::string, std::vector<std::string>, std::vector<Message>, std::vector<FileRef>> values;

    Field(const char *fieldName, size_t nameLength, uint32_t fieldType);
    int32_t Count() const;
    // Packed values compare as bytes, not as numbers: 0.0f and -0.0f differ, while a NaN equals
    // another with the same bits.
    bool operator==(const Field &o) const { return type == o.type && name == o.name && values == o.values; }
};

namespace {

static_assert(std::is_trivially_copyable_v<Rect>, "rectangles are stored as raw bytes");

constexpr uint8_t kMagic[4] = {'K', 'V', 'N', 'M'};
constexpr uint32_t kFormatVersion = 1;
constexpr size_t kHeaderSize = 16;  // magic, version, body size, body CRC-32
// The smallest field: name length, empty name, type, count, one empty string.
constexpr size_t kMinFieldBytes = 16;
// The smallest message body: what and field count.
constexpr size_t kMinBodyBytes = 8;
// Messages with more fields than this are checked for duplicate names by
// sorting: a hostile file with a million fields must not cost a million
// squared comparisons.
constexpr size_t kLinearDuplicateCheck = 64;
// The most values reserved ahead for a count read from the data. A count is
// held against the bytes left, but every nested message counts the same bytes
// again: reserving what each level claims would cost the nesting depth times
// a multiple of the file. Past this the vectors grow with the values really
// read, each of which takes bytes of its own.
constexpr size_t kMaxReservation = 256;

size_t Reservation(uint32_t count) { return std::min<size_t>(count, kMaxReservation); }

using Field = Message::Field;

// Size of one fixed-size value in memory, 0 for the types held in vectors.
size_t MemorySize(uint32_t type)
{
    // Count divides by this size, so a type kept in the packed string must have a nonzero entry
    // here. A new fixed-size type also needs its case in WireSize, FlattenInto, UnflattenAt and
    // Dump.
    switch (type) {
    case kInt8Type: return sizeof(int8_t);
    case kBoolType: return sizeof(bool);
    case kInt32Type: return sizeof(int32_t);
    case kFloatType: return sizeof(float);
    case kRectType: return sizeof(Rect);
    case kPointerType: return sizeof(const void *);
    }
    return 0;
}

// The empty store for a type, built in place.
decltype(Message::Field::values) EmptyValues(uint32_t type)
{
    using Values = decltype(Message::Field::values);
    // The indices follow the order of the variant's alternatives, and Count switches on the same
    // numbers. Reordering the alternatives means changing both.
    switch (type) {
    case kStringType: return Values(std::in_place_index<1>);
    case kMessageType: return Values(std::in_place_index<2>);
    case kRefType: return Values(std::in_place_index<3>);
    }
    return Values(std::in_place_index<0>);
}

// Size of one fixed-size value in the flattened form, 0 for the others.
size_t WireSize(uint32_t type)
{
    // Excludes the 4-byte size that precedes each value in the data. Pointers fall through to 0
    // because they are not flattened.
    switch (type) {
    case kInt8Type:
    case kBoolType: return 1;
    case kInt32Type:
    case kFloatType: return 4;
    case kRectType: return 16;
    }
    return 0;
}

// ---- CRC-32 (the zlib / IEEE 802.3 one), eight bytes per step.

// Plain arrays: the table walk is the hot loop of reading a library, also in
// unoptimised builds.
struct CrcTables {
    uint32_t t[8][256];
};

constexpr CrcTables MakeCrcTables()
{
    CrcTables tables{};
    auto &t = tables.t;
    // Row 0 holds the effect of one byte: eight shifts, each folding in the reflected polynomial
    // when the bit shifted out is 1.
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    // Row k is row 0 followed by k zero bytes. That lets the eight bytes of a step be looked up
    // independently and combined with XOR, each from the row that matches how many bytes come
    // after it.
    for (int k = 1; k < 8; ++k)
        for (int i = 0; i < 256; ++i)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return tables;
}

constexpr CrcTables kCrcTables = MakeCrcTables();

// Starts from all ones and inverts at the end, as this checksum requires. The nine characters
// "123456789" take one eight-byte step and one single-byte step and give 0xCBF43926.
uint32_t Crc32(const uint8_t *p, size_t n)
{
    const auto &t = kCrcTables.t;
    uint32_t c = 0xFFFFFFFFu;
    for (; n >= 8; p += 8, n -= 8) {
        // The running value is folded into the first four bytes. The low byte of lo has to be
        // p[0]: seven more bytes follow it in this step, hence t[7], while p[7] is the last and
        // uses t[0].
        const uint32_t lo = c ^ LoadUInt32(p);
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][p[4]] ^
            t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    // The 0 to 7 bytes left over go through row 0 one at a time.
    for (; n > 0; ++p, --n)
        c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return ~c;
}

// ---- Writing.

void PutU32(std::string *out, uint32_t v)
{
    char b[4];
    StoreUInt32(reinterpret_cast<uint8_t *>(b), v);
    out->append(b, 4);
}

void PutBytes(std::string *out, const std::string &s)
{
    PutU32(out, uint32_t(s.size()));
    out->append(s);
}

// Overwrites four bytes that an earlier PutU32 reserved. It takes an offset rather than a pointer
// because appending in between may have moved the string's buffer.
void PatchU32(std::string *out, size_t at, uint32_t v)
{
    StoreUInt32(reinterpret_cast<uint8_t *>(&(*out)[at]), v);
}

// ---- Reading. Each reader checks the bytes left before it reads.

bool GetU32(const uint8_t *data, size_t end, size_t *pos, uint32_t *v)
{
    // Needs *pos <= end, or the unsigned subtraction wraps. The readers keep this true by checking
    // before they advance, and the form avoids adding to a position near the top of the range.
    if (end - *pos < 4)
        return false;
    *v = LoadUInt32(data + *pos);
    *pos += 4;
    return true;
}

// A length-prefixed run of bytes that must lie within [*pos, end).
bool GetSpan(const uint8_t *data, size_t end, size_t *pos, std::string_view *span)
{
    uint32_t length;
    // The length is compared with what remains after its own four bytes: with end 20 and *pos 10,
    // the prefix moves *pos to 14, so at most 6 is accepted. After a failure *pos may already have
    // moved.
    if (!GetU32(data, end, pos, &length) || length > end - *pos)
        return false;
    *span = std::string_view(reinterpret_cast<const char *>(data + *pos), length);
    *pos += length;
    return true;
}

// ---- Typed access to one field's values.

template <typename T>
constexpr bool kInVector = std::is_same_v<T, std::string> || std::is_same_v<T, Message> || std::is_same_v<T, FileRef>;

// The order of the tests decides the status: a missing field is reported before a wrong type, and
// a wrong type before a bad index. Callers may use the matching store only after kOk.
status_t Check(const Field *f, uint32_t type, int32_t index)
{
    if (f == nullptr)
        return kNameNotFound;
    if (f->type != type)
        return kBadType;
    if (index < 0 || index >= f->Count())
        return kBadIndex;
    return kOk;
}

template <typename T>
void Append(Field *f, T value)
{
    // T must be the C++ type that belongs to the field's type code. For packed values its size
    // must equal MemorySize, or the offsets of later values would be wrong.
    if constexpr (kInVector<T>)
        std::get<std::vector<T>>(f->values).push_back(std::move(value));
    else
        std::get<std::string>(f->values).append(reinterpret_cast<const char *>(&value), sizeof value);
}

template <typename T>
status_t Read(const Field *f, uint32_t type, int32_t index, T *out)
{
    // A null out is reported even when the field does not exist. On any failure *out keeps its old
    // content.
    if (out == nullptr)
        return kBadValue;
    status_t status = Check(f, type, index);
    if (status != kOk)
        return status;
    // Packed values start at index times size, so the int32 at index 2 begins at byte 8. memcpy is
    // used because the string's buffer promises no alignment for T.
    if constexpr (kInVector<T>)
        *out = std::get<std::vector<T>>(f->values)[index];
    else
        std::memcpy(out, std::get<std::string>(f->values).data() + size_t(index) * sizeof(T), sizeof(T));
    return kOk;
}

template <typename T>
status_t Write(Field *f, uint32_t type, int32_t index, const T &value)
{
    // Replaces an existing value only; an index equal to the count is kBadIndex, not an append.
    status_t status = Check(f, type, index);
    if (status != kOk)
        return status;
    // For messages this assignment goes through the copying operator=, so value may be the
    // enclosing message or one nested in the slot being overwritten.
    if constexpr (kInVector<T>)
        std::get<std::vector<T>>(f->values)[index] = value;
    else
        std::memcpy(&std::get<std::string>(f->values)[size_t(index) * sizeof(T)], &value, sizeof(T));
    return kOk;
}

// ---- The readable dump.

void AppendFormatted(std::string *out, const char *format, ...) __attribute__((format(printf, 2, 3)));

void AppendFormatted(std::string *out, const char *format, ...)
{
    const CLocaleScope decimalPoint;
    // Output beyond 95 characters is cut. Names and string values of arbitrary length are
    // therefore appended directly by Dump and AppendEscaped, and only short pieces are formatted
    // here.
    char b[96];
    va_list args;
    va_start(args, format);
    std::vsnprintf(b, sizeof b, format, args);
    va_end(args);
    out->append(b);
}

void AppendEscaped(std::string *out, const std::string &s)
{
    out->push_back('"');
    // The unsigned type matters: a byte such as 0xE9 must print as \xe9, and a negative char would
    // be widened to a much longer number. A newline becomes \x0a, so each string stays on one
    // line.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out->push_back('\\');
            out->push_back(char(c));
        } else if (c >= 0x20 && c < 0x7F) {
            out->push_back(char(c));
        } else {
            AppendFormatted(out, "\\x%02x", c);
        }
    }
    out->push_back('"');
}

std::string TypeName(uint32_t type)
{
    std::string s(4, ' ');
    // Takes the highest byte first, with shifts of 24, 16, 8 and 0: 0x43535452 becomes "CSTR".
    for (int i = 0; i < 4; ++i)
        s[i] = char(type >> (24 - 8 * i));
    return s;
}

// Recurses into nested messages. The opening line is not indented because for a nested message it
// continues the line that already holds the field's name, index and type.
void Dump(const Message &m, int indent, std::string *out)
{
    AppendFormatted(out, "what 0x%08" PRIx32 " {\n", m.what);
    std::string name;
    uint32_t type;
    int32_t count;
    // Ends when GetFieldInfo returns kBadIndex for the first index past the last field.
    for (int32_t i = 0; m.GetFieldInfo(i, &name, &type, &count) == kOk; ++i) {
        const char *n = name.c_str();
        for (int32_t v = 0; v < count; ++v) {
            // Values are indented one level deeper than the closing brace: two spaces at indent 0,
            // four at indent 1.
            out->append(size_t(indent + 1) * 2, ' ');
            out->append(name);
            AppendFormatted(out, "[%" PRId32 "] %s ", v, TypeName(type).c_str());
            // The results of the Find calls are not checked, since the type and the count have
            // just come from the field itself.
            switch (type) {
            case kInt8Type: { int8_t x = 0; m.FindInt8(n, v, &x); AppendFormatted(out, "%d\n", x); break; }
            case kInt32Type: { int32_t x = 0; m.FindInt32(n, v, &x); AppendFormatted(out, "%" PRId32 "\n", x); break; }
            // Nine significant digits are enough to tell any two floats apart. Rectangles below
            // are printed with %g, which gives six.
            case kFloatType: { float x = 0; m.FindFloat(n, v, &x); AppendFormatted(out, "%.9g\n", x); break; }
            case kBoolType: { bool x = false; m.FindBool(n, v, &x); out->append(x ? "true\n" : "false\n"); break; }
            case kPointerType: { void *x = nullptr; m.FindPointer(n, v, &x); AppendFormatted(out, "%p\n", x); break; }
            case kRectType: {
                Rect r;
                m.FindRect(n, v, &r);
                AppendFormatted(out, "(%g, %g, %g, %g)\n", r.left, r.top, r.right, r.bottom);
                break;
            }
            case kStringType: {
                std::string s;
                m.FindString(n, v, &s);
                AppendEscaped(out, s);
                out->push_back('\n');
                break;
            }
            case kRefType: {
                FileRef ref;
                m.FindRef(n, v, &ref);
                AppendEscaped(out, ref.directory);
                out->push_back(' ');
                AppendEscaped(out, ref.name);
                out->push_back('\n');
                break;
            }
            case kMessageType:
                // MessageAt avoids copying the nested tree and cannot return null here, because v
                // is below the count and the type matches. The nested call ends its own line after
                // the brace.
                Dump(*m.MessageAt(n, v), indent + 1, out);
                break;
            }
        }
    }
    out->append(size_t(indent) * 2, ' ');
    out->append("}\n");
}

}  // namespace

// ---- FileRef

std::string FileRef::Path() const
{
    // An empty name yields the directory without a trailing slash; "/tmp" and "a.inc" give
    // "/tmp/a.inc".
    return name.empty() ? directory : directory + "/" + name;
}

// ---- Field

Message::Field::Field(const char *fieldName, size_t nameLength, uint32_t fieldType)
    : name(fieldName, nameLength), type(fieldType), values(EmptyValues(fieldType))
{
}

int32_t Message::Field::Count() const
{
    // For packed values the count is derived from the byte length: 12 bytes of int32 are 3 values.
    // The division relies on MemorySize being nonzero for each type in that store.
    switch (values.index()) {
    case 0: return int32_t(std::get<0>(values).size() / MemorySize(type));
    case 1: return int32_t(std::get<1>(values).size());
    case 2: return int32_t(std::get<2>(values).size());
    default: return int32_t(std::get<3>(values).size());
    }
}

// ---- Message: life cycle

Message::Message() = default;
Message::Message(uint32_t code) : what(code) {}
// Copying, moving and destroying the fields needs Field to be a complete type, and it is defined
// in this file, so these are defaulted here rather than inside the class.
Message::Message(const Message &other) = default;
Message::Message(Message &&other) noexcept = default;
Message &Message::operator=(Message &&other) noexcept = default;
Message::~Message() = default;

Message &Message::operator=(const Message &other)
{
    // Through a copy: `other` may be one of our own nested messages.
    if (this != &other)
        *this = Message(other);
    return *this;
}

// ---- Fields

Message::Field *Message::FindField(const char *name)
{
    // Shares the const search. Casting const away is valid because this overload is called on a
    // non-const message.
    return const_cast<Field *>(static_cast<const Message *>(this)->FindField(name));
}

const Message::Field *Message::FindField(const char *name) const
{
    if (name == nullptr)
        return nullptr;
    // Lengths first: most names differ in length, and this runs for every
    // value the model reads from a library file.
    const size_t length = std::strlen(name);
    // A linear search in which the first match is the only one, since names are unique. A null
    // name finds nothing, so the Find and Replace methods report it as kNameNotFound, while the
    // Add methods answer kBadValue.
    for (const Field &f : fields_)
        if (f.name.size() == length && std::memcmp(f.name.data(), name, length) == 0)
            return &f;
    return nullptr;
}

// Returns the field to append to, creating it if needed, or null with the message unchanged.
// *status is set on every path, which is why the callers leave theirs uninitialised. The pointer
// holds only until fields_ changes again.
Message::Field *Message::FieldForAdd(const char *name, uint32_t type, status_t *status)
{
    if (name == nullptr) {
        *status = kBadValue;
        return nullptr;
    }
    Field *f = FindField(name);
    if (f == nullptr) {
        // Archives add their fields one by one; growing the vector from one
        // field up was most of the cost of flattening a texture.
        if (fields_.empty())
            fields_.reserve(16);
        // The new field is empty for a moment; each Add method appends a value right away. That
        // keeps empty fields out of a message, and UnflattenAt refuses a field whose count is 0.
        f = &fields_.emplace_back(name, std::strlen(name), type);
    } else if (f->type != type) {
        *status = kBadType;
        return nullptr;
    }
    *status = kOk;
    return f;
}

status_t Message::AddInt8(const char *name, int8_t value)
{
    status_t status;
    if (Field *f = FieldForAdd(name, kInt8Type, &status))
        Append(f, value);
    return status;
}

status_t Message::AddInt32(const char *name, int32_t value)
{
    status_t status;
    if (Field *f = FieldForAdd(name, kInt32Type, &status))
        Append(f, value);
    return status;
}

status_t Message::AddFloat(const char *name, float value)
{
    status_t status;
    if (Field *f = FieldForAdd(name, kFloatType, &status))
        Append(f, value);
    return status;
}

status_t Message::AddBool(const char *name, bool value)
{
    status_t status;
    if (Field *f = FieldForAdd(name, kBoolType, &status))
        Append(f, value);
    return status;
}

status_t Message::AddString(const char *name, const char *value)
{
    // Tested before the conversion, because building a std::string from a null pointer is
    // undefined.
    if (value == nullptr)
        return kBadValue;
    return AddString(name, std::string(value));
}

status_t Message::AddString(const char *name, const std::string &value)
{
    status_t status;
    if (Field *f = FieldForAdd(name, kStringType, &status))
        Append(f, value);
    return status;
}

// Without the early copy, adding a message to itself under a new name would nest a version that
// already holds the new, still empty field. Growing fields_ could also move the fields that value
// belongs to.
status_t Message::AddMessage(const char *name, const Message &value)
{
    // Copied first: `value` may be this message or one nested in it.
    Message copy(value);
    status_t status;
    if (Field *f = FieldForAdd(name, kMessageType, &status))
        Append(f, std::move(copy));
    return status;
}

status_t Message::AddMessage(const char *name, Message &&value)
{
    // A temporary cannot be this message or part of it: take it as it is.
    status_t status;
    // value is moved from only when a field was obtained. After kBadValue or kBadType the caller
    // still has its message intact.
    if (Field *f = FieldForAdd(name, kMessageType, &status))
        Append(f, std::move(value));
    return status;
}

status_t Message::AddPointer(const char *name, const void *value)
{
    status_t status;
    // Stores the address alone and takes no ownership of what it points to. Flattening leaves such
    // fields out, so a message holding pointers does not compare equal to the one read back from
    // its bytes.
    if (Field *f = FieldForAdd(name, kPointerType, &status))
        Append(f, value);
    return status;
}

status_t Message::AddRect(const char *name, const Rect &value)
{
    status_t status;
    if (Field *f = FieldForAdd(name, kRectType, &status))
        Append(f, value);
    return status;
}

status_t Message::AddRef(const char *name, const FileRef &value)
{
    status_t status;
    if (Field *f = FieldForAdd(name, kRefType, &status))
        Append(f, value);
    return status;
}

status_t Message::FindInt8(const char *name, int32_t index, int8_t *out) const
{
    // The typed Find methods differ only in the code and the C++ type they hand to Read. The two
    // must agree, as nothing else ties the template argument to the stored form.
    return Read(FindField(name), kInt8Type, index, out);
}

status_t Message::FindInt32(const char *name, int32_t index, int32_t *out) const
{
    return Read(FindField(name), kInt32Type, index, out);
}

status_t Message::FindFloat(const char *name, int32_t index, float *out) const
{
    return Read(FindField(name), kFloatType, index, out);
}

status_t Message::FindBool(const char *name, int32_t index, bool *out) const
{
    return Read(FindField(name), kBoolType, index, out);
}

status_t Message::FindString(const char *name, int32_t index, std::string *out) const
{
    return Read(FindField(name), kStringType, index, out);
}

status_t Message::FindMessage(const char *name, int32_t index, Message *out) const
{
    // Copies the whole nested tree into *out. MessageAt gives access to the same value without
    // that copy.
    return Read(FindField(name), kMessageType, index, out);
}

status_t Message::FindPointer(const char *name, int32_t index, void **out) const
{
    if (out == nullptr)
        return kBadValue;
    // The store holds const pointers, so the value is read as one and const is removed afterwards.
    // p is used only after kOk, when Read has filled it.
    const void *p;
    status_t status = Read(FindField(name), kPointerType, index, &p);
    if (status == kOk)
        *out = const_cast<void *>(p);
    return status;
}

status_t Message::FindRect(const char *name, int32_t index, Rect *out) const
{
    return Read(FindField(name), kRectType, index, out);
}

status_t Message::FindRef(const char *name, int32_t index, FileRef *out) const
{
    return Read(FindField(name), kRefType, index, out);
}

const Message *Message::MessageAt(const char *name, int32_t index) const
{
    const Field *f = FindField(name);
    if (Check(f, kMessageType, index) != kOk)
        return nullptr;
    // Points into this message's own storage, so the pointer must not be kept across changes:
    // adding to the field may reallocate the vector, and replacing the value changes what is seen
    // through it.
    return &std::get<std::vector<Message>>(f->values)[index];
}

status_t Message::ReplaceInt8(const char *name, int32_t index, int8_t value)
{
    // The Replace methods never create a field or a value; the name, the type and the index must
    // already exist.
    return Write(FindField(name), kInt8Type, index, value);
}

status_t Message::ReplaceInt32(const char *name, int32_t index, int32_t value)
{
    return Write(FindField(name), kInt32Type, index, value);
}

status_t Message::ReplaceFloat(const char *name, int32_t index, float value)
{
    return Write(FindField(name), kFloatType, index, value);
}

status_t Message::ReplaceBool(const char *name, int32_t index, bool value)
{
    return Write(FindField(name), kBoolType, index, value);
}

status_t Message::ReplaceString(const char *name, int32_t index, const std::string &value)
{
    return Write(FindField(name), kStringType, index, value);
}

status_t Message::ReplaceMessage(const char *name, int32_t index, const Message &value)
{
    return Write(FindField(name), kMessageType, index, value);
}

status_t Message::ReplacePointer(const char *name, int32_t index, const void *value)
{
    // value is declared const void *, the same type AddPointer appends, so the sizes match.
    return Write(FindField(name), kPointerType, index, value);
}

status_t Message::ReplaceRect(const char *name, int32_t index, const Rect &value)
{
    return Write(FindField(name), kRectType, index, value);
}

status_t Message::ReplaceRef(const char *name, int32_t index, const FileRef &value)
{
    return Write(FindField(name), kRefType, index, value);
}

bool Message::HasField(const char *name, uint32_t type) const
{
    const Field *f = FindField(name);
    return f != nullptr && (type == kAnyType || f->type == type);
}

int32_t Message::CountValues(const char *name, uint32_t type) const
{
    const Field *f = FindField(name);
    // Unlike the Find methods, this does not tell a missing name from a wrong type: both count as
    // 0.
    if (f == nullptr || (type != kAnyType && f->type != type))
        return 0;
    return f->Count();
}

status_t Message::GetFieldType(const char *name, uint32_t *type) const
{
    if (type == nullptr)
        return kBadValue;
    const Field *f = FindField(name);
    if (f == nullptr)
        return kNameNotFound;
    *type = f->type;
    return kOk;
}

int32_t Message::CountFields() const
{
    return int32_t(fields_.size());
}

status_t Message::GetFieldInfo(int32_t index, std::string *name, uint32_t *type, int32_t *count) const
{
    // Fields are numbered in the order they were added. Each out parameter may be null here,
    // whereas GetFieldType refuses a null one.
    if (index < 0 || size_t(index) >= fields_.size())
        return kBadIndex;
    const Field &f = fields_[index];
    if (name)
        *name = f.name;
    if (type)
        *type = f.type;
    if (count)
        *count = f.Count();
    return kOk;
}

status_t Message::RemoveField(const char *name)
{
    const Field *f = FindField(name);
    if (f == nullptr)
        return kNameNotFound;
    // The pointer difference is the field's index. Later fields move down by one, so a loop over
    // GetFieldInfo that removes field 1 must look at index 1 again.
    fields_.erase(fields_.begin() + (f - fields_.data()));
    return kOk;
}

void Message::MakeEmpty()
{
    // Leaves what as it is; Unflatten resets that separately.
    fields_.clear();
}

bool Message::IsEmpty() const
{
    return fields_.empty();
}

bool Message::operator==(const Message &other) const
{
    // The order of the fields counts: the same values added in another order make unequal
    // messages. Nested messages are compared by the same rule.
    return what == other.what && fields_ == other.fields_;
}

std::string Message::ToString() const
{
    std::string out;
    Dump(*this, 0, &out);
    return out;
}

// ---- Flattening

size_t Message::FlattenedSize() const
{
    // Mirrors FlattenInto term by term. A message with one int32 in a field "n" takes 16 for the
    // header, 8 for the body's start, 12 + 1 for the field and 4 + 4 for the value: 45 bytes.
    // Flatten uses the result only to reserve, and takes the sizes it writes from the actual
    // output.
    size_t size = kHeaderSize + kMinBodyBytes;
    for (const Field &f : fields_) {
        if (f.type == kPointerType)
            continue;
        // 12 covers the name's length, the type and the count, four bytes each.
        size += 12 + f.name.size();
        switch (f.type) {
        case kStringType:
            for (const std::string &s : std::get<std::vector<std::string>>(f.values))
                size += 4 + s.size();
            break;
        case kMessageType:
            // Only the outermost message has a header, so it is subtracted again; the 4 is the
            // size written in front of each nested message.
            for (const Message &m : std::get<std::vector<Message>>(f.values))
                size += 4 + m.FlattenedSize() - kHeaderSize;
            break;
        case kRefType:
            // 12 is the size of the whole value plus the lengths of its two strings.
            for (const FileRef &r : std::get<std::vector<FileRef>>(f.values))
                size += 12 + r.directory.size() + r.name.size();
            break;
        default:
            size += size_t(f.Count()) * (4 + WireSize(f.type));
            break;
        }
    }
    return size;
}

std::string Message::Flatten() const
{
    std::string out;
    out.reserve(FlattenedSize());
    // Leaves room for the header, which can only be filled in once the body is there, since it
    // holds the body's size and checksum.
    out.resize(kHeaderSize);
    FlattenInto(&out);
    // Taken after FlattenInto, because appending may move the buffer. The size and the checksum
    // cover the body alone, not the 16 bytes in front of it.
    auto *header = reinterpret_cast<uint8_t *>(out.data());
    std::memcpy(header, kMagic, 4);
    StoreUInt32(header + 4, kFormatVersion);
    StoreUInt32(header + 8, uint32_t(out.size() - kHeaderSize));
    StoreUInt32(header + 12, Crc32(header + kHeaderSize, out.size() - kHeaderSize));
    return out;
}

void Message::FlattenInto(std::string *out) const
{
    PutU32(out, what);
    // The field count is not known yet, as pointer fields are skipped: 5 fields of which 1 holds
    // pointers are written as 4. A zero holds the place until the loop is done.
    const size_t countAt = out->size();
    PutU32(out, 0);
    uint32_t written = 0;
    for (const Field &f : fields_) {
        if (f.type == kPointerType)
            continue;
        ++written;
        PutBytes(out, f.name);
        PutU32(out, f.type);
        PutU32(out, uint32_t(f.Count()));
        switch (f.type) {
        case kStringType:
            for (const std::string &s : std::get<std::vector<std::string>>(f.values))
                PutBytes(out, s);
            break;
        case kMessageType:
            for (const Message &m : std::get<std::vector<Message>>(f.values)) {
                // The nested size is patched in afterwards too. It excludes its own four bytes,
                // hence the - 4, and UnflattenAt uses it to find where the nested message ends.
                const size_t sizeAt = out->size();
                PutU32(out, 0);
                m.FlattenInto(out);
                PatchU32(out, sizeAt, uint32_t(out->size() - sizeAt - 4));
            }
            break;
        case kRefType:
            for (const FileRef &r : std::get<std::vector<FileRef>>(f.values)) {
                // 8 stands for the two length prefixes inside the value: "/tmp" and "a.inc" give 8
                // + 4 + 5 = 17.
                PutU32(out, uint32_t(8 + r.directory.size() + r.name.size()));
                PutBytes(out, r.directory);
                PutBytes(out, r.name);
            }
            break;
        default: {
            const std::string &packed = std::get<std::string>(f.values);
            const size_t n = size_t(f.Count());
            for (size_t i = 0; i < n; ++i) {
                // Each value carries its size although the type already fixes it; the reader
                // refuses the data when the two differ.
                PutU32(out, uint32_t(WireSize(f.type)));
                const char *v = packed.data() + i * MemorySize(f.type);
                switch (f.type) {
                case kInt8Type:
                case kBoolType:
                    out->push_back(*v);
                    break;
                case kInt32Type:
                case kFloatType: {
                    // Integers and floats share this path because their bits are copied, not
                    // converted.
                    uint32_t u;
                    std::memcpy(&u, v, 4);
                    PutU32(out, u);
                    break;
                }
                case kRectType: {
                    // Written member by member, so the layout of Rect in memory does not become
                    // part of the format. The reader takes the four floats in the same order.
                    Rect r;
                    std::memcpy(&r, v, sizeof r);
                    PutU32(out, FloatBits(r.left));
                    PutU32(out, FloatBits(r.top));
                    PutU32(out, FloatBits(r.right));
                    PutU32(out, FloatBits(r.bottom));
                    break;
                }
                }
            }
            break;
        }
        }
    }
    PatchU32(out, countAt, written);
}

status_t Message::Unflatten(const void *data, size_t size)
{
    // Cleared before any test, so every failure leaves an empty message with what at 0, not the
    // previous content.
    MakeEmpty();
    what = 0;
    // An oversized input gets its own status, before a single byte is looked at.
    if (size > kMaxFlattenedSize)
        return kNoMemory;
    if (data == nullptr || size < kHeaderSize)
        return kBadData;
    const auto *bytes = static_cast<const uint8_t *>(data);
    // The cheap comparisons come first and the checksum over the body last. The previous test
    // guarantees the header is present, so size - kHeaderSize cannot wrap. The stored size must
    // match exactly, which refuses both truncated and extended data.
    if (std::memcmp(bytes, kMagic, 4) != 0 || LoadUInt32(bytes + 4) != kFormatVersion ||
        LoadUInt32(bytes + 8) != size - kHeaderSize || LoadUInt32(bytes + 12) != Crc32(bytes + kHeaderSize, size - kHeaderSize))
        return kBadData;
    size_t pos = kHeaderSize;
    status_t status = UnflattenAt(bytes, size, &pos, 0);
    // Bytes left over after the last field make the data invalid, even when everything before them
    // could be read.
    if (status == kOk && pos != size)
        status = kBadData;
    // UnflattenAt returns in the middle of its work on an error, so the fields read so far are
    // dropped here. Those of nested messages go with them.
    if (status != kOk) {
        MakeEmpty();
        what = 0;
    }
    return status;
}

// Reads one message body from *pos. end is an offset from data, not a length, and the caller must
// pass a message without fields, because new ones are simply appended. On kOk *pos stands behind
// the last field; the caller compares it with the expected end.
status_t Message::UnflattenAt(const uint8_t *data, size_t end, size_t *pos, int depth)
{
    uint32_t fieldCount;
    if (!GetU32(data, end, pos, &what) || !GetU32(data, end, pos, &fieldCount))
        return kBadData;
    // Every count is held against the bytes left before anything is reserved.
    if (fieldCount > (end - *pos) / kMinFieldBytes)
        return kBadData;
    // The test above divides the space instead of multiplying the count, so it cannot overflow:
    // 100 bytes left admit at most 6 fields.
    fields_.reserve(Reservation(fieldCount));

    for (uint32_t i = 0; i < fieldCount; ++i) {
        std::string_view name;
        uint32_t type, count;
        if (!GetSpan(data, end, pos, &name) || !GetU32(data, end, pos, &type) || !GetU32(data, end, pos, &count))
            return kBadData;
        // A name with a NUL could never be asked for by name.
        if (count == 0 || name.find('\0') != std::string_view::npos)
            return kBadData;
        // Measured behind the field's own header, so the counts below are compared with the bytes
        // available for values alone.
        const size_t left = end - *pos;

        switch (type) {
        case kInt8Type:
        case kBoolType:
        case kInt32Type:
        case kFloatType:
        case kRectType: {
            const size_t wire = WireSize(type);
            if (size_t(count) * (4 + wire) > left)
                return kBadData;
            Field &f = fields_.emplace_back(name.data(), name.size(), type);
            const size_t memory = MemorySize(type);
            std::string &packed = std::get<std::string>(f.values);
            // Allocated in full rather than through Reservation. The test above has shown that the
            // bytes are there, and the stored form is larger than the one in memory: 10 int32
            // values take 80 bytes in the data and 40 here.
            packed.resize(count * memory);
            // Stays valid through the loop, as neither packed nor fields_ grows before the loop
            // ends.
            char *slot = packed.data();
            for (uint32_t v = 0; v < count; ++v, slot += memory) {
                uint32_t size;
                if (!GetU32(data, end, pos, &size) || size != wire)
                    return kBadData;
                // Needs no further bounds test: the total for all values was compared with the
                // bytes left, and each turn uses exactly 4 + wire of them.
                const uint8_t *p = data + *pos;
                *pos += wire;
                // Read later copies this byte straight into a bool, for which only 0 and 1 are
                // valid representations.
                if (type == kBoolType && p[0] > 1)
                    return kBadData;
                if (type == kRectType) {
                    const Rect r(BitsFloat(LoadUInt32(p)), BitsFloat(LoadUInt32(p + 4)), BitsFloat(LoadUInt32(p + 8)),
                                 BitsFloat(LoadUInt32(p + 12)));
                    std::memcpy(slot, &r, sizeof r);
                } else if (wire == 4) {
                    // Loaded as a number and stored in native form, which suits int32 and float
                    // alike, since only the bits matter.
                    const uint32_t u = LoadUInt32(p);
                    std::memcpy(slot, &u, 4);
                } else {
                    *slot = char(p[0]);
                }
            }
            break;
        }
        case kStringType: {
            // Even an empty string takes its 4-byte length, so 40 bytes can hold at most 10.
            if (count > left / 4)
                return kBadData;
            Field &f = fields_.emplace_back(name.data(), name.size(), type);
            auto &strings = std::get<std::vector<std::string>>(f.values);
            strings.reserve(Reservation(count));
            for (uint32_t v = 0; v < count; ++v) {
                std::string_view s;
                if (!GetSpan(data, end, pos, &s))
                    return kBadData;
                // Copies the characters; the finished message does not refer to the caller's
                // buffer.
                strings.emplace_back(s);
            }
            break;
        }
        case kMessageType: {
            // The outermost message has depth 0, and one at kMaxDepth may not contain further
            // messages, which bounds the recursion. A nested message takes at least 12 bytes: its
            // size, what and a field count.
            if (depth >= kMaxDepth || count > left / (4 + kMinBodyBytes))
                return kBadData;
            Field &f = fields_.emplace_back(name.data(), name.size(), type);
            auto &messages = std::get<std::vector<Message>>(f.values);
            messages.reserve(Reservation(count));
            for (uint32_t v = 0; v < count; ++v) {
                uint32_t size;
                if (!GetU32(data, end, pos, &size) || size > end - *pos)
                    return kBadData;
                // Becomes the end for the nested call, so counts and lengths inside cannot reach
                // into the next value.
                const size_t valueEnd = *pos + size;
                status_t status = messages.emplace_back().UnflattenAt(data, valueEnd, pos, depth + 1);
                if (status != kOk)
                    return status;
                // The nested message must use up its stated size exactly; otherwise the next value
                // would be read from the wrong place.
                if (*pos != valueEnd)
                    return kBadData;
            }
            break;
        }
        case kRefType: {
            // A reference with two empty strings still takes 12 bytes: its size and two lengths.
            if (count > left / 12)
                return kBadData;
            Field &f = fields_.emplace_back(name.data(), name.size(), type);
            auto &refs = std::get<std::vector<FileRef>>(f.values);
            refs.reserve(Reservation(count));
            for (uint32_t v = 0; v < count; ++v) {
                uint32_t size;
                std::string_view directory, file;
                if (!GetU32(data, end, pos, &size) || size > end - *pos)
                    return kBadData;
                const size_t valueEnd = *pos + size;
                // Both strings are bounded by this value's end, not the message's, and together
                // they must fill it.
                if (!GetSpan(data, valueEnd, pos, &directory) || !GetSpan(data, valueEnd, pos, &file) ||
                    *pos != valueEnd)
                    return kBadData;
                refs.push_back(FileRef{std::string(directory), std::string(file)});
            }
            break;
        }
        default:
            // Pointers are never written, so one in the data is as wrong as
            // a code we do not know.
            return kBadData;
        }
    }

    // Names are unique within a message.
    if (fields_.size() <= kLinearDuplicateCheck) {
        // Compares each pair once, at most 64 * 63 / 2 = 2016 comparisons. A duplicate has to be
        // refused because FindField stops at the first match and the second field could not be
        // reached by name.
        for (size_t a = 0; a < fields_.size(); ++a)
            for (size_t b = a + 1; b < fields_.size(); ++b)
                if (fields_[a].name == fields_[b].name)
                    return kBadData;
    } else {
        // Views are enough, since fields_ no longer changes in this call. Sorting puts equal names
        // side by side, where adjacent_find sees them.
        std::vector<std::string_view> names;
        names.reserve(fields_.size());
        for (const Field &f : fields_)
            names.emplace_back(f.name);
        std::sort(names.begin(), names.end());
        if (std::adjacent_find(names.begin(), names.end()) != names.end())
            return kBadData;
    }
    return kOk;
}

}  // namespace kit
