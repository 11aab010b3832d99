// The model's POV-Ray text keeps its decimal points when the process has
// taken a locale that writes decimal commas, as a Qt program or a core user
// calling setlocale(LC_ALL, "") does.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "ModelSamples.h"
#include "model/LibraryInclude.h"
#include "support/TestPaths.h"

namespace {

// Takes a comma locale for the process: an installed one, or one generated
// into a private folder. False when neither is possible here.
bool TakeCommaLocale(const testing_support::TempDir &dir)
{
    for (const char *name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8"}) {
        if (setlocale(LC_ALL, name) != nullptr)
            return true;
    }
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + dir.Path() + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return false;
    setenv("LOCPATH", dir.Path().c_str(), 1);
    return setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

std::string TextOf(Texture &texture) { return texture.Text(0); }

}  // namespace

TEST(ModelLocale, TextKeepsDecimalPointsUnderACommaLocale)
{
    const std::string inC = TextOf(*model_samples::RichTexture());
    Texture wood("Wood");
    std::vector<Texture *> library{&wood};
    const std::string includeInC = LibraryInclude::Text(library, "1.0");

    testing_support::TempDir dir;
    if (!TakeCommaLocale(dir))
        GTEST_SKIP() << "no locale with decimal commas can be had here";
    char probe[16];
    snprintf(probe, sizeof probe, "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5") << "the locale taken does not write decimal commas";

    EXPECT_EQ(TextOf(*model_samples::RichTexture()), inC);
    EXPECT_EQ(LibraryInclude::Text(library, "1.0"), includeInC);
    setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
}
