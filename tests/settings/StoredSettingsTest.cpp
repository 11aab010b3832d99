/*
 * Checks that settings survive the trip through a file of typed, named attributes, and what a
 * reader gets when that file is missing, damaged or holds values of the wrong type or size. The
 * fixture points HOME and XDG_CONFIG_HOME into a temporary folder, so tests work on a settings
 * file of their own. The usual path is to write a set of changed values, alter single attributes
 * through FileAttributes, read into another object and compare field by field. Two sets of
 * defaults must be kept apart: the constructor's values stay when there is no file, while a file
 * without the attributes gives fallbacks with another frame and scene.
 */
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "kit/Diagnostics.h"
#include "settings/StoredSettings.h"
#include "kit/FileAttributes.h"
#include "settings/Scoped.h"
#include "support/CapturedErrors.h"
#include "support/TestPaths.h"

using kit::FileAttributes;
using testing_support::CapturedErrors;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Uses EXPECT throughout, so one run lists all the fields that differ instead of stopping at the
// first. Gamma is not compared here, it has its own test; a new field needs a line here and a
// value in Changed() to be covered.
void ExpectSame(const StoredSettings &actual, const StoredSettings &expected, const std::string &what = "")
{
    // A failure below is reported at a line of this helper; the trace adds which case called it.
    SCOPED_TRACE(what);
    EXPECT_EQ(actual.frame.left, expected.frame.left);
    EXPECT_EQ(actual.frame.top, expected.frame.top);
    EXPECT_EQ(actual.frame.right, expected.frame.right);
    EXPECT_EQ(actual.frame.bottom, expected.frame.bottom);
    EXPECT_STREQ(actual.imageMapDir, expected.imageMapDir);
    EXPECT_EQ(actual.renderQuality, expected.renderQuality);
    EXPECT_EQ(actual.renderAntialias, expected.renderAntialias);
    EXPECT_STREQ(actual.renderScene, expected.renderScene);
    EXPECT_EQ(actual.renderWidth, expected.renderWidth);
    EXPECT_EQ(actual.renderHeight, expected.renderHeight);
    EXPECT_EQ(actual.renderWalls, expected.renderWalls);
    EXPECT_EQ(actual.renderFloor, expected.renderFloor);
    EXPECT_EQ(actual.renderSky, expected.renderSky);
    EXPECT_STREQ(actual.exportDir, expected.exportDir);
    EXPECT_EQ(actual.libraryWidth, expected.libraryWidth);
    EXPECT_EQ(actual.libraryGrid, expected.libraryGrid);
    EXPECT_EQ(actual.gridSwatchSize, expected.gridSwatchSize);
}

// Every field away from its first-start value.
StoredSettings Changed()
{
    StoredSettings prefs;
    // Fractions and a negative coordinate, so that rounding or an unsigned format would show.
    prefs.SetFrame(kit::Rect(12.5f, -3, 1024.25f, 768));
    prefs.SetImageMapDir("/data/maps");
    prefs.renderQuality = 5;
    prefs.renderAntialias = 0.125f;
    prefs.SetRenderScene("Torus.pov");
    prefs.renderWidth = 320;
    prefs.renderHeight = 240;
    // The three flags are the opposite of what the constructor gives, so one that is lost in the
    // file shows up.
    prefs.renderWalls = false;
    prefs.renderFloor = false;
    prefs.renderSky = true;
    prefs.SetExportDir("/data/export");
    prefs.libraryWidth = 333;
    prefs.libraryGrid = true;
    prefs.gridSwatchSize = 128;
    return prefs;
}

// Member order matters: the paths are built from temp, and the variables are set from the paths.
// Destruction runs backwards, so the environment is restored before the temporary folder object
// ends. The config folder does not exist at first; a test that makes the file without Write() has
// to create it.
class PrefsTest : public ::testing::Test {
protected:
    TempDir temp;
    std::string home = temp.File("home");
    std::string config = temp.File("config");
    std::string path = config + "/KelvanePrefs";
    ScopedEnv homeEnv{"HOME", home.c_str()};
    ScopedEnv configEnv{"XDG_CONFIG_HOME", config.c_str()};

    // What a settings file without any of our attributes reads as.
    StoredSettings Fallbacks()
    {
        // Starts from the constructor's values, which take both folders from HOME, so this only
        // works while homeEnv is in place.
        StoredSettings prefs;
        prefs.SetFrame(kit::Rect(100, 100, 300, 300));
        prefs.SetRenderScene("Sphere.pov");
        return prefs;
    }
};

}  // namespace

TEST_F(PrefsTest, FirstStartKeepsTheConstructorValues)
{
    StoredSettings prefs;
    EXPECT_EQ(StoredSettings::SettingsPath(), path);
    // The missing file is reported as an error, but the object stays usable: the checks below want
    // the values it had before the read.
    EXPECT_EQ(prefs.Read(), kit::kFileError);
    EXPECT_EQ(prefs.GetFrame(), kit::Rect(100, 100, 800, 600));
    EXPECT_STREQ(prefs.GetImageMapDir(), home.c_str());
    EXPECT_EQ(prefs.renderQuality, 9);
    EXPECT_EQ(prefs.renderAntialias, 0.3f);
    EXPECT_STREQ(prefs.renderScene, "Cube.pov");
    EXPECT_EQ(prefs.renderWidth, 96);
    EXPECT_EQ(prefs.renderHeight, 96);
    EXPECT_TRUE(prefs.renderWalls);
    EXPECT_TRUE(prefs.renderFloor);
    EXPECT_FALSE(prefs.renderSky);
    EXPECT_STREQ(prefs.GetExportDir(), home.c_str());
    EXPECT_FALSE(std::filesystem::exists(config));  // reading creates nothing
}

// A file that exists but yields no attribute still reads as kOk, whatever its bytes are; only the
// values tell the difference.
TEST_F(PrefsTest, FileWithoutOurAttributesGivesTheFallbacks)
{
    std::vector<std::pair<std::string, std::function<void()>>> files = {
        {"empty", [&] { WriteFile(path, ""); }},
        {"unknown only",
         [&] {
             FileAttributes(path, FileAttributes::kReadWrite).WriteAttr("other", kit::kStringAttribute, "x", 2);
         }},
        {"garbage", [&] { WriteFile(path, "\x7f" "ELF and then some bytes that are no settings"); }},
        {"truncated", [&] {
             // With just the last byte gone no attribute counts any more, not even those stored
             // well before the cut.
             Changed().Write();
             std::string bytes = ReadFile(path);
             WriteFile(path, bytes.substr(0, bytes.size() - 1));
         }},
    };
    // Needed before the first case: the files are made directly, and only the last case goes
    // through Write().
    std::filesystem::create_directories(config);
    for (const auto &[what, make] : files) {
        make();
        // Starting from changed values proves that Read() sets the fallbacks itself; a field it
        // left alone would keep its changed value and fail.
        StoredSettings prefs = Changed();
        EXPECT_EQ(prefs.Read(), kit::kOk) << what;
        ExpectSame(prefs, Fallbacks(), what);
    }
}

TEST_F(PrefsTest, WriteThenReadGivesBackEveryField)
{
    ASSERT_EQ(Changed().Write(), kit::kOk);  // also creates the missing directory
    StoredSettings prefs;
    ASSERT_EQ(prefs.Read(), kit::kOk);
    ExpectSame(prefs, Changed());

    // Written again over itself, nothing drifts and no temporary is left.
    ASSERT_EQ(prefs.Write(), kit::kOk);
    StoredSettings again;
    again.Read();
    ExpectSame(again, Changed());
    // Counts the entries of the folder: the settings file must be the only one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(config), {}), 1);
}

TEST_F(PrefsTest, AttributesHaveTheirTypesSizesAndByteOrder)
{
    StoredSettings prefs;
    // Four different bytes make the order visible: the low byte 04 has to come first in the file.
    prefs.renderQuality = 0x01020304;
    ASSERT_EQ(prefs.Write(), kit::kOk);
    FileAttributes attributes(path, FileAttributes::kReadOnly);
    // Sizes are those in the file. Strings count their closing zero, so a folder takes home.size()
    // + 1 bytes, and a frame is four floats of 4 bytes, 16 in all.
    struct Expected {
        const char *name;
        uint32_t type;
        size_t size;
    } table[] = {
        {"frame", kit::kRectAttribute, 16},
        {"imagemapdir", kit::kStringAttribute, home.size() + 1},
        {"renderquality", kit::kUInt32Attribute, 4},
        {"renderantialias", kit::kFloatAttribute, 4},
        {"renderscene", kit::kStringAttribute, 9},  // "Cube.pov" and its zero
        {"renderwidth", kit::kUInt32Attribute, 4},
        {"renderheight", kit::kUInt32Attribute, 4},
        {"renderwalls", kit::kBoolAttribute, 1},
        {"renderfloor", kit::kBoolAttribute, 1},
        {"rendersky", kit::kBoolAttribute, 1},
        {"exportdir", kit::kStringAttribute, home.size() + 1},
        {"librarywidth", kit::kUInt32Attribute, 4},
        {"librarygrid", kit::kBoolAttribute, 1},
        {"gridswatchsize", kit::kUInt32Attribute, 4},
    };
    uint8_t buffer[2048];
    for (const Expected &e : table)
        EXPECT_EQ(attributes.ReadAttr(e.name, e.type, buffer, sizeof buffer), ssize_t(e.size)) << e.name;

    attributes.ReadAttr("renderscene", kit::kStringAttribute, buffer, sizeof buffer);
    // The length is given because a plain literal would end at its zero, and that zero is part of
    // what is checked.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), 9), std::string("Cube.pov\0", 9));
    attributes.ReadAttr("renderquality", kit::kUInt32Attribute, buffer, sizeof buffer);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), 4), "\x04\x03\x02\x01");
    attributes.ReadAttr("frame", kit::kRectAttribute, buffer, sizeof buffer);
    // The first two coordinates are both 100: as a float that is 0x42C80000, stored low byte first
    // as 00 00 c8 42.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), 8), std::string("\0\0\xc8\x42\0\0\xc8\x42", 8));
}

TEST_F(PrefsTest, ShortOrForeignValueFallsBackForThatFieldAlone)
{
    // One attribute is replaced per case. A frame of 15 bytes is one short of 16 and falls back
    // whole. A scene name of 255 characters and its zero just fits, 300 does not; 1024 slashes
    // leave no room for a zero in the folder field, so HOME is taken. A string ends at its first
    // zero: "/a", zero, "/b" reads as "/a".
    struct Case {
        const char *name;
        uint32_t type;
        std::string value;
        std::function<void(StoredSettings &)> expect;  // the field's value after reading
    } cases[] = {
        {"renderquality", kit::kUInt32Attribute, "\5\0", [](StoredSettings &p) { p.renderQuality = 9; }},
        {"renderquality", kit::kFloatAttribute, "\5\0\0\0", [](StoredSettings &p) { p.renderQuality = 9; }},
        {"frame", kit::kRectAttribute, "abc", [](StoredSettings &p) { p.SetFrame(kit::Rect(100, 100, 300, 300)); }},
        {"frame", kit::kRectAttribute, std::string(15, '\0'),
         [](StoredSettings &p) { p.SetFrame(kit::Rect(100, 100, 300, 300)); }},
        {"renderantialias", kit::kFloatAttribute, "abc", [](StoredSettings &p) { p.renderAntialias = 0.3f; }},
        {"renderheight", kit::kUInt32Attribute, "", [](StoredSettings &p) { p.renderHeight = 96; }},
        {"renderwalls", kit::kBoolAttribute, "", [](StoredSettings &p) { p.renderWalls = true; }},
        {"rendersky", kit::kBoolAttribute, "", [](StoredSettings &p) { p.renderSky = false; }},
        {"renderscene", kit::kStringAttribute, "", [](StoredSettings &p) { p.SetRenderScene("Sphere.pov"); }},
        {"imagemapdir", kit::kUInt32Attribute, "/x", [&](StoredSettings &p) { p.SetImageMapDir(home.c_str()); }},
        // Longer than the field: not cut into another name.
        {"renderscene", kit::kStringAttribute, std::string(300, 'a') + '\0',
         [](StoredSettings &p) { p.SetRenderScene("Sphere.pov"); }},
        {"exportdir", kit::kStringAttribute, std::string(1024, '/'),
         [&](StoredSettings &p) { p.SetExportDir(home.c_str()); }},
        // Values that do fit, even without their zero or with more after it.
        {"renderscene", kit::kStringAttribute, std::string(255, 's') + '\0',
         [](StoredSettings &p) { p.SetRenderScene(std::string(255, 's').c_str()); }},
        {"imagemapdir", kit::kStringAttribute, "/data", [](StoredSettings &p) { p.SetImageMapDir("/data"); }},
        {"exportdir", kit::kStringAttribute, std::string("/a\0/b", 5), [](StoredSettings &p) { p.SetExportDir("/a"); }},
        {"renderfloor", kit::kBoolAttribute, std::string("\0\1", 2), [](StoredSettings &p) { p.renderFloor = false; }},
    };
    for (const Case &c : cases) {
        std::string what = std::string(c.name) + " of " + std::to_string(c.value.size()) + " bytes";
        // Writes all fields anew, so the damage done by the case before is gone.
        ASSERT_EQ(Changed().Write(), kit::kOk);
        FileAttributes(path, FileAttributes::kReadWrite).WriteAttr(c.name, c.type, c.value.data(), c.value.size());
        StoredSettings prefs;
        ASSERT_EQ(prefs.Read(), kit::kOk);
        // Only the field under test departs from the written values, which also proves that its
        // neighbours are still read from the file.
        StoredSettings expected = Changed();
        c.expect(expected);
        ExpectSame(prefs, expected, what);
    }
}

TEST_F(PrefsTest, WriteKeepsAttributesItDoesNotKnow)
{
    std::filesystem::create_directories(config);
    {
        // The inner block ends this object before Write() works on the same file.
        FileAttributes attributes(path, FileAttributes::kReadWrite);
        attributes.WriteAttr("toolbar", kit::kStringAttribute, "left", 5);
        // An old value of 1, low byte first, for a name the settings do know: Write() must replace
        // it with 5 while it leaves "toolbar" alone.
        attributes.WriteAttr("renderquality", kit::kUInt32Attribute, "\1\0\0\0", 4);
    }
    ASSERT_EQ(Changed().Write(), kit::kOk);
    FileAttributes attributes(path, FileAttributes::kReadOnly);
    char buffer[8] = {};
    EXPECT_EQ(attributes.ReadAttr("toolbar", kit::kStringAttribute, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "left");
    StoredSettings prefs;
    prefs.Read();
    EXPECT_EQ(prefs.renderQuality, 5);
}

TEST_F(PrefsTest, UnwritableSettingsPlaceStopsQuietly)
{
    // The settings directory would lie under a plain file.
    WriteFile(temp.File("plain"), "x");
    // Overrides the fixture's variable for this test and puts it back at the end, before the
    // fixture restores its own.
    ScopedEnv configUnderFile("XDG_CONFIG_HOME", temp.File("plain/config").c_str());
    // Errors are switched on, so the empty text below means that nothing was reported, not that it
    // was filtered out; the caller learns of the failure from the status alone.
    CapturedErrors errors(1);
    EXPECT_EQ(Changed().Write(), kit::kFileError);
    EXPECT_EQ(errors.Text(), "");
}

TEST_F(PrefsTest, FailedFrameWriteIsReportedOnlyWhenErrorsAreOn)
{
    // The file has to exist with known bytes before the limit applies, so that the comparison at
    // the end means something.
    ASSERT_EQ(StoredSettings().Write(), kit::kOk);
    std::string before = ReadFile(path);
    for (int32_t level : {1, 0}) {
        CapturedErrors errors(level);
        // Declared outside the block so that the limit is lifted before the checks run; under it,
        // test output sent to a regular file would fail as well.
        kit::status_t result;
        {
            ScopedNoFileGrowth full;  // the file opens, but no byte can be stored
            result = Changed().Write();
        }
        EXPECT_EQ(result, kit::kFileError);
        // A single message, for the first attribute: after that failure the others are not
        // reported one by one.
        EXPECT_EQ(errors.Text(), level ? "[ERROR  ] Settings file: cannot write attribute 'frame'\n\n" : "");
        // A failed write must leave the earlier settings whole, byte for byte.
        EXPECT_EQ(ReadFile(path), before);
    }
}

// The limits include the closing zero: a scene name has room for 255 characters, a folder for
// 1023. One more is refused with kBadValue.
TEST_F(PrefsTest, SettersRefuseStringsThatDoNotFit)
{
    StoredSettings prefs;
    EXPECT_EQ(prefs.SetRenderScene(std::string(255, 'a').c_str()), kit::kOk);
    EXPECT_EQ(strlen(prefs.renderScene), 255u);
    EXPECT_EQ(prefs.SetRenderScene(std::string(256, 'b').c_str()), kit::kBadValue);
    // The refused name leaves the earlier one in place, neither cleared nor cut to fit.
    EXPECT_EQ(prefs.renderScene, std::string(255, 'a'));
    EXPECT_EQ(prefs.SetImageMapDir(std::string(1024, 'c').c_str()), kit::kBadValue);
    EXPECT_EQ(prefs.SetExportDir(std::string(1023, 'd').c_str()), kit::kOk);
    EXPECT_STREQ(prefs.GetImageMapDir(), home.c_str());
    EXPECT_EQ(prefs.GetExportDir(), std::string(1023, 'd'));
}

TEST_F(PrefsTest, GammaRoundTripsAndIsOneWhenMissingOrUnknown)
{
    EXPECT_EQ(StoredSettings().gamma, WorkingGamma());
    StoredSettings written = Changed();
    written.gamma = WorkingGamma::Srgb();
    ASSERT_EQ(written.Write(), kit::kOk);
    char buffer[16] = {};
    EXPECT_EQ(FileAttributes(path, FileAttributes::kReadOnly)
                  .ReadAttr("assumedgamma", kit::kStringAttribute, buffer, sizeof buffer),
              5);
    StoredSettings prefs;
    ASSERT_EQ(prefs.Read(), kit::kOk);
    EXPECT_EQ(prefs.gamma, WorkingGamma::Srgb());

    // A file from before the setting, or with a value this version does not
    // know, renders as POV-Ray 3.7's scenes do.
    for (const char *value : {"", "2.2", "SRGB"}) {
        SCOPED_TRACE(value);
        // Empties the file, so the gamma attribute of the round before cannot be read again.
        WriteFile(path, "");
        if (*value != '\0')
            FileAttributes(path, FileAttributes::kReadWrite)
                .WriteAttr("assumedgamma", kit::kStringAttribute, value, strlen(value) + 1);
        // Set to the other value first; otherwise a Read() that ignored gamma would pass from the
        // second round on.
        prefs.gamma = WorkingGamma::Srgb();
        ASSERT_EQ(prefs.Read(), kit::kOk);
        EXPECT_EQ(prefs.gamma, WorkingGamma());
    }
}
