// What counts as the image asked for: each format POV-Ray writes, as it
// writes it, and the same files of another size or cut short.
#include "render/RenderedImage.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "support/TestPaths.h"

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

TEST(RenderedImage, PovRaysImagesPassAndDamagedOnesSayWhatIsWrong)
{
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir.File("s.pov"), "camera { location -3*z look_at 0 }\n"
                                             "light_source { <9, 9, -9> rgb 1 }\n"
                                             "sphere { 0, 1 pigment { rgb <1, 0.5, 0.2> } }\n"));
    struct Case {
        const char *option;
        const char *extension;
        long kept;  // bytes of a file cut short; below 0, from its end
    } cases[] = {
        {"+FN", ".png", -1},
        // The pixels, then TGA 2.0's extension area and footer.
        {"+FT", ".tga", 18 + 7 * 5 * 3 - 1},
        {"+FC", ".tga", 18 + 8},  // a few run-length packets
        {"+FP", ".ppm", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.option);
        const std::string image = dir.File(std::string("image") + c.extension);
        const std::string command = "cd '" + dir.Path() + "' && povray +Is.pov +W7 +H5 -D " + c.option + " +O" +
                                    "image" + c.extension + " >/dev/null 2>&1";
        ASSERT_EQ(system(command.c_str()), 0);
        EXPECT_EQ(RenderedImage::Problem(image, c.extension, 7, 5), "");
        EXPECT_EQ(RenderedImage::Problem(image, c.extension, 0, 0), "") << "no size asked for";
        EXPECT_EQ(RenderedImage::Problem(image, c.extension, 8, 5), "POV-Ray's image is 7x5, not 8x5");

        const std::string bytes = ReadFile(image);
        const size_t kept = c.kept >= 0 ? size_t(c.kept) : bytes.size() - size_t(-c.kept);
        ASSERT_LT(kept, bytes.size());
        ASSERT_TRUE(WriteFile(image, bytes.substr(0, kept)));
        EXPECT_EQ(RenderedImage::Problem(image, c.extension, 7, 5), "POV-Ray's image is cut short");
        ASSERT_TRUE(WriteFile(image, bytes.substr(0, 10)));
        EXPECT_NE(RenderedImage::Problem(image, c.extension, 7, 5), "");
    }
    EXPECT_EQ(RenderedImage::Problem(dir.File("none.png"), ".png", 7, 5), "POV-Ray wrote no image");
}

}  // namespace
