// Pigments: the text of every kind, the image map line, the image path rule
// and the archive.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "model/Pigment.h"
#include "ModelSamples.h"
#include "support/CapturedErrors.h"

namespace {

using model_samples::Patterned;
using testing_support::CapturedTraces;

// The lines that Patterned's values give a color-mapped kind, between its keyword line and the
// closing brace. The two leading tabs fit Text(1) only, and the order counts: turbulence comes
// before the map, the other values after it.
const char kPatternedBlock[] =
    "\t\tturbulence 0.500\n"
    "\t\tcolor_map {\n"
    "\t\t\t[ 0.000 color rgb <0.000, 0.000, 0.000>]\n"
    "\t\t\t[ 1.000 color rgb <1.000, 1.000, 1.000>]\n"
    "\t\t}\n"
    "\t\toctaves 3.000\n"
    "\t\tomega 0.600\n"
    "\t\tlambda 2.500\n"
    "\t\tfrequency 2.000\n"
    "\t\tphase 0.250\n";

// The type is used as an index into both string tables, so each row here must stand at the
// position of its enum value.
TEST(PigmentTables, KeywordsAndMenuNames)
{
    const std::vector<std::pair<const char *, const char *>> kinds = {
        {"color", "Color"},         {"image_map", "Image map"}, {"agate", "Agate"},     {"bozo", "Bozo"},
        {"checker", "Checker"},     {"crackle", "Crackle"},     {"cylindrical", "Cylindrical"},
        {"dents", "Dents"},         {"granite", "Granite"},     {"gradient", "Gradient"}, {"hexagon", "Hexagon"},
        {"leopard", "Leopard"},     {"mandel", "Mandel"},       {"marble", "Marble"},   {"onion", "Onion"},
        {"quilted", "Quilted"},     {"spherical", "Spherical"}, {"spiral1", "Spiral1"}, {"spiral2", "Spiral2"},
        {"wood", "Wood"},           {"wrinkles", "Wrinkles"},   {"ripples", "Ripples"}, {"waves", "Waves"},
        {"radial", "Radial"},
    };
    // Stops the test when the counts differ, because the loop below would otherwise read past the
    // end of kinds.
    ASSERT_EQ(int(kinds.size()), kPigmentTypeCount);
    for (int i = 0; i < kPigmentTypeCount; ++i) {
        EXPECT_STREQ(pigmentTypeStrings[i], kinds[i].first) << i;
        EXPECT_STREQ(nicePigmentTypeStrings[i], kinds[i].second) << i;
    }
    // Archives store the type as a plain int32, so these numbers are part of the saved form.
    // Putting a new kind in the middle would turn a stored 15 into something other than quilted.
    EXPECT_EQ(PIGMENT_RADIAL, 23);
    EXPECT_EQ(PIGMENT_QUILTED, 15);
}

TEST(PigmentText, KindsWithTheirOwnLines)
{
    // Each row starts from the same Patterned pigment, so the texts differ through the type alone.
    // The values 24 and -1 lie just outside the 24 kinds at either end, where indexing the string
    // tables would go out of bounds.
    struct Case {
        PigmentType type;
        std::string text;
    } cases[] = {
        {PIGMENT_COLOR, "\tpigment {\n\t\tcolor rgb <1.000, 0.000, 0.000>\n\t}\n"},
        // Frequency and phase change which color a cell gets; the turbulence
        // values are the model's for the color-mapped kinds alone.
        {PIGMENT_CHECKER,
         "\tpigment {\n\t\tchecker\n\t\tcolor rgb <1.000, 0.000, 0.000>, \n"
         "\t\tcolor rgbf <0.000, 1.000, 0.000, 0.500>\n\t\tfrequency 2.000\n\t\tphase 0.250\n\t}\n"},
        {PIGMENT_HEXAGON,
         "\tpigment {\n\t\thexagon\n\t\tcolor rgb <1.000, 0.000, 0.000>, \n"
         "\t\tcolor rgbf <0.000, 1.000, 0.000, 0.500>, \n\t\tcolor rgbt <0.000, 0.000, 1.000, 0.500>\n"
         "\t\tfrequency 2.000\n\t\tphase 0.250\n\t}\n"},
        {PIGMENT_GRADIENT, std::string("\tpigment {\n\t\tgradient y\n") + kPatternedBlock + "\t}\n"},
        {PIGMENT_MANDEL, std::string("\tpigment {\n\t\tmandel 40\n") + kPatternedBlock + "\t}\n"},
        {PIGMENT_QUILTED,
         std::string("\tpigment {\n\t\tquilted control0 0.800 control1 1.200 \n") + kPatternedBlock + "\t}\n"},
        {PIGMENT_SPIRAL1, std::string("\tpigment {\n\t\tspiral1 5\n") + kPatternedBlock + "\t}\n"},
        {PIGMENT_SPIRAL2, std::string("\tpigment {\n\t\tspiral2 5\n") + kPatternedBlock + "\t}\n"},
        // No such kind: the plain color, as an empty pigment makes POV-Ray warn.
        {PigmentType(24), "\tpigment {\n\t\tcolor rgb <1.000, 0.000, 0.000>\n\t}\n"},
        {PigmentType(-1), "\tpigment {\n\t\tcolor rgb <1.000, 0.000, 0.000>\n\t}\n"},
    };
    for (const Case &c : cases) {
        Pigment p = Patterned(c.type);
        EXPECT_EQ(p.Text(1), c.text) << int(c.type);
    }
}

// More iterations than the editor offers are written as they are; only a
// count whose swatch would take minutes or never end is written lower.
TEST(PigmentText, MandelIterations)
{
    // A default pigment has an empty map and default wave values, so the mandel line is all there
    // is inside the block.
    Pigment p;
    p.type = PIGMENT_MANDEL;
    for (const auto &[stored, written] : {std::pair(257, 257), std::pair(5000, 5000), std::pair(1000000, 1000000),
                                          std::pair(1000001, 1000000), std::pair(INT32_MAX, 1000000)}) {
        // The field takes the number directly, so the limit has to be applied by Text: 1000000
        // passes as it is and 1000001 is written as 1000000.
        p.mandelIterations = stored;
        EXPECT_EQ(p.Text(0), "pigment {\n\tmandel " + std::to_string(written) + "\n}\n") << stored;
    }
}

TEST(PigmentText, EveryColorMappedKindWritesKeywordAndBlock)
{
    // Kinds whose first line is the bare keyword. Gradient, mandel, quilted and the two spirals
    // add a value to that line, and color, checker, hexagon and image_map have no such block, so
    // these nine are tested separately.
    const PigmentType mapped[] = {PIGMENT_AGATE,   PIGMENT_BOZO,     PIGMENT_CRACKLE,   PIGMENT_CYLINDRICAL,
                                  PIGMENT_DENTS,   PIGMENT_GRANITE,  PIGMENT_LEOPARD,   PIGMENT_MARBLE,
                                  PIGMENT_ONION,   PIGMENT_SPHERICAL, PIGMENT_WOOD,     PIGMENT_WRINKLES,
                                  PIGMENT_RIPPLES, PIGMENT_WAVES,    PIGMENT_RADIAL};
    for (PigmentType type : mapped) {
        Pigment p = Patterned(type);
        // The keyword is taken from the table, which the table test checks against literal names.
        const std::string head = std::string("\tpigment {\n\t\t") + pigmentTypeStrings[type] + "\n";
        EXPECT_EQ(p.Text(1), head + kPatternedBlock + "\t}\n") << pigmentTypeStrings[type];
    }
}

TEST(PigmentText, DefaultsWriteNothingExtra)
{
    Pigment plain;
    EXPECT_EQ(plain.Text(1), "\tpigment {\n\t\tcolor rgb <0.000, 0.000, 0.000>\n\t}\n");

    // An empty map is left out: POV-Ray refuses it and has a map of its own.
    Pigment quilted;
    // At their defaults the two controls are left out, but the space after the keyword remains and
    // is part of the expected text.
    quilted.type = PIGMENT_QUILTED;
    EXPECT_EQ(quilted.Text(0), "pigment {\n\tquilted \n}\n");

    Pigment marble;
    marble.type = PIGMENT_MARBLE;
    // A negative turbulence is treated like none and gives no line, while 0.3 below is written.
    marble.turbulence = -0.3f;
    EXPECT_EQ(marble.Text(0), "pigment {\n\tmarble\n}\n");
    marble.turbulence = 0.3f;
    // One entry is enough for the map to be written.
    marble.colorMap->AddColor(Color(1, 1, 1), 0.5f);
    EXPECT_EQ(marble.Text(0),
                 "pigment {\n\tmarble\n\tturbulence 0.300\n\tcolor_map {\n"
                 "\t\t[ 0.500 color rgb <1.000, 1.000, 1.000>]\n\t}\n}\n");
}

TEST(PigmentText, OwnTransformsCloseTheBlock)
{
    // One changed component brings out the whole vector, and the others show its defaults: scale.x
    // = 2 gives <2, 1, 1>, rotate.y = 45 gives <0, 45, 0>. POV-Ray applies transforms in the order
    // written, so rotate, scale, translate must not be reordered.
    Pigment p;
    p.rotate.y = 45.0f;
    p.scale.x = 2.0f;
    p.translate.z = -1.0f;
    EXPECT_EQ(p.Text(0),
                 "pigment {\n\tcolor rgb <0.000, 0.000, 0.000>\n"
                 "\trotate <0.000, 45.000, 0.000>\n\tscale <2.000, 1.000, 1.000>\n"
                 "\ttranslate <0.000, 0.000, -1.000>\n}\n");
}

TEST(PigmentText, ImageMapLine)
{
    // Any mode but 0 gives "once", as the row with 5 shows, and interpolate is written only above
    // 0, so -1 is dropped like 0. Filter and transmit disappear at 0. An absent "once" or
    // interpolate still leaves its space behind, which is why the expected lines hold double
    // blanks.
    struct Case {
        const char *path;
        int32_t mode, mapType, interpolate;
        float filter, transmit;
        const char *line;
    } cases[] = {
        {"/boot/home/a.tga.png", 0, 0, 0, 0, 0, "\t\timage_map { \"/boot/home/a.tga.png\"  map_type 0  }\n"},
        {"/home/a.png.tga", 0, 0, 0, 0, 0, "\t\timage_map { \"/home/a.png.tga\"  map_type 0  }\n"},
        {"/home/b.gif", 1, 2, 2, 0, 0, "\t\timage_map { \"/home/b.gif\" once map_type 2 interpolate 2 }\n"},
        {"/home/c.tga", 0, 1, -1, 0, 0, "\t\timage_map { \"/home/c.tga\"  map_type 1  }\n"},
        {"/home/d.bmp", 0, 0, 4, 0.3f, 0,
         "\t\timage_map { \"/home/d.bmp\"  map_type 0 interpolate 4 filter all 0.300 }\n"},
        {"/home/e.png", 5, 0, 0, 0, 0.2f,
         "\t\timage_map { \"/home/e.png\" once map_type 0  transmit all 0.200 }\n"},
        {"/home/f.png", 0, 0, 0, 0.1f, 0.2f,
         "\t\timage_map { \"/home/f.png\"  map_type 0  filter all 0.100 transmit all 0.200 }\n"},
        // The keyword only where POV-Ray would not know the extension.
        {"/maps/stone.JPE", 0, 0, 0, 0, 0, "\t\timage_map { jpeg \"/maps/stone.JPE\"  map_type 0  }\n"},
        {"/boot/home/A.PNG", 0, 0, 0, 0, 0, "\t\timage_map { \"/boot/home/A.PNG\"  map_type 0  }\n"},
        {"/home/photo.jpg", 1, 0, 0, 0, 0, "\t\timage_map { \"/home/photo.jpg\" once map_type 0  }\n"},
        {"/my maps/\"old\" \\brick.png", 0, 0, 0, 0, 0,
         "\t\timage_map { \"/my maps/\\\"old\\\" \\brick.png\"  map_type 0  }\n"},
    };
    for (const Case &c : cases) {
        // A new pigment for each row, so that no path or option carries over from the row before.
        Pigment p;
        p.type = PIGMENT_IMAGE_MAP;
        ASSERT_TRUE(p.SetImagePath(c.path)) << c.path;
        p.mode = c.mode;
        p.mapType = c.mapType;
        p.interpolate = c.interpolate;
        p.mapFilter = c.filter;
        p.mapTransmit = c.transmit;
        EXPECT_EQ(p.Text(1), std::string("\tpigment {\n") + c.line + "\t}\n") << c.path;
    }
}

TEST(ImagePath, LiteralsPovRayReadsBackExactly)
{
    // POV-Ray reads \" in a file name as a quote and keeps any other
    // backslash pair as it stands.
    struct Case {
        // What decides is the length of the run of backslashes before a quote or at the end. Two
        // at the end form a pair and pass; one or three leave a single backslash that would join
        // with the quote after it. A single one before another character, as in a\b, is no
        // problem.
        const char *path;
        const char *literal;
        // When this is false the output is still set, to a complete empty literal of two quotes,
        // so the text around it keeps its quotes balanced.
        bool ok;
    } cases[] = {
        {"", "\"\"", true},
        {"plain.png", "\"plain.png\"", true},
        {"a\"b", "\"a\\\"b\"", true},
        {"a\\b", "\"a\\b\"", true},
        {"a\\\\b", "\"a\\\\b\"", true},
        {"a\\\\", "\"a\\\\\"", true},
        {"a\\\\\"b", "\"a\\\\\\\"b\"", true},
        {"\" #fopen F \"x\" write", "\"\\\" #fopen F \\\"x\\\" write\"", true},
        // A lone backslash before a quote or at the end cannot be written.
        {"a\\\"b", "\"\"", false},
        {"a\\", "\"\"", false},
        {"a\\\\\\", "\"\"", false},
    };
    for (const Case &c : cases) {
        std::string literal;
        EXPECT_EQ(ImageFile::Literal(c.path, &literal), c.ok) << c.path;
        EXPECT_EQ(literal, c.literal) << c.path;
    }
}

TEST(ImagePath, RefusedPathsKeepTheOldOne)
{
    // The old path is set first so that a refused call can be seen to leave it alone.
    Pigment p;
    ASSERT_TRUE(p.SetImagePath("/home/old.png"));
    EXPECT_FALSE(p.SetImagePath(nullptr));
    EXPECT_FALSE(p.SetImagePath("/home/ends in\\"));
    // The slash plus kMaxPathLength letters is one character over the limit. The longest path
    // further down has exactly kMaxPathLength characters and is accepted, so the limit is
    // inclusive.
    EXPECT_FALSE(p.SetImagePath(("/" + std::string(ImageFile::kMaxPathLength, 'a')).c_str()));
    EXPECT_EQ(p.imagePath, "/home/old.png");

    // Written into the field directly, such a path still cannot end the string.
    p.type = PIGMENT_IMAGE_MAP;
    // The assignment goes round the check in SetImagePath. A lone backslash stands before the
    // first quote and another at the end, so no literal can be made, and Text writes a comment and
    // the plain color in place of the image map.
    p.imagePath = "/x\\\" #fopen F \"/tmp/kvn\" write\\";
    EXPECT_EQ(p.Text(0), "pigment {\n\t// no image file chosen\n\tcolor rgb <0.000, 0.000, 0.000>\n}\n");

    const std::string longest = "/" + std::string(ImageFile::kMaxPathLength - 1, 'a');
    EXPECT_TRUE(p.SetImagePath(longest.c_str()));
    EXPECT_EQ(p.imagePath, longest);

    // The same rule for paths found in archives, which are never cut.
    Pigment source;
    source.SetImagePath("/home/new.png");
    kit::Message archive = source.Flatten();
    // Too long by one, holding a zero byte, and ending in a lone backslash. The second needs its
    // explicit length of 13, since a string built from the bare literal would stop at the zero
    // byte after "/home/a".
    const std::string refused[] = {"/" + std::string(ImageFile::kMaxPathLength, 'b'), std::string("/home/a\0b.png", 13),
                                   "/home/bad\\"};
    for (const std::string &path : refused) {
        ASSERT_EQ(archive.ReplaceString("imagePath", 0, path), kit::kOk);
        Pigment target;
        target.SetImagePath("/home/old.png");
        // A refused path does not fail the load: the result is still 0 and only the path keeps its
        // former value.
        ASSERT_EQ(target.Unflatten(&archive), 0);
        EXPECT_EQ(target.imagePath, "/home/old.png") << path.size();
    }
}

TEST(PigmentColorMap, SetColorMapKeepsItsOwnCopy)
{
    Pigment p;
    ColorMap map;
    map.AddColor(Color(1, 0, 0), 0.0f);
    p.SetColorMap(&map);
    // Changes to the caller's map after the call, both a new entry and an edited one, must not
    // reach the pigment: it keeps one cell with red at 1.
    map.AddColor(Color(0, 1, 0), 1.0f);
    map.cells[0].color.red = 0.0f;
    ASSERT_EQ(p.colorMap->cells.size(), 1u);
    EXPECT_EQ(p.colorMap->cells[0].color.red, 1.0f);

    ColorMap *before = p.colorMap.get();
    // Null is ignored, and the pigment keeps the very same map object instead of an empty one.
    p.SetColorMap(nullptr);
    EXPECT_EQ(p.colorMap.get(), before);
    // With source and target the same object, emptying the target before copying would lose the
    // cells.
    p.SetColorMap(p.colorMap.get());  // its own map: still whole
    EXPECT_EQ(p.colorMap->cells.size(), 1u);
}

TEST(PigmentArchive, FieldsInOrder)
{
    // Name, type and position of each field make up the saved form. Code that adds or moves a
    // field in Flatten has to change this list in the same place.
    const std::vector<std::pair<const char *, uint32_t>> fields = {
        {"type", kit::kInt32Type},      {"color1", kit::kMessageType},     {"color2", kit::kMessageType},
        {"color3", kit::kMessageType},  {"colorMap", kit::kMessageType},   {"turbulence", kit::kFloatType},
        {"octaves", kit::kFloatType},   {"omega", kit::kFloatType},        {"lambda", kit::kFloatType},
        {"phase", kit::kFloatType},     {"frequency", kit::kFloatType},    {"direction", kit::kInt8Type},
        {"imagePath", kit::kStringType}, {"mode", kit::kInt32Type},        {"mapType", kit::kInt32Type},
        {"interpolate", kit::kInt32Type}, {"mapFilter", kit::kFloatType},  {"mapTransmit", kit::kFloatType},
        {"mandelIterations", kit::kInt32Type}, {"numberOfArms", kit::kInt32Type}, {"control0", kit::kFloatType},
        {"control1", kit::kFloatType},  {"blockPatternValues", kit::kBoolType}, {"rotate", kit::kMessageType},     {"scale", kit::kMessageType},
        {"translate", kit::kMessageType},
    };
    // A default pigment writes all of these fields too, so default values are stored and not left
    // out.
    const kit::Message archive = Pigment().Flatten();
    // The what code tells kinds of archive apart: Unflatten refuses one that carries 4 with -1.
    // The nested color map and vectors have codes of their own, 8 and 6.
    EXPECT_EQ(archive.what, 3u);
    ASSERT_EQ(archive.CountFields(), int32_t(fields.size()));
    for (size_t i = 0; i < fields.size(); ++i) {
        std::string name;
        uint32_t type = 0;
        int32_t count = 0;
        ASSERT_EQ(archive.GetFieldInfo(int32_t(i), &name, &type, &count), kit::kOk);
        EXPECT_EQ(name, fields[i].first);
        EXPECT_EQ(type, fields[i].second) << name;
        EXPECT_EQ(count, 1) << name;
    }
    EXPECT_EQ(archive.MessageAt("colorMap")->what, 8u);
    EXPECT_EQ(archive.MessageAt("scale")->what, 6u);
}

TEST(PigmentArchive, RoundTripOfEveryField)
{
    const std::unique_ptr<Texture> rich = model_samples::RichTexture();
    const kit::Message archive = rich->pigment->Flatten();
    Pigment back;
    ASSERT_EQ(back.Unflatten(&archive), 0);
    // Comparing the two archives covers every stored field at once, but only because the sample
    // differs from the defaults throughout: a field that Unflatten skipped would come back as its
    // default and break the match.
    EXPECT_EQ(back.Flatten(), archive);
    // The direct checks catch what the comparison cannot. If control0 were stored under both
    // names, the two archives would agree, yet control1 would come back as 0.8 instead of 1.2.
    EXPECT_EQ(back.control0, 0.8f);
    EXPECT_EQ(back.control1, 1.2f);
    EXPECT_EQ(back.imagePath, rich->pigment->imagePath);
    EXPECT_EQ(back.rotate.type, VECTOR_TEXTURE_ROTATE);
    EXPECT_EQ(back.scale.type, VECTOR_TEXTURE_SCALE);
    EXPECT_EQ(back.translate.type, VECTOR_TEXTURE_TRANSLATE);
}

// An archive written before checker and hexagon were written with their
// frequency and phase: a value left over from another kind, which never
// rendered, still does not; the archive is written back as it was.
TEST(PigmentArchive, OlderCheckerKeepsItsLook)
{
    for (PigmentType type : {PIGMENT_CHECKER, PIGMENT_HEXAGON}) {
        kit::Message older = Patterned(type).Flatten();
        // The absence of this field is what marks an archive as older. Unflatten then still loads
        // frequency and phase, but the text of these two kinds leaves them out.
        older.RemoveField("blockPatternValues");
        Pigment back;
        ASSERT_EQ(back.Unflatten(&older), 0);
        EXPECT_EQ(back.frequency, 2.0f);
        EXPECT_EQ(back.Text(0).find("frequency"), std::string::npos) << back.Text(0);
        EXPECT_EQ(back.Text(0).find("phase"), std::string::npos);
        // The field must stay absent on the way out as well, so that loading the result again
        // gives the same look.
        EXPECT_EQ(back.Flatten(), older);
        back.type = PIGMENT_MARBLE;  // the kind it came from still has them
        EXPECT_NE(back.Text(0).find("frequency 2.000"), std::string::npos);
    }
}

TEST(PigmentArchive, MissingFields)
{
    Pigment source = Patterned(PIGMENT_QUILTED);
    kit::Message archive = source.Flatten();
    archive.RemoveField("frequency");
    archive.RemoveField("phase");
    archive.RemoveField("control1");
    archive.RemoveField("octaves");

    // The target begins with values that differ from the defaults, which separates the two rules:
    // its frequency of 2 must fall back to 1, while its octaves of 9 must stay 9 and not become
    // the source's 3.
    Pigment target = Patterned(PIGMENT_COLOR);
    target.octaves = 9.0f;
    target.control1 = 1.0f;
    target.colorMap->cells.clear();
    ASSERT_EQ(target.Unflatten(&archive), 0);
    EXPECT_EQ(target.frequency, 1.0f);  // missing frequency and phase load their defaults
    EXPECT_EQ(target.phase, 0.0f);
    EXPECT_EQ(target.control1, 1.0f);  // every other missing field keeps its value
    EXPECT_EQ(target.octaves, 9.0f);
    EXPECT_EQ(target.control0, 0.8f);
    EXPECT_EQ(target.type, PIGMENT_QUILTED);
}

TEST(PigmentArchive, RefusedArchives)
{
    Pigment source = Patterned(PIGMENT_MARBLE);
    const kit::Message before = source.Flatten();

    // An archive with another what code is turned down before anything is read, so the pigment's
    // own archive is the same afterwards.
    const kit::Message normalArchive(4);
    EXPECT_EQ(source.Unflatten(&normalArchive), -1);
    EXPECT_EQ(source.Flatten(), before);

    struct Case {
        bool present;
        const char *output;
        kit::status_t status;
    } cases[] = {
        {false, "'color1' : B_NAME_NOT_FOUND\n", kit::kNameNotFound},
        {true, "'color1' : B_BAD_TYPE\n", kit::kBadType},
    };
    for (const Case &c : cases) {
        kit::Message archive = Pigment().Flatten();  // every value at its default
        archive.ReplaceInt32("type", 0, PIGMENT_WOOD);
        archive.RemoveField("color1");
        // The name is there again but holds a bare float where a nested message is expected, which
        // gives the bad type status instead of name not found.
        if (c.present)
            archive.AddFloat("color1", 1.0f);
        Pigment target = Patterned(PIGMENT_MARBLE);
        // Made anew for each case, so the text compared below holds the trace of that one load.
        CapturedTraces traces;
        EXPECT_EQ(target.Unflatten(&archive), c.status);
        EXPECT_EQ(traces.Text(), c.output);
        EXPECT_EQ(target.type, PIGMENT_WOOD);  // read before color1, and nothing after it
        // The type is the one field the failed load changed, so putting it back must give the
        // first archive again. Had reading gone on past color1, the archive's defaults would show,
        // for example a frequency of 1 in place of 2.
        target.type = PIGMENT_MARBLE;
        EXPECT_EQ(target.Flatten(), before);
    }
}

// The letter is written as it is after the gradient keyword, so a quote, a brace or a zero byte
// would spoil the scene text. A capital X is not accepted as an axis either and becomes x like the
// rest. A stored x is not listed, since it could not be told from that fallback.
TEST(PigmentArchive, OnlyAnAxisIsTakenAsDirection)
{
    for (const char direction : {'y', 'z', '"', '}', '\0', 'X'}) {
        kit::Message archive = Pigment().Flatten();
        ASSERT_EQ(archive.ReplaceInt8("direction", 0, int8_t(direction)), kit::kOk);
        Pigment target;
        // A bad letter does not fail the load; it is replaced, and the result is still 0.
        ASSERT_EQ(target.Unflatten(&archive), 0);
        EXPECT_EQ(target.direction, direction == 'y' || direction == 'z' ? direction : 'x') << int(direction);
    }
}

}  // namespace
