// Normals: the text of every kind, the bump map line and the archive.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/Normal.h"
#include "ModelSamples.h"

namespace {

// The enum value of a kind is both its index in the two string tables and the number stored in
// archives, so reordering the kinds would change what existing archives mean.
TEST(NormalTables, KeywordsAndMenuNamesInArchiveOrder)
{
    const std::vector<std::pair<const char *, const char *>> kinds = {
        {"agate", "Agate"},     {"bump_map", "Bump map"}, {"bumps", "Bumps"},     {"crackle", "Crackle"},
        {"dents", "Dents"},     {"granite", "Granite"},   {"marble", "Marble"},   {"leopard", "Leopard"},
        {"none", "None"},       {"onion", "Onion"},       {"wood", "Wood"},       {"wrinkles", "Wrinkles"},
        {"ripples", "Ripples"}, {"waves", "Waves"},
    };
    // A kind added to the enum without a row here stops the test before the loop reads past the
    // end of the list.
    ASSERT_EQ(int(kinds.size()), kNormalTypeCount);
    for (int i = 0; i < kNormalTypeCount; ++i) {
        EXPECT_STREQ(normalTypeStrings[i], kinds[i].first) << i;
        EXPECT_STREQ(niceNormalTypeStrings[i], kinds[i].second) << i;
    }
    // Spot checks on the enum itself: the loop compares only the tables, which could agree while
    // an enumerator had moved.
    EXPECT_EQ(NORMAL_NONE, 8);
    EXPECT_EQ(NORMAL_WAVES, 13);
}

TEST(NormalText, OffWhenNoneOrZero)
{
    // A new normal writes nothing at all, not even an empty block.
    Normal normal;
    EXPECT_EQ(normal.Text(0), "");
    // Turbulence, a rotation and an image path are set to show that none of them brings the block
    // back while value is 0.0.
    for (int kind = 0; kind < kNormalTypeCount; ++kind) {
        Normal n;
        n.type = NormalType(kind);
        n.turbulence = 0.5f;
        n.rotate.x = 10.0f;
        n.SetImagePath("/home/b.gif");
        EXPECT_EQ(n.Text(1), "") << kind;  // value 0.0
        n.value = 0.25f;
        // With a value of 0.25 the kind alone decides, and only NORMAL_NONE stays silent.
        EXPECT_EQ(std::string(n.Text(1)).empty(), kind == NORMAL_NONE) << kind;
    }
}

TEST(NormalText, PatternKinds)
{
    // With only type and value set, the block holds the keyword and the amount and nothing else.
    Normal plain;
    plain.type = NORMAL_BUMPS;
    plain.value = 0.4f;
    EXPECT_EQ(plain.Text(1), "\tnormal {\n\t\tbumps 0.400\n\t}\n");

    // These twelve, with the bump map and none, make up the fourteen kinds.
    const NormalType patterns[] = {NORMAL_AGATE,   NORMAL_BUMPS,   NORMAL_CRACKLE,  NORMAL_DENTS,
                                   NORMAL_GRANITE, NORMAL_MARBLE,  NORMAL_LEOPARD,  NORMAL_ONION,
                                   NORMAL_WOOD,    NORMAL_WRINKLES, NORMAL_RIPPLES, NORMAL_WAVES};
    for (NormalType type : patterns) {
        // The pattern lines come in a fixed order, with the transforms last. The keyword is taken
        // from normalTypeStrings, so this test relies on the table test for the spelling.
        Normal n;
        n.type = type;
        n.value = 0.25f;
        n.turbulence = 0.5f;
        n.octaves = 3.0f;
        n.omega = 0.6f;
        n.lambda = 2.5f;
        n.frequency = 2.0f;
        n.phase = 0.25f;
        n.scale = VectorXYZ(VECTOR_TEXTURE_SCALE, 0.5f, 0.5f, 0.5f);
        n.bumpSize = 3.0f;  // bump maps only
        EXPECT_EQ(n.Text(0), std::string("normal {\n\t") + normalTypeStrings[type] +
                                 " 0.250\n\tturbulence 0.500\n\toctaves 3.000\n\tomega 0.600\n\tlambda 2.500\n"
                                 "\tfrequency 2.000\n\tphase 0.250\n\tscale <0.500, 0.500, 0.500>\n}\n")
            << normalTypeStrings[type];
    }

    // Turbulence is written only when it is above zero; a negative amount is dropped just like
    // 0.0.
    for (float turbulence : {0.0f, -0.5f}) {
        Normal n;
        n.type = NORMAL_WAVES;
        n.value = 0.25f;
        n.turbulence = turbulence;
        EXPECT_EQ(n.Text(0), "normal {\n\twaves 0.250\n}\n");
    }

    // 14 is one past NORMAL_WAVES, the last kind. Such a number has no keyword, so no block may be
    // started, even with a value of 1.0.
    Normal outside;
    outside.type = NormalType(14);
    outside.value = 1.0f;
    EXPECT_EQ(outside.Text(0), "");  // "normal { }" is a parse error
}

TEST(NormalText, BumpMapLine)
{
    // A double space in an expected line is where an optional word was left out: once for mode 0,
    // interpolate for 0 or a negative number. A bump_size of 0.5 is omitted, but 1.0 is written.
    // The file type keyword appears for .targa but not for .tga, .gif or the upper case .GIF.
    struct Case {
        const char *path;
        int32_t mode, mapType, interpolate;
        float bumpSize;
        const char *line;
    } cases[] = {
        {"/boot/home/b.gif", 0, 1, 0, 0.5f, "\t\tbump_map { \"/boot/home/b.gif\"  map_type 1  }\n"},
        {"/boot/home/b.gif", 0, 1, 0, 1.0f, "\t\tbump_map { \"/boot/home/b.gif\"  map_type 1  bump_size 1.000 }\n"},
        {"/boot/home/b.gif", 0, 1, 0, 2.0f, "\t\tbump_map { \"/boot/home/b.gif\"  map_type 1  bump_size 2.000 }\n"},
        {"/home/c.bmp", 1, 0, 2, 0.5f, "\t\tbump_map { \"/home/c.bmp\" once map_type 0 interpolate 2 }\n"},
        {"/home/c.png", 0, 0, -2, 0.5f, "\t\tbump_map { \"/home/c.png\"  map_type 0  }\n"},
        {"/home/c.tga", 0, 0, 0, 0.5f, "\t\tbump_map { \"/home/c.tga\"  map_type 0  }\n"},
        {"/home/C.GIF", 0, 0, 0, 0.5f, "\t\tbump_map { \"/home/C.GIF\"  map_type 0  }\n"},
        {"/home/c.targa", 0, 0, 0, 0.5f, "\t\tbump_map { tga \"/home/c.targa\"  map_type 0  }\n"},
        {"/a \"b\"/c.png", 0, 0, 0, 0.5f, "\t\tbump_map { \"/a \\\"b\\\"/c.png\"  map_type 0  }\n"},
    };
    for (const Case &c : cases) {
        Normal n;
        n.type = NORMAL_BUMP_MAP;
        // The value has to be non-zero for a block to appear, but a bump map does not print it.
        n.value = 1.0f;
        n.turbulence = 0.5f;  // not written for bump maps
        // A refused path would leave the image unset and make the text comparison below
        // meaningless, so the case stops here.
        ASSERT_TRUE(n.SetImagePath(c.path));
        n.mode = c.mode;
        n.mapType = c.mapType;
        n.interpolate = c.interpolate;
        n.bumpSize = c.bumpSize;
        EXPECT_EQ(n.Text(1), std::string("\tnormal {\n") + c.line + "\t}\n") << c.path;
    }
}

// A refused path returns false and leaves the earlier one in place. The three refusals are a null
// pointer, a backslash directly before a quote, and a path one character over the limit.
TEST(NormalImagePath, SameRuleAsThePigment)
{
    Normal n;
    ASSERT_TRUE(n.SetImagePath("/home/old.png"));
    EXPECT_FALSE(n.SetImagePath(nullptr));
    EXPECT_FALSE(n.SetImagePath("/home/x\\\".png"));
    EXPECT_FALSE(n.SetImagePath(std::string(ImageFile::kMaxPathLength + 1, 'a').c_str()));
    EXPECT_EQ(n.imagePath, "/home/old.png");

    // Replacing the string in the archive gets round SetImagePath, so this checks that Unflatten
    // applies the length rule itself. It still returns 0: a bad path is skipped and the target
    // keeps its own, without failing the whole load.
    kit::Message archive = n.Flatten();
    ASSERT_EQ(archive.ReplaceString("imagePath", 0, std::string(ImageFile::kMaxPathLength + 1, 'c')), kit::kOk);
    Normal target;
    target.SetImagePath("/home/kept.png");
    ASSERT_EQ(target.Unflatten(&archive), 0);
    EXPECT_EQ(target.imagePath, "/home/kept.png");
}

// Position, name and type of each field are all pinned, since they make up the stored format.
TEST(NormalArchive, FieldsInOrderAndRoundTrip)
{
    const std::vector<std::pair<const char *, uint32_t>> fields = {
        {"type", kit::kInt32Type},       {"value", kit::kFloatType},     {"turbulence", kit::kFloatType},
        {"octaves", kit::kFloatType},    {"omega", kit::kFloatType},     {"lambda", kit::kFloatType},
        {"phase", kit::kFloatType},      {"frequency", kit::kFloatType}, {"imagePath", kit::kStringType},
        {"mode", kit::kInt32Type},       {"mapType", kit::kInt32Type},   {"interpolate", kit::kInt32Type},
        {"bumpSize", kit::kFloatType},   {"sizesAsShown", kit::kBoolType}, {"rotate", kit::kMessageType},  {"scale", kit::kMessageType},
        {"translate", kit::kMessageType},
    };
    const std::unique_ptr<Texture> rich = model_samples::RichTexture();
    const kit::Message archive = rich->normal->Flatten();
    EXPECT_EQ(archive.what, 4u);
    ASSERT_EQ(archive.CountFields(), int32_t(fields.size()));
    for (size_t i = 0; i < fields.size(); ++i) {
        std::string name;
        uint32_t type = 0;
        int32_t count = 0;
        ASSERT_EQ(archive.GetFieldInfo(int32_t(i), &name, &type, &count), kit::kOk);
        EXPECT_EQ(name, fields[i].first);
        EXPECT_EQ(type, fields[i].second) << name;
    }
    Normal back;
    ASSERT_EQ(back.Unflatten(&archive), 0);
    // Comparing the two archives covers every field at once, as each value in the rich normal
    // differs from its default.
    EXPECT_EQ(back.Flatten(), archive);
    // Each vector also carries a tag for its role, which must come back with the numbers.
    EXPECT_EQ(back.rotate.type, VECTOR_TEXTURE_ROTATE);
    EXPECT_EQ(back.translate.type, VECTOR_TEXTURE_TRANSLATE);
}

TEST(NormalArchive, AnOlderBumpSizeOfOneReadsAsWhatRendered)
{
    // 1.0 was left out of the text, and POV-Ray's own bump size is 0.5.
    kit::Message older(4);
    // There is no sizesAsShown field in this hand-built archive, which sets it apart from what
    // Flatten writes.
    older.AddInt32("type", NORMAL_BUMP_MAP);
    older.AddFloat("bumpSize", 1.0f);
    Normal normal;
    ASSERT_EQ(normal.Unflatten(&older), 0);
    EXPECT_EQ(normal.bumpSize, 0.5f);

    // The same 1.0 written by Flatten is taken at its word and is not turned into 0.5.
    normal.bumpSize = 1.0f;
    const kit::Message archive = normal.Flatten();
    Normal back;
    ASSERT_EQ(back.Unflatten(&archive), 0);
    EXPECT_EQ(back.bumpSize, 1.0f);
}

// Missing fields are treated in two ways: frequency and phase fall back to 1.0 and 0.0, while
// bumpSize keeps what the target had.
TEST(NormalArchive, MissingFieldsAndRefusal)
{
    const std::unique_ptr<Texture> rich = model_samples::RichTexture();
    kit::Message archive = rich->normal->Flatten();
    archive.RemoveField("frequency");
    archive.RemoveField("phase");
    archive.RemoveField("bumpSize");
    Normal target;
    // These differ both from the defaults and from the rich normal, so each result below shows
    // where the value came from.
    target.frequency = 3.0f;
    target.phase = 0.7f;
    target.bumpSize = 5.0f;
    ASSERT_EQ(target.Unflatten(&archive), 0);
    EXPECT_EQ(target.frequency, 1.0f);
    EXPECT_EQ(target.phase, 0.0f);
    EXPECT_EQ(target.bumpSize, 5.0f);
    EXPECT_EQ(target.type, NORMAL_WAVES);

    // A normal archive has the code 4. The finish code 5 is refused, and comparing with this
    // snapshot shows that no field was touched.
    const kit::Message before = target.Flatten();
    const kit::Message finishArchive(5);
    EXPECT_EQ(target.Unflatten(&finishArchive), -1);
    EXPECT_EQ(target.Flatten(), before);
}

}  // namespace
