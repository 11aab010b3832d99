// The language's items beside a part's fields: only keywords of the
// language get in or out (a keyword becomes scene code), each written as
// the language describes it, and a part's own line gives way to its item.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "model/Finish.h"
#include "model/Pigment.h"

namespace {

TEST(ItemList, OnlyTheLanguagesKeywordsWithTheirValues)
{
    ItemList items(ItemList::Part::kPattern);
    const float v[5] = {0.1f, 0.2f, 0.3f, 0, 0};
    EXPECT_TRUE(items.Add("turbulence", v, 3));
    EXPECT_TRUE(items.Add("sine_wave", v, 0));
    EXPECT_TRUE(items.Add("agate_turb", v, 1));   // agate's own
    EXPECT_TRUE(items.Add("exterior", v, 2));     // a fractal's
    EXPECT_FALSE(items.Add("turbulence", v, 1));  // a vector
    EXPECT_FALSE(items.Add("ambient", v, 5));     // a finish's
    EXPECT_FALSE(items.Add("} sphere { 0, 1", v, 0));
    EXPECT_FALSE(items.Add("", v, 1));
    EXPECT_EQ(items.Text(1, "bozo"), "\tturbulence <0.100, 0.200, 0.300>\n\tsine_wave\n");
    EXPECT_EQ(items.Text(1, "agate"), "\tturbulence <0.100, 0.200, 0.300>\n\tsine_wave\n\tagate_turb 0.100\n");
    EXPECT_EQ(items.Text(0, "mandel"), "turbulence <0.100, 0.200, 0.300>\nsine_wave\nexterior 0, 0.200\n");

    // What POV-Ray could not read or does not take never reaches it.
    const float nan[1] = {std::numeric_limits<float>::quiet_NaN()};
    const float eleven[1] = {11};
    const float negative[3] = {0.1f, -0.2f, 0.3f};
    ItemList odd(ItemList::Part::kPattern);
    ASSERT_TRUE(odd.Add("phase", nan, 1));
    ASSERT_TRUE(odd.Add("octaves", eleven, 1));
    ASSERT_TRUE(odd.Add("noise_generator", eleven, 1));
    ASSERT_TRUE(odd.Add("turbulence", negative, 3));
    EXPECT_EQ(odd.Text(0, "bozo"), "");
}

TEST(ItemList, ArchiveKeepsOnlyTheLanguagesKeywords)
{
    ItemList items(ItemList::Part::kFinish);
    const float red[5] = {1, 0, 0, 0, 0.5f};
    ASSERT_TRUE(items.Add("ambient", red, 5));
    kit::Message archive = items.Flatten();
    ItemList back(ItemList::Part::kFinish);
    ASSERT_EQ(back.Unflatten(&archive), 0);
    EXPECT_EQ(back.Flatten(), archive);
    EXPECT_EQ(back.Text(0, ""), "ambient color rgbt <1.000, 0.000, 0.000, 0.500>\n");

    // A file is outside input: a keyword that is none of the language's,
    // or a value count that does not fit, is dropped.
    for (const auto &[keyword, count] : {std::pair("ambient\n} sphere { 0, 1", 5), std::pair("ambient", 3),
                                         std::pair("turbulence", 3)}) {
        kit::Message forged(ItemList::kArchiveCode);
        kit::Message item(ItemList::kItemArchiveCode);
        item.AddString("keyword", keyword);
        for (int i = 0; i < count; ++i)
            item.AddFloat("v", 0.5f);
        forged.AddMessage("item", item);
        ItemList read(ItemList::Part::kFinish);
        EXPECT_EQ(read.Unflatten(&forged), 0);
        EXPECT_TRUE(read.empty()) << keyword;
    }
}

// The field's line gives way to the item of its keyword.
TEST(ItemList, AnItemStandsForItsField)
{
    Pigment marble;
    marble.type = PIGMENT_MARBLE;
    marble.turbulence = 0.4f;
    const float axes[3] = {0.1f, 0.2f, 0.3f};
    marble.extras.Edit().items.Add("turbulence", axes, 3);
    EXPECT_EQ(marble.Text(0), "pigment {\n\tmarble\n\tturbulence <0.100, 0.200, 0.300>\n}\n");

    Finish finish;
    const float gold[5] = {0.3f, 0.2f, 0.1f, 0, 0};
    finish.items.Edit().Add("ambient", gold, 5);
    finish.reflection = 0.5f;
    const float range[10] = {0.1f, 0.1f, 0.1f, 1, 0.5f, 0, 1, 1, 2, 0};  // fresnel, exponent 2
    finish.items.Edit().Add("reflection", range, 10);
    EXPECT_EQ(finish.Text(0), "finish {\n\tdiffuse 0.600\n\troughness 0.050\n\tambient color rgb <0.300, 0.200, 0.100>\n"
                              "\treflection { color rgb <0.100, 0.100, 0.100>, color rgb <1.000, 0.500, 0.000> "
                              "fresnel 1.000 exponent 2.000 }\n}\n");
}

}  // namespace
