// The flattened form: exact round trips, the documented bytes, and refusal of
// every kind of bad input.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "kit/Message.h"
#include "MessageSamples.h"

using namespace kit;
using namespace message_samples;

namespace {

// Round-trips messages through Flatten and Unflatten, then feeds Unflatten damaged input and
// expects an error and an emptied message. Bodies written by hand come from Bytes, whose calls
// chain; Sealed then puts a header in front whose size and CRC match, so the input reaches the
// parser. Chain supplies nesting, and TextureShaped a realistic message to spoil or cut. Several
// targets start with stale content, so that leftovers would show. The last test parses in a child
// process, because the memory limit it sets could not be lifted again.
float FromBits(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Comparing floats as integers tells 0.0 from -0.0 and lets a NaN match itself, neither of which
// == does.
uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// A chain of messages: the outermost at depth 0, the innermost at `depth`.
Message Chain(int depth)
{
    // Built from the inside out: Chain(2) starts with message 2, wraps it in 1, then wraps that in
    // 0. Chain(0) skips the loop and is a single message, so a chain holds depth + 1 messages.
    Message m(static_cast<uint32_t>(depth));
    m.AddInt32("level", depth);
    for (int d = depth - 1; d >= 0; --d) {
        Message outer(static_cast<uint32_t>(d));
        outer.AddInt32("level", d);
        outer.AddMessage("inner", m);
        // The wrapper becomes the message that the next round wraps.
        m = std::move(outer);
    }
    return m;
}

// Little-endian words and length-prefixed bytes, for writing bodies by hand.
struct Bytes {
    std::string b;
    // Shifts fix the byte order whatever the machine's own is: 0x52 becomes the bytes 52 00 00 00.
    // Returning *this lets calls follow the layout from left to right.
    Bytes &U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(char(v >> (8 * i)));
        return *this;
    }
    Bytes &Raw(const std::string &s)
    {
        b += s;
        return *this;
    }
    // The size comes from the string, so embedded NULs count. Cases that need a false length write
    // U32 and Raw separately instead.
    Bytes &Str(const std::string &s) { return U32(uint32_t(s.size())).Raw(s); }
    // A field header: name, type and value count.
    Bytes &Field(const std::string &name, uint32_t type, uint32_t count) { return Str(name).U32(type).U32(count); }
    // The whole flattened form around this body, header made right.
    std::string Sealed() const
    {
        // The 12 zero bytes hold the places of version, body size and CRC, which brings the header
        // to its 16 bytes. Reseal has to run last, since it measures and sums the body that is
        // already there.
        std::string out = std::string("KVNM") + std::string(12, '\0') + b;
        SetU32(&out, 4, 1);
        Reseal(&out);
        return out;
    }
};

// Lets the process map at most `more` bytes beyond what it holds now.
void LimitAddressSpaceToMore(size_t more)
{
    // The first number in statm is the total mapped size in pages, while RLIMIT_AS counts bytes,
    // hence the multiplication by the page size.
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + rlim_t(more);
    // Soft and hard limit are set alike, and an unprivileged process cannot raise its hard limit
    // again. Call this only in a process that is about to exit.
    const rlimit bound{limit, limit};
    setrlimit(RLIMIT_AS, &bound);
}

}  // namespace

TEST(MessageFlatten, RoundTripsAreExact)
{
    // The rects case picks from this array by index: 1 is -0.0, 4 the smallest denormal, 10 and 11
    // are NaNs. Add new values at the end to keep those in place.
    const float floats[] = {
        0.0f, -0.0f, 1.0f, -1.5f,
        std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
        FromBits(0x007FFFFF),  // the largest denormal
        std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        FromBits(0x7FC00000),  // quiet NaN
        FromBits(0xFFC12345),  // negative NaN with a payload
        FromBits(0x7F800001),  // signalling NaN
    };
    // Starts with a NUL, so code that took it for a C string would see it as empty.
    std::string everyByte;
    for (int c = 0; c < 256; ++c)
        everyByte.push_back(char(c));

    // Holds a function rather than a message, so that building happens inside the loop under the
    // case's trace label. The lambdas that capture by reference use floats and everyByte, which
    // outlive the loop.
    struct Case {
        const char *label;
        std::function<Message()> build;
    };
    const Case cases[] = {
        {"empty", [] { return Message(); }},
        {"what only", [] { return Message(0xFFFFFFFFu); }},
        {"int8", [] {
             Message m(1);
             for (int v : {-128, -1, 0, 1, 127})
                 m.AddInt8("b", int8_t(v));
             return m;
         }},
        {"int32", [] {
             Message m(1);
             for (int32_t v : {INT32_MIN, -1, 0, 1, INT32_MAX})
                 m.AddInt32("n", v);
             return m;
         }},
        {"floats", [&] {
             Message m(1);
             for (float f : floats)
                 m.AddFloat("f", f);
             return m;
         }},
        {"bools", [] {
             Message m(1);
             m.AddBool("b", true);
             m.AddBool("b", false);
             return m;
         }},
        {"strings", [&] {
             Message m(1);
             m.AddString("s", "");
             m.AddString("s", everyByte);
             m.AddString("s", std::string(100000, '\0'));
             m.AddString("s", "Wood \xC3\xA9");
             return m;
         }},
        {"rects", [&] {
             Message m(1);
             m.AddRect("r", Rect(0, 0, 180, 100));
             m.AddRect("r", Rect(floats[1], floats[4], floats[10], floats[11]));
             return m;
         }},
        {"refs", [&] {
             Message m(1);
             m.AddRef("r", FileRef{"/home/ann/maps", "brick.bmp"});
             m.AddRef("r", FileRef{"", ""});
             m.AddRef("r", FileRef{everyByte, "x"});
             return m;
         }},
        {"nested", [] {
             Message m(1);
             m.AddMessage("m", Message());
             m.AddMessage("m", Chain(3));
             m.AddMessage("n", Message(9));
             return m;
         }},
        {"odd names", [] {
             Message m(1);
             m.AddInt32("", 1);
             m.AddInt32(std::string(300, 'n').c_str(), 2);
             m.AddInt32("na\xC3\xAFve", 3);
             return m;
         }},
        {"texture", [] { return TextureShaped(20); }},
        {"deepest allowed", [] { return Chain(Message::kMaxDepth); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const Message original = c.build();
        const std::string flat = original.Flatten();
        EXPECT_EQ(flat.size(), original.FlattenedSize());
        // Both the what of 77 and the field must be gone after reading, or the comparison with the
        // original fails.
        Message back(77);
        back.AddInt32("stale", 1);  // replaced, not added to
        ASSERT_EQ(back.Unflatten(flat), kOk);
        EXPECT_EQ(back, original) << back.ToString();
        // Writing again must give the same bytes, which also catches a difference that operator==
        // might overlook.
        EXPECT_EQ(back.Flatten(), flat);
    }

    // Equality already compares bits; read them back once more to be plain.
    Message m;
    for (float f : floats)
        m.AddFloat("f", f);
    Message back;
    ASSERT_EQ(back.Unflatten(m.Flatten()), kOk);
    for (int32_t i = 0; i < int32_t(std::size(floats)); ++i) {
        float f = 0;
        ASSERT_EQ(back.FindFloat("f", i, &f), kOk);
        // A plain float comparison would fail on the three NaNs and would let -0.0 come back as
        // 0.0.
        EXPECT_EQ(Bits(f), Bits(floats[i])) << i;
    }
}

// The worked example of docs/message-format.md, byte for byte.
TEST(MessageFlatten, WritesTheDocumentedBytes)
{
    Message scale(6);
    scale.AddFloat("x", 2.0f);
    Message texture(2);
    texture.AddString("name", "Wood");
    texture.AddMessage("scale", scale);

    // The sizes can be added up by hand. The inner message takes 8 bytes for what and field count,
    // 13 for the header of "x", 4 for the value size and 4 for the float: 29, or 0x1D. The outer
    // body is 8 + 16 + 8 for "name" and 17 + 4 + 29 for "scale": 82, or 0x52. The CRC is a
    // literal, so Flatten is not checked against its own sum.
    const std::string expected = Bytes()
        .Raw("KVNM").U32(1).U32(0x52).U32(0x8DC323A8)
        .U32(2).U32(2)
        .Field("name", kStringType, 1).Str("Wood")
        .Field("scale", kMessageType, 1).U32(0x1D)
            .U32(6).U32(1)
            .Field("x", kFloatType, 1).U32(4).U32(0x40000000)
        .b;
    const std::string flat = texture.Flatten();
    EXPECT_EQ(flat, expected);
    // Ties the literal CRC to the separate reference implementation, taken over the body without
    // the header.
    EXPECT_EQ(GetU32(flat, 12), ReferenceCrc32(flat.data() + kHeaderSize, flat.size() - kHeaderSize));
}

TEST(MessageFlatten, RefusesBadHeaders)
{
    const std::string good = TextureShaped().Flatten();
    struct Case {
        const char *label;
        std::function<void(std::string *)> spoil;
        status_t expected;
    };
    // Without resealing, a changed body is caught by size or CRC. The resealed trailing byte has a
    // correct header, so the parser itself must notice that a byte is left over. A header alone
    // lacks the 8 bytes that even an empty message needs. Exceeding the size limit has its own
    // status, kNoMemory.
    const Case cases[] = {
        {"magic", [](std::string *b) { (*b)[0] = 'k'; }, kBadData},
        {"version 0", [](std::string *b) { SetU32(b, 4, 0); }, kBadData},
        {"version 2", [](std::string *b) { SetU32(b, 4, 2); }, kBadData},
        {"body size", [](std::string *b) { SetU32(b, 8, GetU32(*b, 8) - 1); }, kBadData},
        {"crc", [](std::string *b) { SetU32(b, 12, GetU32(*b, 12) ^ 0x100); }, kBadData},
        {"one body bit", [](std::string *b) { (*b)[b->size() / 2] ^= 0x08; }, kBadData},
        {"trailing byte", [](std::string *b) { b->push_back('\0'); }, kBadData},
        {"trailing byte, resealed", [](std::string *b) { b->push_back('\0'); Reseal(b); }, kBadData},
        {"header only", [](std::string *b) { b->resize(kHeaderSize); Reseal(b); }, kBadData},
        {"empty", [](std::string *b) { b->clear(); }, kBadData},
        {"over the size limit", [](std::string *b) { b->resize(Message::kMaxFlattenedSize + 1); },
         kNoMemory},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Each case spoils a fresh copy, so damage does not add up from one case to the next.
        std::string bytes = good;
        c.spoil(&bytes);
        // A refusal must clear the old what and fields as well, not leave the message as it was
        // before the call.
        Message m(5);
        m.AddString("stale", "x");
        EXPECT_EQ(m.Unflatten(bytes), c.expected);
        EXPECT_TRUE(m.IsEmpty());
        EXPECT_EQ(m.what, 0u);
    }
    Message m;
    // A null pointer with a length that would cover a header must be refused without being read.
    EXPECT_EQ(m.Unflatten(nullptr, 40), kBadData);
}

// Bodies written by hand, each wrong in one way; the header is always right,
// so only the parser can refuse them.
TEST(MessageFlatten, RefusesMalformedBodies)
{
    const uint32_t kHuge = 0xFFFFFFFFu;
    struct Case {
        const char *label;
        Bytes body;
    };
    // Most bodies stay well formed up to the one wrong word, and several carry extra bytes after
    // it so that running out of input is not the reason for refusal. Two sizes worked out: in "ref
    // name past its size" the 9 bytes are an empty string (4), a length of 2 (4) and one byte, so
    // the name lacks a byte. In "string past the end" the length says 5 and 4 bytes follow.
    std::vector<Case> cases = {
        {"field count past the end", Bytes().U32(1).U32(kHuge)},
        {"field count one too many", Bytes().U32(1).U32(2).Field("a", kInt32Type, 1).U32(4).U32(7)},
        {"name length past the end", Bytes().U32(1).U32(1).U32(kHuge).U32(kInt32Type).U32(1).U32(4).U32(7)},
        {"name with a NUL", Bytes().U32(1).U32(1).Field(std::string("a\0b", 3), kInt32Type, 1).U32(4).U32(7)},
        {"no values",
         Bytes().U32(1).U32(2).Field("empty", kInt32Type, 0).Field("b", kInt32Type, 1).U32(4).U32(7)},
        {"value count past the end", Bytes().U32(1).U32(1).Field("a", kInt32Type, kHuge).U32(4).U32(7)},
        {"string count past the end", Bytes().U32(1).U32(1).Field("a", kStringType, 1u << 30).Str("x")},
        {"message count past the end", Bytes().U32(1).U32(1).Field("a", kMessageType, 1u << 28).U32(8).U32(0).U32(0)},
        {"ref count past the end", Bytes().U32(1).U32(1).Field("a", kRefType, 1u << 28).U32(8).U32(0).U32(0)},
        {"unknown type", Bytes().U32(1).U32(1).Field("a", 0x51554158, 1).U32(4).U32(7)},
        {"pointer type", Bytes().U32(1).U32(1).Field("a", kPointerType, 1).U32(8).U32(0).U32(0)},
        {"any type", Bytes().U32(1).U32(1).Field("a", kAnyType, 1).U32(4).U32(7)},
        {"int32 of 2 bytes", Bytes().U32(1).U32(1).Field("a", kInt32Type, 2).U32(4).U32(7).U32(2).Raw("xy").Raw("zz")},
        {"int8 of 4 bytes", Bytes().U32(1).U32(1).Field("a", kInt8Type, 1).U32(4).U32(7)},
        {"float of 8 bytes", Bytes().U32(1).U32(1).Field("a", kFloatType, 1).U32(8).U32(7).U32(0)},
        {"rect of 12 bytes", Bytes().U32(1).U32(1).Field("a", kRectType, 1).U32(12).U32(0).U32(0).U32(0).U32(0)},
        {"bool of 2", Bytes().U32(1).U32(1).Field("a", kBoolType, 1).U32(1).Raw("\x02")},
        {"string past the end", Bytes().U32(1).U32(1).Field("a", kStringType, 1).U32(5).Raw("abcd")},
        {"message size past the end", Bytes().U32(1).U32(1).Field("a", kMessageType, 1).U32(kHuge).U32(0).U32(0)},
        {"message shorter than its size",  // the size swallows the next field
         Bytes().U32(1).U32(2).Field("a", kMessageType, 1).U32(8 + 17).U32(0).U32(0)
             .Field("b", kInt32Type, 1).U32(4).U32(7)},
        {"message longer than its size",
         Bytes().U32(1).U32(1).Field("a", kMessageType, 1).U32(8).U32(0).U32(1).Field("b", kInt32Type, 1).U32(4).U32(7)},
        {"ref name past its size", Bytes().U32(1).U32(1).Field("a", kRefType, 1).U32(9).Str("").U32(2).Raw("x")},
        {"ref shorter than its size",
         Bytes().U32(1).U32(2).Field("a", kRefType, 1).U32(8 + 17).Str("").Str("")
             .Field("b", kInt32Type, 1).U32(4).U32(7)},
        {"duplicate names",
         Bytes().U32(1).U32(2).Field("a", kInt32Type, 1).U32(4).U32(7).Field("a", kFloatType, 1).U32(4).U32(7)},
    };
    // A duplicate among many fields, where names are checked by sorting.
    Bytes many = Bytes().U32(1).U32(200);
    // The last field repeats the first name, "f0", so the two lie as far apart as possible and
    // comparing neighbours in file order would miss them.
    for (int i = 0; i < 200; ++i)
        many.Field(i == 199 ? "f0" : "f" + std::to_string(i), kInt8Type, 1).U32(1).Raw("\x01");
    cases.push_back({"duplicate among 200 fields", many});
    // The same 200 fields without the duplicate are fine.
    Bytes distinct = Bytes().U32(1).U32(200);
    for (int i = 0; i < 200; ++i)
        distinct.Field("f" + std::to_string(i), kInt8Type, 1).U32(1).Raw("\x01");

    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Message m(3);
        m.AddInt32("stale", 1);
        EXPECT_EQ(m.Unflatten(c.body.Sealed()), kBadData);
        EXPECT_TRUE(m.IsEmpty());
        EXPECT_EQ(m.what, 0u);
    }
    Message m;
    // The control for the case above: with "f199" in the last place the same layout is accepted,
    // so the repeated name alone caused the refusal.
    EXPECT_EQ(m.Unflatten(distinct.Sealed()), kOk);
    EXPECT_EQ(m.CountFields(), 200);
}

TEST(MessageFlatten, RefusesNestingPastTheLimit)
{
    Message back;
    // This success also fills back, which gives the IsEmpty check after the next refusal something
    // to prove.
    ASSERT_EQ(back.Unflatten(Chain(Message::kMaxDepth).Flatten()), kOk);
    EXPECT_EQ(back.Unflatten(Chain(Message::kMaxDepth + 1).Flatten()), kBadData);
    EXPECT_TRUE(back.IsEmpty());
    // Far past it: a thousand levels written by hand, sizes and all.
    std::string body = Bytes().U32(0).U32(0).b;
    // Each round adds 25 bytes: what and field count (8), the header of "m" (13) and the value
    // size (4). A thousand rounds come to 25,008 bytes, far below the size limit, so the depth has
    // to be what is refused.
    for (int i = 0; i < 1000; ++i)
        body = Bytes().U32(0).U32(1).Field("m", kMessageType, 1).Str(body).b;
    EXPECT_EQ(back.Unflatten(Bytes().Raw(body).Sealed()), kBadData);
}

TEST(MessageFlatten, RefusesEveryTruncation)
{
    const std::string flat = TextureShaped().Flatten();
    Message m;
    // Stops one short of the full size, since the whole input is valid. Each prefix is tried with
    // its old header and again resealed; below 16 bytes Reseal changes nothing, and the input is
    // still too short for a header.
    for (size_t n = 0; n < flat.size(); ++n) {
        std::string cut = flat.substr(0, n);
        // ASSERT ends the test at the first bad prefix instead of reporting thousands of them.
        ASSERT_NE(m.Unflatten(cut), kOk) << n;
        Reseal(&cut);
        ASSERT_EQ(m.Unflatten(cut), kBadData) << "resealed at " << n;
        ASSERT_TRUE(m.IsEmpty());
    }
}

TEST(MessageFlatten, AcceptsUpToTheSizeLimit)
{
    // 16 header + 8 body + 17 for the field "s" with one string.
    Message big;
    // The 17 are the name length (4), the name (1), type and count (8) and the string's own length
    // (4). With the 24 before them that makes the 41 taken off here.
    big.AddString("s", std::string(Message::kMaxFlattenedSize - 41, 'x'));
    std::string flat = big.Flatten();
    ASSERT_EQ(flat.size(), Message::kMaxFlattenedSize);
    Message back;
    EXPECT_EQ(back.Unflatten(flat), kOk);
    flat.push_back('x');
    // The extra byte also makes the header's body size wrong, yet the answer is kNoMemory: the
    // limit is checked before the header.
    EXPECT_EQ(back.Unflatten(flat), kNoMemory);
}

TEST(MessageFlatten, ACraftedFileReservesNoMoreThanItsBytes)
{
    // 33 nested messages filling the 16 MiB a file may hold, each claiming
    // as many fields, and its one message field as many messages, as the
    // bytes left allow; the innermost then holds nothing valid. Reserving
    // what every level claims took some 3 GB before it was refused.
    const size_t total = Message::kMaxFlattenedSize - kHeaderSize;
    const size_t wrapper = 8 + 13 + 4;  // what, field count, field "m" header, value size
    std::string body = Bytes().U32(0).U32(0).b;
    // What remains after the wrappers and the innermost 8 bytes is filled with zeros, so that the
    // finished body comes to exactly total.
    const size_t filler = total - Message::kMaxDepth * wrapper - body.size();
    // Offset 4 is the field count. A field takes at least 16 bytes: name length, type, value count
    // and one value size, 4 each. Claiming filler / 16 fields is therefore a count that a check
    // against the remaining bytes cannot reject.
    SetU32(&body, 4, uint32_t(filler / 16));
    body.append(filler, '\0');
    for (int level = 0; level < Message::kMaxDepth; ++level) {
        const size_t afterCounts = 13 + 4 + body.size();
        // The message count uses the same reasoning with 12 bytes for the smallest message: its
        // size, what and field count. One message is really present at each level.
        body = Bytes()
                   .U32(0)
                   .U32(uint32_t(afterCounts / 16))
                   .Field("m", kMessageType, uint32_t((4 + body.size()) / 12))
                   .Str(body)
                   .b;
    }
    ASSERT_EQ(body.size(), total);
    // Built before the child process starts, so these 16 MiB belong to what it already holds and
    // not to the 512 MiB allowance. The child exits with 0 only for kBadData; kNoMemory or a crash
    // fails the test.
    const std::string crafted = Bytes().Raw(body).Sealed();

    // Under an address-space limit of 512 MiB more than the process holds.
    EXPECT_EXIT(
        {
            LimitAddressSpaceToMore(size_t(512) << 20);
            Message m;
            _exit(m.Unflatten(crafted) == kBadData ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
