// kelvane import, run as the real executable: the report on standard
// output, errors on standard error, the textures in the library.

#include <gtest/gtest.h>

#include <algorithm>

#include "cli/KelvaneRun.h"
#include "library/TextureLibrary.h"
#include "model/Texture.h"
#include "support/TestPaths.h"

using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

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

TEST(ImportCommand, ReportsEachDeclarationAndKeepsExistingNamesApart)
{
    TempDir home;
    KelvaneRunner kelvane(home.Path());
    const std::string lib = home.File("lib");  // made by the first import
    const std::string file = home.File("mine.inc");
    ASSERT_TRUE(WriteFile(file, "#include \"colors.inc\"\n#declare Jade = texture { pigment { Green } }\n"
                                "#declare Glow = pigment { gradient <1, 1, 0> }\n#declare Size = 2;\n"));
    const std::string report = file + ":2: imported Jade\n" + file +
                               ":3: skipped Glow: a gradient along another direction than x, y or z\n" + file +
                               ":4: skipped Size: a float, not a texture\n";

    KelvaneRun run = kelvane.Run({"--library", lib, "import", file});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, report + "1 imported, 2 skipped\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(LibraryNames(lib), std::vector<std::string>{"Jade"});

    run = kelvane.Run({"import", file, "--library", lib});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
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
    EXPECT_EQ(run.out, home.File("good.inc") + ":1: imported Kept\n1 imported, 0 skipped\n");
    EXPECT_EQ(run.err, "kelvane: " + home.File("bad.inc") + ":2: Expected '}' to close the pigment\n");
    EXPECT_EQ(LibraryNames(lib), std::vector<std::string>{"Kept"});

    const KelvaneRun missing = kelvane.Run({"--library", lib, "import"});
    EXPECT_EQ(missing.exitStatus, 2);
}

}  // namespace
