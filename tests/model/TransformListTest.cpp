// Transformations in order: the text of every kind of step, what POV-Ray
// could not take, the archive, and the archive a texture with them gets.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "model/Texture.h"
#include "model/TransformList.h"

namespace {

TEST(TransformList, TextInOrder)
{
    TransformList list;
    list.AddVector(TransformList::kScale, 1, 3, 1);
    list.AddVector(TransformList::kRotate, 0, 0, 45);
    list.AddVector(TransformList::kTranslate, 0.5f, 0, 0);
    list.AddMatrix({1, 0.25f, 0, 0, 1, 0, 0, 0, 1, 0.1f, 0.2f, 0.3f});
    EXPECT_EQ(list.Text(1),
              "\tscale <1.000, 3.000, 1.000>\n"
              "\trotate <0.000, 0.000, 45.000>\n"
              "\ttranslate <0.500, 0.000, 0.000>\n"
              "\tmatrix <1.000, 0.250, 0.000, 0.000, 1.000, 0.000, 0.000, 0.000, 1.000, 0.100, 0.200, 0.300>\n");

    // What POV-Ray would stop at or warn about never reaches it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    TransformList odd;
    odd.AddVector(TransformList::kRotate, nan, 0, 0);
    odd.AddVector(TransformList::kScale, 0, 2, 0);  // POV-Ray scales by 1 where told 0
    odd.AddMatrix({1, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0});      // singular
    odd.AddMatrix({1e-11f, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});  // a column of nothing
    EXPECT_EQ(odd.Text(0), "scale <1.000, 2.000, 1.000>\n");
}

TEST(TransformList, Archive)
{
    TransformList list;
    list.AddVector(TransformList::kScale, 1, 3, 1);
    list.AddMatrix({1, 2, 3, 4, 5, 6, 7, 8, 9.5f, 10, 11, 12});
    const kit::Message archive = list.Flatten();
    kit::Message read;
    ASSERT_EQ(read.Unflatten(archive.Flatten()), kit::kOk);
    TransformList back;
    ASSERT_EQ(back.Unflatten(&read), 0);
    EXPECT_EQ(back.Text(0), list.Text(0));
    EXPECT_EQ(back.Flatten(), archive);

    // Steps of a kind this version does not know, or of the wrong size, are dropped.
    kit::Message forged = archive;
    kit::Message step = *forged.MessageAt("step", 0);
    step.ReplaceInt32("kind", 0, 9);
    forged.ReplaceMessage("step", 0, step);
    kit::Message short_ = *forged.MessageAt("step", 1);
    short_.RemoveField("v");
    short_.AddFloat("v", 1);
    forged.ReplaceMessage("step", 1, short_);
    TransformList fromForged;
    EXPECT_EQ(fromForged.Unflatten(&forged), 0);
    EXPECT_TRUE(fromForged.empty());
}

// A texture with ordered steps on any level is the extended archive; one
// without is the plain archive, written as before.
TEST(TransformList, TextureArchive)
{
    Texture plain("Plain");
    EXPECT_EQ(plain.Flatten().what, Texture::kArchiveCode);
    EXPECT_FALSE(plain.Flatten().MessageAt("pigment")->HasField("transforms"));

    for (int level = 0; level < 3; ++level) {
        Texture texture("Steps");
        texture.pigment->type = PIGMENT_BOZO;
        TransformList *list = level == 0   ? &texture.extras.Edit().transforms
                              : level == 1 ? &texture.pigment->extras.Edit().transforms
                                           : &texture.normal->extras.Edit().transforms;
        list->AddVector(TransformList::kScale, 1, 3, 1);
        list->AddVector(TransformList::kRotate, 0, 0, 45);
        const kit::Message archive = texture.Flatten();
        EXPECT_EQ(archive.what, Texture::kExtendedArchiveCode) << level;
        Texture back;
        ASSERT_EQ(back.Unflatten(&archive), 0);
        EXPECT_EQ(back.Text(0), texture.Text(0));
        EXPECT_EQ(back.Flatten(), archive);
    }
}

}  // namespace
