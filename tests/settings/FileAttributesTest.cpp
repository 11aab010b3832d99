/*
 * Pins down the attribute file's byte layout and how FileAttributes behaves on reads, refused
 * values, failed writes and damaged input. U32, Record and Header build expected or broken files
 * by hand, so the class is compared with bytes it did not produce. Tests write through one object
 * and often read through a second one on the same path, which shows that the values reached the
 * file. A damaged file still opens without error but holds no attributes.
 */
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>

#include "kit/FileAttributes.h"
#include "settings/Scoped.h"
#include "support/TestPaths.h"

using kit::FileAttributes;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Four bytes, least significant first, as the literal in WritesTheDocumentedBytes shows. The
// explicit length keeps the zero bytes, which would otherwise end the string.
std::string U32(uint32_t value)
{
    uint8_t bytes[4];
    kit::StoreUInt32(bytes, value);
    return std::string(reinterpret_cast<char *>(bytes), 4);
}

// One attribute record as the format lays it out.
std::string Record(const std::string &name, uint32_t type, const std::string &value)
{
    // Lengths come before the name and the value, and neither has a terminator: "good" with the
    // value "yes" takes 4 + 4 + 4 + 4 + 3 = 19 bytes.
    return U32(uint32_t(name.size())) + name + U32(type) + U32(uint32_t(value.size())) + value;
}

// Twelve bytes: the magic, format version 1 and the number of records that follow.
std::string Header(uint32_t count) { return "KATR" + U32(1) + U32(count); }

std::vector<std::string> FilesIn(const std::string &directory)
{
    // Directory order is unspecified, so comparing the whole list is dependable only while one
    // file is expected.
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    return names;
}

// Turns a failed read into its code in angle brackets, so that an error can't be mistaken for an
// empty value. It reads at most 63 bytes, enough for the short values used here.
std::string ReadString(const FileAttributes &attributes, const char *name)
{
    char buffer[64] = {};
    ssize_t got = attributes.ReadAttr(name, kit::kStringAttribute, buffer, sizeof buffer - 1);
    return got < 0 ? "<" + std::to_string(got) + ">" : std::string(buffer, size_t(got));
}

}  // namespace

TEST(FileAttributes, WritesTheDocumentedBytes)
{
    TempDir temp;
    FileAttributes attributes(temp.File("f"), FileAttributes::kReadWrite);
    uint8_t value[4];
    // Four different bytes, so a wrong byte order can't go unnoticed.
    kit::StoreUInt32(value, 0x01020305);
    ASSERT_EQ(attributes.WriteAttr("renderquality", kit::kUInt32Attribute, value, 4), 4);
    // The length is given because the literal contains zeros: 12 for the header, 4 + 13 for the
    // name, 4 for the type, 4 for the size and 4 for the value make 41.
    EXPECT_EQ(ReadFile(temp.File("f")),
              std::string("KATR\x01\0\0\0\x01\0\0\0\x0d\0\0\0renderquality"
                          "GNLU\x04\0\0\0\x05\x03\x02\x01",
                          41));
    EXPECT_EQ(FilesIn(temp.Path()), std::vector<std::string>{"f"});  // no temporary left over
}

TEST(FileAttributes, ReadsBackByNameAndType)
{
    TempDir temp;
    std::string path = temp.File("f");
    // Only read-write mode creates a missing file; read-only reports an error.
    EXPECT_EQ(FileAttributes(path, FileAttributes::kReadOnly).InitCheck(), kit::kFileError);

    FileAttributes writer(path, FileAttributes::kReadWrite);
    ASSERT_EQ(writer.InitCheck(), kit::kOk);
    EXPECT_EQ(ReadFile(path), "");  // created empty, reads as no attributes
    EXPECT_EQ(writer.WriteAttr("a", kit::kStringAttribute, "alpha", 5), 5);
    EXPECT_EQ(writer.WriteAttr("b", kit::kStringAttribute, "beta", 4), 4);
    EXPECT_EQ(writer.WriteAttr("a", kit::kBoolAttribute, "\1", 1), 1);  // replaced, type too
    EXPECT_EQ(writer.WriteAttr("empty", kit::kStringAttribute, nullptr, 0), 0);
    EXPECT_EQ(writer.WriteAttr("", kit::kStringAttribute, "x", 1), kit::kBadValue);
    // A name of 256 bytes is refused, as the empty one is.
    EXPECT_EQ(writer.WriteAttr(std::string(256, 'n').c_str(), kit::kStringAttribute, "x", 1),
              kit::kBadValue);
    // One byte over the limit is enough for a refusal.
    std::vector<char> huge(FileAttributes::kMaxValueSize + 1);
    EXPECT_EQ(writer.WriteAttr("huge", kit::kStringAttribute, huge.data(), huge.size()),
              kit::kBadValue);

    FileAttributes reader(path, FileAttributes::kReadOnly);
    ASSERT_EQ(reader.InitCheck(), kit::kOk);
    EXPECT_EQ(ReadString(reader, "b"), "beta");
    EXPECT_EQ(ReadString(reader, "empty"), "");
    char two[2];
    // The value has four bytes but the buffer two: the result is the count copied, not the full
    // size, and no terminator is added.
    EXPECT_EQ(reader.ReadAttr("b", kit::kStringAttribute, two, 2), 2);  // at most size
    EXPECT_EQ(std::string(two, 2), "be");
    uint8_t flag = 0;
    EXPECT_EQ(reader.ReadAttr("a", kit::kBoolAttribute, &flag, 1), 1);
    EXPECT_EQ(flag, 1);
    // The type has to match the stored one. "a" was first a string, but its replacement made it a
    // bool.
    EXPECT_EQ(reader.ReadAttr("a", kit::kStringAttribute, two, 2), kit::kBadType);
    EXPECT_EQ(reader.ReadAttr("missing", kit::kStringAttribute, two, 2), kit::kNameNotFound);
    EXPECT_EQ(reader.WriteAttr("c", kit::kStringAttribute, "c", 1), kit::kBadValue);
}

TEST(FileAttributes, OnlyRegularFilesOpen)
{
    TempDir temp;
    std::filesystem::create_directory(temp.File("dir"));
    // A plain open of a FIFO for reading waits for a writer, so a missing check could show up here
    // as a hang, not as a failed expectation.
    ASSERT_EQ(mkfifo(temp.File("fifo").c_str(), 0600), 0);
    for (const char *name : {"dir", "fifo"})
        for (auto mode : {FileAttributes::kReadOnly, FileAttributes::kReadWrite})
            EXPECT_EQ(FileAttributes(temp.File(name), mode).InitCheck(), kit::kFileError) << name;
    // Read-write mode creates the file but not the folders above it.
    EXPECT_EQ(FileAttributes(temp.File("no/such/f"), FileAttributes::kReadWrite).InitCheck(),
              kit::kFileError);
}

TEST(FileAttributes, FailedWriteLeavesTheOldFile)
{
    TempDir temp;
    std::string path = temp.File("f");
    FileAttributes attributes(path, FileAttributes::kReadWrite);
    ASSERT_EQ(attributes.WriteAttr("a", kit::kStringAttribute, "old", 3), 3);
    std::string before = ReadFile(path);
    {
        // Both writes must fail inside this block: one replaces an attribute, the other adds one.
        ScopedNoFileGrowth full;
        EXPECT_LT(attributes.WriteAttr("a", kit::kStringAttribute, "new", 3), 0);
        EXPECT_LT(attributes.WriteAttr("b", kit::kStringAttribute, "b", 1), 0);
    }
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(FilesIn(temp.Path()), std::vector<std::string>{"f"});
    // Nothing of the failed writes lingers in memory to surface later.
    EXPECT_EQ(ReadString(attributes, "a"), "old");
    // A later write that succeeds would carry "b" or the new "a" into the file, had the object
    // kept them. The fresh reader below shows that it did not.
    ASSERT_EQ(attributes.WriteAttr("c", kit::kStringAttribute, "c", 1), 1);
    FileAttributes reader(path, FileAttributes::kReadOnly);
    EXPECT_EQ(ReadString(reader, "b"), "<" + std::to_string(kit::kNameNotFound) + ">");
    EXPECT_EQ(ReadString(reader, "a"), "old");
}

TEST(FileAttributes, DamagedFilesReadAsEmpty)
{
    // This sound record comes first in nearly every case, so a reader that kept what it had parsed
    // before the damage would still find "good" and fail the test.
    const std::string good = Record("good", kit::kStringAttribute, "yes");
    const std::string valid = Header(2) + good + Record("other", kit::kBoolAttribute, "\1");
    // Each case breaks one rule. Sizes such as 0xFFFFFFF0 also catch 32-bit sums that wrap: adding
    // 16 gives 0, which would look as if it fitted.
    std::vector<std::pair<std::string, std::string>> cases = {
        {"bad magic", "KATX" + U32(1) + U32(1) + good},
        {"other version", "KATR" + U32(2) + U32(1) + good},
        {"absurd count", Header(0xFFFFFFFF) + good},
        {"count past the records", Header(2) + good},
        {"zero name length", Header(2) + good + Record("", kit::kStringAttribute, "x")},
        {"absurd name length", Header(2) + good + U32(0xFFFFFFF0) + "x"},
        {"absurd value size",
         Header(2) + good + U32(1) + "v" + U32(kit::kStringAttribute) + U32(0xFFFFFFF0) + "x"},
        {"zero inside a name", Header(2) + good + Record(std::string("a\0b", 3), 1, "x")},
        {"duplicate name", Header(2) + good + good},
        {"trailing bytes", valid + "?"},
        {"short header", "KATR" + U32(1)},
    };
    // Sound records, but more of them than a file may hold.
    std::string oversized = Header(17) + good;
    for (int i = 0; i < 16; ++i)
        oversized += Record("big" + std::to_string(i), 1, std::string(FileAttributes::kMaxValueSize, 'x'));
    // Guards the case itself: if the limits change so that 16 full values fit, the test stops here
    // instead of checking a file that is allowed.
    ASSERT_GT(oversized.size(), FileAttributes::kMaxFileSize);
    cases.push_back({"oversized", oversized});
    // Tries each proper prefix of the valid file. Length 0 is left out, as an empty file is not
    // damaged.
    for (size_t length = 1; length < valid.size(); ++length)
        cases.push_back({"truncated to " + std::to_string(length), valid.substr(0, length)});

    TempDir temp;
    std::string path = temp.File("f");
    ASSERT_TRUE(WriteFile(path, valid));
    // The intact file has to read correctly first, or the missing attribute in the loop would
    // prove nothing.
    ASSERT_EQ(ReadString(FileAttributes(path, FileAttributes::kReadOnly), "good"), "yes");
    for (const auto &[what, bytes] : cases) {
        ASSERT_TRUE(WriteFile(path, bytes));
        FileAttributes attributes(path, FileAttributes::kReadOnly);
        EXPECT_EQ(attributes.InitCheck(), kit::kOk) << what;
        EXPECT_EQ(ReadString(attributes, "good"), "<" + std::to_string(kit::kNameNotFound) + ">")
            << what;
    }

    // Random bytes, bare and behind a valid header so the records get parsed.
    std::mt19937 random(20240611);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(random() % 300, '\0');
        for (char &c : bytes)
            c = char(random());
        // Odd rounds get a header claiming 0 to 7 records; even rounds stay bare.
        if (round % 2)
            bytes = Header(random() % 8) + bytes;
        ASSERT_TRUE(WriteFile(path, bytes));
        FileAttributes attributes(path, FileAttributes::kReadOnly);
        EXPECT_EQ(attributes.InitCheck(), kit::kOk);
        // The result is ignored, since random bytes have no expected value; the read only has to
        // return.
        ReadString(attributes, "good");
    }

    // Writing over a damaged file leaves a sound one.
    ASSERT_TRUE(WriteFile(path, Header(0xFFFFFFFF) + good));
    FileAttributes writer(path, FileAttributes::kReadWrite);
    ASSERT_EQ(writer.WriteAttr("fresh", kit::kStringAttribute, "1", 1), 1);
    // The first record was intact before the write, yet it is not salvaged: the new file holds
    // "fresh" alone.
    EXPECT_EQ(ReadFile(path), Header(1) + Record("fresh", kit::kStringAttribute, "1"));
}
