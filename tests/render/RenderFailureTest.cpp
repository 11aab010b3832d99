// A failed render told in the texture's terms: real POV-Ray errors of real
// include files, placed in the part of the texture their line lies in.

#include "povray/RenderFailure.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/Finish.h"
#include "model/Pigment.h"
#include "model/Texture.h"
#include "povray/RenderInclude.h"
#include "render/RenderConsole.h"
#include "support/TestPaths.h"

using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// POV-Ray's error lines, as a render job reports them, for a scene that
// includes `include` as krtex.inc.
std::string PovRayErrors(const std::string &include)
{
    TempDir folder;
    WriteFile(folder.File("krtex.inc"), include);
    // The scene draws a sphere with KVN_TEXTURE, so the include has to declare that name. The
    // include is named without a folder, which is why the command first changes into the temporary
    // folder.
    WriteFile(folder.File("scene.pov"), "#version 3.7;\n#include \"krtex.inc\"\n"
                                        "camera { location -3 * z look_at 0 }\n"
                                        "sphere { 0, 1 texture { KVN_TEXTURE } }\n");
    // Only stderr is kept, in console.txt. The image goes to stdout through +O- and is thrown away
    // with it, and 8 by 8 pixels keep the run short. The path stands in single quotes, so it must
    // not contain one itself.
    const std::string command =
        "cd '" + folder.Path() + "' && povray +Iscene.pov -D +W8 +H8 +O- >/dev/null 2>console.txt";
    // The run has to fail, or there is no error to tell. A povray that cannot be run gives a
    // non-zero result too, so the caller also checks that the errors name krtex.inc.
    EXPECT_NE(system(command.c_str()), 0);
    return RenderConsole::ErrorReport(testing_support::ReadFile(folder.File("console.txt")));
}

}  // namespace

// Each include goes through the real parser, and its errors go to DescribeRenderFailure together
// with the same text, since a line number means something only in the text it was counted in.
TEST(RenderFailure, PovRaysPlaceInTheIncludeBecomesThePartOfTheTexture)
{
    Texture lostMap("Lost_Map");
    lostMap.pigment->type = PIGMENT_IMAGE_MAP;
    // SetImagePath has to accept a path with no file behind it; the missing file is found only
    // when POV-Ray reads the include.
    ASSERT_TRUE(lostMap.pigment->SetImagePath("/no/such/wall.png"));
    // The same image in a pigment map, in a texture map.
    Texture lostEntry("Lost_Entry");
    // The image sits three levels down: entry 0 of the texture map, its pigment, then entry 1 of
    // that pigment's map. The expected text still names only the texture map's pigment.
    lostEntry.pigment->type = PIGMENT_BOZO;
    Pigment &inner = *lostEntry.extras.Edit().textures.Add(0).pigment;
    inner.type = PIGMENT_BOZO;
    inner.extras.Edit().parts.pigments.Add(0);
    Pigment &photo = inner.extras.Edit().parts.pigments.Add(1);
    photo.type = PIGMENT_IMAGE_MAP;
    ASSERT_TRUE(photo.SetImagePath("/no/such/wall.png"));
    // The second entry is added last, after the final use of the references into the first one.
    lostEntry.extras.Edit().textures.Add(1);
    Texture shiny("Shiny");
    // A phong above zero makes the finish write a phong statement, which is then misspelt below.
    shiny.finish->phong = 0.5f;
    std::vector<ImageLink> links;
    std::string mistyped = IncludeText(RenderSceneOptions(), &shiny, &links);
    ASSERT_NE(mistyped.find("phong "), std::string::npos);
    // Replaces the six characters of "phong " by a word POV-Ray does not know. No newline is
    // added, so the line in the error still lies inside the finish block.
    mistyped.replace(mistyped.find("phong "), 6, "phong_x ");
    struct Case {
        std::string include;
        // Only the start of the description is compared, so a case can leave the wording of the
        // reason to POV-Ray, as the finish case does.
        std::string expected;
    };
    const Case cases[] = {
        {IncludeText(RenderSceneOptions(), &lostMap, &links),
         "In the pigment's image map: Cannot find file '/no/such/wall.png'"},
        {mistyped, "In the finish: "},
        {IncludeText(RenderSceneOptions(), &lostEntry, &links),
         "In the texture map's pigment: Cannot find file '/no/such/wall.png'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        const std::string &include = c.include;
        const std::string errors = PovRayErrors(include);
        // Without this, the later check that the name is gone from the description would prove
        // nothing.
        ASSERT_NE(errors.find("krtex.inc"), std::string::npos) << errors;
        const std::string told = DescribeRenderFailure(errors, include);
        // rfind with position 0 can match only at the very start, so this tests for a prefix.
        EXPECT_EQ(told.rfind(c.expected, 0), 0u) << told;
        EXPECT_EQ(told.find("krtex.inc"), std::string::npos) << told;
        EXPECT_EQ(told.find("Fatal error"), std::string::npos) << told;
    }
}

TEST(RenderFailure, LinesFallInTheBlocksTheyAreIn)
{
    // The numbers at the right are the lines counted from 1, as TexturePartAtLine takes them.
    const std::string include = "global_settings { assumed_gamma 1.0 }\n"  // 1
                                "#declare WALL = 1;\n"                       // 2
                                "#declare KVN_TEXTURE = \n"                  // 3
                                "texture {\n"                                // 4
                                "\tpigment {\n"                              // 5
                                "\t\tmarble\n"                               // 6
                                "\t\tcolor_map {\n"                          // 7
                                "\t\t\t[0 color rgb 1]\n"                    // 8
                                "\t\t}\n"                                    // 9
                                "\t}\n"                                      // 10
                                "\tfinish { phong 1 }\n"                     // 11
                                "\trotate <0, 30, 0>\n"                      // 12
                                "}\n"                                        // 13
                                "sphere { 0, 1 }\n";                         // 14
    const std::pair<int, std::string> cases[] = {
        {1, ""},          {2, ""},           {3, "the texture"}, {4, "the texture"},
        {6, "the pigment"}, {8, "the pigment's color map"}, {10, "the pigment"},
        {11, "the finish"}, {12, "the texture"}, {14, ""},    {99, ""},
    };
    for (const auto &[line, part] : cases)
        EXPECT_EQ(TexturePartAtLine(include, line), part) << "line " << line;

    // A place in another file is named as POV-Ray names it; without a place
    // the reason stands alone.
    EXPECT_EQ(DescribeRenderFailure("File '/maps/scene.inc' line 3: Parse Error: No matching } in 'pigment'\n"
                                    "Fatal error in parser: Cannot parse input.\nRender failed\n",
                                    include),
              "In /maps/scene.inc, line 3: No matching } in 'pigment'");
    // The trailing newline is dropped, and no "In ..." is put in front.
    EXPECT_EQ(DescribeRenderFailure("Out of memory.\n", include), "Out of memory.");
}
