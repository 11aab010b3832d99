// The message as a container: typed fields, several values per name, order,
// find, replace, remove and the status each failure returns.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kit/Message.h"

using namespace kit;

namespace {

// One adder and one finder per type; the finders read value 0 and report
// only the status.
struct TypeOps {
    const char *label;
    // The code by which the tests tell types apart: the pairwise test skips a row whose code
    // equals the current one, so two rows that shared a code would never be tried against each
    // other.
    uint32_t code;
    std::function<status_t(Message &, const char *)> add;
    std::function<status_t(const Message &, const char *, int32_t)> find;
};

// Builds a fresh table on each call. The first test calls it again inside its own loop, so every
// type is tried against every other: nine rows give 72 ordered pairs.
std::vector<TypeOps> AllTypes()
{
    // Static, so that its address stays valid after the function returns and the lambda for
    // pointers can use it without a capture.
    static int anchor;
    return {
        {"int8", kInt8Type, [](Message &m, const char *n) { return m.AddInt8(n, -5); },
         [](const Message &m, const char *n, int32_t i) { int8_t v; return m.FindInt8(n, i, &v); }},
        {"int32", kInt32Type, [](Message &m, const char *n) { return m.AddInt32(n, 7); },
         [](const Message &m, const char *n, int32_t i) { int32_t v; return m.FindInt32(n, i, &v); }},
        {"float", kFloatType, [](Message &m, const char *n) { return m.AddFloat(n, 0.5f); },
         [](const Message &m, const char *n, int32_t i) { float v; return m.FindFloat(n, i, &v); }},
        {"bool", kBoolType, [](Message &m, const char *n) { return m.AddBool(n, true); },
         [](const Message &m, const char *n, int32_t i) { bool v; return m.FindBool(n, i, &v); }},
        {"string", kStringType, [](Message &m, const char *n) { return m.AddString(n, "s"); },
         [](const Message &m, const char *n, int32_t i) { std::string v; return m.FindString(n, i, &v); }},
        {"message", kMessageType, [](Message &m, const char *n) { return m.AddMessage(n, Message(3)); },
         [](const Message &m, const char *n, int32_t i) { Message v; return m.FindMessage(n, i, &v); }},
        {"pointer", kPointerType, [](Message &m, const char *n) { return m.AddPointer(n, &anchor); },
         [](const Message &m, const char *n, int32_t i) { void *v; return m.FindPointer(n, i, &v); }},
        {"rect", kRectType, [](Message &m, const char *n) { return m.AddRect(n, Rect(0, 0, 180, 100)); },
         [](const Message &m, const char *n, int32_t i) { Rect v; return m.FindRect(n, i, &v); }},
        {"ref", kRefType, [](Message &m, const char *n) { return m.AddRef(n, FileRef{"/tmp", "a.bmp"}); },
         [](const Message &m, const char *n, int32_t i) { FileRef v; return m.FindRef(n, i, &v); }},
    };
}

}  // namespace

TEST(MessageApi, EachTypeKeepsItsValuesAndRefusesEveryOtherType)
{
    for (const TypeOps &t : AllTypes()) {
        SCOPED_TRACE(t.label);
        Message m(1);
        // Two adds under one name make one field with two values, so below index 1 is the last
        // valid one, 2 is just past the end and -1 is just before the start.
        ASSERT_EQ(t.add(m, "f"), kOk);
        ASSERT_EQ(t.add(m, "f"), kOk);
        EXPECT_EQ(m.CountValues("f"), 2);
        EXPECT_EQ(m.CountValues("f", t.code), 2);
        EXPECT_TRUE(m.HasField("f", t.code));
        uint32_t type = 0;
        EXPECT_EQ(m.GetFieldType("f", &type), kOk);
        EXPECT_EQ(type, t.code);
        EXPECT_EQ(t.find(m, "f", 1), kOk);
        EXPECT_EQ(t.find(m, "f", 2), kBadIndex);
        EXPECT_EQ(t.find(m, "f", -1), kBadIndex);
        EXPECT_EQ(t.find(m, "missing", 0), kNameNotFound);
        // The field keeps the type of its first add. Each other type must be refused on add and on
        // find, and the queries that take a type code must answer as if the field were not there.
        for (const TypeOps &other : AllTypes()) {
            if (other.code == t.code)
                continue;
            SCOPED_TRACE(other.label);
            EXPECT_EQ(other.add(m, "f"), kBadType);
            EXPECT_EQ(other.find(m, "f", 0), kBadType);
            EXPECT_FALSE(m.HasField("f", other.code));
            EXPECT_EQ(m.CountValues("f", other.code), 0);
        }
        // Checked after eight refused adds, so a value that slipped in under any type would show
        // here.
        EXPECT_EQ(m.CountValues("f"), 2) << "a refused add must not add";
        EXPECT_EQ(m.CountFields(), 1);
    }
}

TEST(MessageApi, ValuesComeBackInOrderAndFailuresLeaveOutputAlone)
{
    Message m;
    m.AddInt32("n", 10);
    m.AddInt32("n", -20);
    m.AddInt32("n", INT32_MIN);
    // The length is given because a string built from the bare literal would end at the zero byte;
    // the message has to keep all three bytes.
    m.AddString("s", std::string("a\0b", 3));
    m.AddString("s", "");
    m.AddRef("r", FileRef{"/home/ann/maps", "x.bmp"});
    m.AddRect("box", Rect(1.5f, 2, 3, 4));
    m.AddInt8("b", -128);

    const int32_t expected[] = {10, -20, INT32_MIN};
    int32_t n = 0;
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_EQ(m.FindInt32("n", i, &n), kOk);
        EXPECT_EQ(n, expected[i]);
    }
    std::string s;
    // Without an index the finder reads the first value: "s" holds two, and this returns the one
    // with the zero byte, not the empty one added later.
    EXPECT_EQ(m.FindString("s", &s), kOk);
    EXPECT_EQ(s, std::string("a\0b", 3));
    EXPECT_EQ(m.FindString("s", 1, &s), kOk);
    EXPECT_EQ(s, "");
    FileRef r;
    EXPECT_EQ(m.FindRef("r", &r), kOk);
    EXPECT_EQ(r.Path(), "/home/ann/maps/x.bmp");
    // An empty leaf name gives the directory itself, with no slash at the end.
    EXPECT_EQ((FileRef{"/home/ann/maps", ""}).Path(), "/home/ann/maps");
    Rect box;
    EXPECT_EQ(m.FindRect("box", &box), kOk);
    EXPECT_EQ(box, Rect(1.5f, 2, 3, 4));
    int8_t b = 0;
    EXPECT_EQ(m.FindInt8("b", &b), kOk);
    EXPECT_EQ(b, -128);

    // A marker value: the three finds below fail for three different reasons, and n still being 99
    // afterwards shows that none of them wrote to it.
    n = 99;
    EXPECT_EQ(m.FindInt32("n", 3, &n), kBadIndex);
    EXPECT_EQ(m.FindInt32("s", 0, &n), kBadType);
    EXPECT_EQ(m.FindInt32("none", 0, &n), kNameNotFound);
    EXPECT_EQ(n, 99);

    // Fields keep the order of their first add.
    std::vector<std::string> names;
    std::string name;
    uint32_t type;
    int32_t count;
    // The loop ends on the status, not on a count: five fields answer for indexes 0 to 4, and
    // index 5 returns kBadIndex.
    for (int32_t i = 0; m.GetFieldInfo(i, &name, &type, &count) == kOk; ++i)
        names.push_back(name + ":" + std::to_string(count));
    EXPECT_EQ(names, (std::vector<std::string>{"n:3", "s:2", "r:1", "box:1", "b:1"}));
    EXPECT_EQ(m.GetFieldInfo(5, &name, &type, &count), kBadIndex);
    EXPECT_EQ(m.GetFieldInfo(-1, &name, &type, &count), kBadIndex);
}

TEST(MessageApi, ReplaceOverwritesOneValueOfTheSameType)
{
    Message m;
    m.AddFloat("f", 1);
    m.AddFloat("f", 2);
    m.AddString("s", "old");
    m.AddMessage("m", Message(6));
    m.AddBool("b", false);

    EXPECT_EQ(m.ReplaceFloat("f", 1, -3), kOk);
    EXPECT_EQ(m.ReplaceString("s", 0, "new"), kOk);
    EXPECT_EQ(m.ReplaceMessage("m", 0, Message(7)), kOk);
    EXPECT_EQ(m.ReplaceBool("b", 0, true), kOk);
    // Index 2 is one past the two values. Replace does not append there, nor does it change a
    // field's type or create a missing name; the count of 2 below confirms the first.
    EXPECT_EQ(m.ReplaceFloat("f", 2, 0), kBadIndex);
    EXPECT_EQ(m.ReplaceInt32("f", 0, 0), kBadType);
    EXPECT_EQ(m.ReplaceRect("nope", 0, Rect()), kNameNotFound);

    float f = 0;
    m.FindFloat("f", 0, &f);
    EXPECT_EQ(f, 1);
    m.FindFloat("f", 1, &f);
    EXPECT_EQ(f, -3);
    EXPECT_EQ(m.CountValues("f"), 2);
    std::string s;
    m.FindString("s", &s);
    EXPECT_EQ(s, "new");
    // The new message comes with its own what code, 7 in place of 6, so the whole value was
    // swapped and not just its fields.
    EXPECT_EQ(m.MessageAt("m")->what, 7u);
    bool b = false;
    m.FindBool("b", &b);
    EXPECT_TRUE(b);
}

TEST(MessageApi, RemoveKeepsTheOrderOfTheOthers)
{
    Message m;
    m.AddInt32("a", 1);
    m.AddInt32("b", 2);
    m.AddInt32("c", 3);
    EXPECT_EQ(m.RemoveField("b"), kOk);
    EXPECT_EQ(m.RemoveField("b"), kNameNotFound);
    // The int32 type went with the removed field, so a float is accepted under the same name.
    m.AddFloat("b", 4);  // a new field, of any type, at the end
    std::string name;
    std::string order;
    // The outputs for type and count may be null when just the name is wanted.
    for (int32_t i = 0; m.GetFieldInfo(i, &name, nullptr, nullptr) == kOk; ++i)
        order += name;
    EXPECT_EQ(order, "acb");
    m.MakeEmpty();
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_EQ(m.CountFields(), 0);
}

TEST(MessageApi, NestedMessagesAreCopiesAndMayComeFromThemselves)
{
    Message inner(6);
    inner.AddFloat("x", 1);
    Message outer(2);
    outer.AddMessage("v", inner);
    inner.ReplaceFloat("x", 0, 5);  // the outer one holds its own copy
    float x = 0;
    outer.MessageAt("v")->FindFloat("x", &x);
    EXPECT_EQ(x, 1);

    // Adding a message to itself and replacing a value with a part of itself.
    outer.AddMessage("self", outer);
    // The copy is of outer as it was before the add, with "v" alone, hence one field and no "self"
    // inside "self".
    const Message *self = outer.MessageAt("self");
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->CountFields(), 1);
    EXPECT_TRUE(self->HasField("v", kMessageType));
    // The argument lies inside the field being extended, so the add must not lose it if the stored
    // values move.
    outer.AddMessage("v", *outer.MessageAt("v"));
    EXPECT_EQ(outer.CountValues("v"), 2);
    // The source is a part of the value being overwritten and must be copied before the old value
    // goes. "self" then becomes the inner message, with what code 6.
    outer.ReplaceMessage("self", 0, *outer.MessageAt("self")->MessageAt("v"));
    EXPECT_EQ(outer.MessageAt("self")->what, 6u);
    outer = *outer.MessageAt("self");
    EXPECT_EQ(outer.what, 6u);
    EXPECT_TRUE(outer.HasField("x", kFloatType));

    // "x" exists but holds a float: a wrong type gives null just as a missing name does.
    EXPECT_EQ(outer.MessageAt("x"), nullptr);
    EXPECT_EQ(outer.MessageAt("missing"), nullptr);
}

TEST(MessageApi, NullNamesAndOutputsAreRefused)
{
    Message m;
    EXPECT_EQ(m.AddInt32(nullptr, 1), kBadValue);
    EXPECT_EQ(m.AddString("s", static_cast<const char *>(nullptr)), kBadValue);
    EXPECT_TRUE(m.IsEmpty());
    m.AddInt32("n", 1);
    EXPECT_EQ(m.FindInt32("n", 0, nullptr), kBadValue);
    // "n" holds an int32, yet the status is kBadValue and not kBadType: the null output is
    // reported ahead of the type mismatch.
    EXPECT_EQ(m.FindPointer("n", 0, nullptr), kBadValue);
    EXPECT_EQ(m.GetFieldType("n", nullptr), kBadValue);
    int32_t n;
    // A null name is kBadValue when adding but simply not found when finding.
    EXPECT_EQ(m.FindInt32(nullptr, &n), kNameNotFound);
    EXPECT_FALSE(m.HasField(nullptr));
}

TEST(MessageApi, EqualityIsBitForBit)
{
    Message a, b;
    // The two zeros are equal under float comparison and differ in the sign bit alone, so this
    // catches a comparison by value.
    a.AddFloat("f", 0.0f);
    b.AddFloat("f", -0.0f);
    EXPECT_NE(a, b) << "+0 and -0 differ";
    // A NaN is unequal to itself as a float. The argument of nanf selects the payload bits, so "1"
    // and "1" match while "1" and "2" do not.
    a.ReplaceFloat("f", 0, std::nanf("1"));
    b.ReplaceFloat("f", 0, std::nanf("1"));
    EXPECT_EQ(a, b) << "the same NaN is the same value";
    b.ReplaceFloat("f", 0, std::nanf("2"));
    EXPECT_NE(a, b);

    Message c, d;
    c.AddInt32("x", 1);
    c.AddInt32("y", 1);
    d.AddInt32("y", 1);
    d.AddInt32("x", 1);
    EXPECT_NE(c, d) << "order counts";
    d = c;
    // After the assignment the fields are identical, so the what code alone makes the two unequal.
    d.what = 5;
    EXPECT_NE(c, d);
}

TEST(MessageApi, DumpShowsNestingAndEscapesBytes)
{
    Message m(2);
    m.AddString("name", std::string("W\0\"d", 4));
    Message v(6);
    v.AddFloat("x", 2.5f);
    m.AddMessage("scale", v);
    const std::string dump = m.ToString();
    // The four bytes W, zero, quote, d print as W\x00\"d: the zero in hex, the quote behind a
    // backslash.
    EXPECT_NE(dump.find("name[0] CSTR \"W\\x00\\\"d\""), std::string::npos) << dump;
    // The nested message's fields are indented by four spaces and its closing brace by two, one
    // level less.
    EXPECT_NE(dump.find("scale[0] MSGG what 0x00000006 {\n    x[0] FLOT 2.5\n  }"), std::string::npos) << dump;
}

TEST(MessageApi, PointersStayBehindWhenFlattened)
{
    int target = 0;
    Message m(0x800a);
    m.AddPointer("source", &target);
    m.AddInt32("index", 4);
    void *p = nullptr;
    EXPECT_EQ(m.FindPointer("source", &p), kOk);
    EXPECT_EQ(p, &target);

    Message back;
    ASSERT_EQ(back.Unflatten(m.Flatten()), kOk);
    EXPECT_FALSE(back.HasField("source"));
    int32_t index = 0;
    EXPECT_EQ(back.FindInt32("index", &index), kOk);
    EXPECT_EQ(index, 4);
    // The size has to leave the pointer field out as well, or it would not match the bytes
    // written.
    EXPECT_EQ(m.FlattenedSize(), m.Flatten().size());

    Message only;
    only.AddPointer("p", &target);
    Message empty;
    // With nothing but a pointer, the flattened form is still valid and reads back as a message
    // without fields.
    ASSERT_EQ(empty.Unflatten(only.Flatten()), kOk);
    EXPECT_TRUE(empty.IsEmpty());
}
