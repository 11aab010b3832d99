// kelvane import, run as the real executable: the report on standard
// output, errors on standard error, the textures in the library.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "cli/KelvaneRun.h"
#include "library/TextureLibrary.h"
#include "model/Texture.h"
#include "support/TestPaths.h"

using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Reads the library back in the test process, independent of what the command reported. Load fills
// the vector with textures that the caller has to delete, and sorting makes the result independent
// of the order in which they were loaded.
std::vector<std::string> LibraryNames(const std::string &directory)
{
    TextureLibrary library(directory);
    std::vector<Texture *> textures;
    library.Load(&textures);
    std::vector<std::string> names;
    for (Texture *texture : textures) {
        names.push_back(texture->name);
        delete texture;
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Imports the same file twice. The first run finds no library and creates it; the second meets its
// own Jade and must store the new one under another name.
TEST(ImportCommand, ReportsEachDeclarationAndKeepsExistingNamesApart)
{
    TempDir home;
    KelvaneRunner kelvane(home.Path());
    const std::string lib = home.File("lib");  // made by the first import
    const std::string file = home.File("mine.inc");
    ASSERT_TRUE(WriteFile(file, "#include \"colors.inc\"\n#declare Jade = texture { pigment { Green } }\n"
                                "#declare Glow = pigment { slope { y, 0, 0.5 altitude y } }\n#declare Size = 2;\n"));
    const std::string report = file + ":2: imported Jade\n" + file +
                               ":3: skipped Glow: the pattern slope with more in its block than the model holds\n" + file +
                               ":4: skipped Size: a float, not a texture\n";

    KelvaneRun run = kelvane.Run({"--library", lib, "import", file});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, report + "1 imported, 2 skipped\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(LibraryNames(lib), std::vector<std::string>{"Jade"});

    // The option stands after the command this time, which has to work as well.
    run = kelvane.Run({"import", file, "--library", lib});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // Only the first line is compared, up to and including its line end. Without any line end,
    // npos + 1 wraps to 0, the substring is empty and the check fails.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), file + ":2: imported Jade as Jade_2\n");
    EXPECT_EQ(LibraryNames(lib), (std::vector<std::string>{"Jade", "Jade_2"}));
}

TEST(ImportCommand, AFileWithAnErrorImportsNothingAndTheOthersStillDo)
{
    TempDir home;
    KelvaneRunner kelvane(home.Path());
    const std::string lib = home.File("lib");
    ASSERT_TRUE(WriteFile(home.File("bad.inc"), "#declare Lost = pigment { rgb 1 }\n#declare Bad = pigment { rgb 1\n"));
    ASSERT_TRUE(WriteFile(home.File("good.inc"), "#declare Kept = pigment { rgb 0.5 }\n"));

    const KelvaneRun run = kelvane.Run({"--library", lib, "import", home.File("bad.inc"), home.File("good.inc")});
    EXPECT_EQ(run.exitStatus, 1);
    // The totals count good.inc alone, and the status is still 1 although Kept was saved.
    EXPECT_EQ(run.out, home.File("good.inc") + ":1: imported Kept\n1 imported, 0 skipped\n");
    EXPECT_EQ(run.err, "kelvane: " + home.File("bad.inc") + ":2: Expected '}' to close the pigment\n");
    EXPECT_EQ(LibraryNames(lib), std::vector<std::string>{"Kept"});

    const KelvaneRun missing = kelvane.Run({"--library", lib, "import"});
    EXPECT_EQ(missing.exitStatus, 2);
}

// The report follows the save: a texture that could not be written (here a
// file size limit lets the small one through only) is not said to be
// imported.
TEST(ImportCommand, ATextureTheSaveCouldNotWriteIsNotReportedImported)
{
    TempDir home;
    const std::string limited = home.File("limited-kelvane");
    // The script limits files to 8 blocks of 1024 bytes. Ignoring XFSZ survives exec, so a write
    // beyond the limit fails with an error instead of killing the program. exec hands over the
    // process and "$@" passes the arguments unchanged.
    ASSERT_TRUE(WriteFile(limited, "#!/bin/bash\ntrap '' XFSZ\nulimit -f 8\nexec '" + KelvaneRunner::BuiltProgram() +
                                       "' \"$@\"\n"));
    chmod(limited.c_str(), 0755);
    KelvaneRunner kelvane(home.Path(), limited);
    std::string stops;
    // One hundred colour stops, from 0 to 0.99, make Big too large to save under the limit, while
    // Small fits.
    for (int i = 0; i < 100; ++i)
        stops += "[" + std::to_string(i / 100.0) + " rgb <" + std::to_string(i / 100.0) + ", 0.5, 0.2>] ";
    const std::string file = home.File("big.inc");
    ASSERT_TRUE(WriteFile(file, "#declare Small = texture { pigment { rgb 1 } }\n"
                                "#declare Big = texture { pigment { gradient x color_map { " + stops + "} } }\n"));

    const std::string lib = home.File("lib");
    const KelvaneRun run = kelvane.Run({"--library", lib, "import", file});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, file + ":1: imported Small\n" + file +
                           ":2: not imported Big: it could not be saved\n1 imported, 0 skipped, 1 not saved\n");
    EXPECT_NE(run.err.find("the library could not be saved"), std::string::npos) << run.err;
    // Big must not appear in the library, not even as a cut-off file that still loads.
    EXPECT_EQ(LibraryNames(lib), std::vector<std::string>{"Small"});
}

}  // namespace
