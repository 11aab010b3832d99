// Colors and vectors: their text forms and archives.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "model/Color.h"
#include "model/PovText.h"
#include "model/VectorXYZ.h"

namespace {

TEST(NumberText, ThreeDecimalsWhenTheyReadBackOtherwiseTheShortestText)
{
    struct Case {
        float value;
        const char *text;
    } cases[] = {
        {0.0f, "0.000"},       {2.0f, "2.000"},         {-0.5f, "-0.500"},     {0.05f, "0.050"},
        {0.0004f, "0.0004"},   {0.0125f, "0.0125"},     {1.0f / 3, "0.33333334"}, {-0.0001f, "-0.0001"},
        {1e-7f, "0.0000001"},  {123456.79f, "123456.789"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PovText::Number(c.value), c.text) << c.value;

    // Whatever the value, POV-Ray (reading decimals like strtod) gets it back.
    std::mt19937 random(7);
    // Raw bit patterns are drawn instead of a range of numbers, so that subnormal, huge and
    // negative floats turn up too. The fixed seed repeats the same sequence on each run of a given
    // build.
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 20000; ++i) {
        const uint32_t pattern = bits(random);
        float value;
        std::memcpy(&value, &pattern, sizeof value);
        // Infinities have no decimal text, and a NaN would fail the comparison below even against
        // itself.
        if (!std::isfinite(value))
            continue;
        const std::string text = PovText::Number(value);
        // Floats are compared here, so a zero that loses its sign would still pass.
        ASSERT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
    }
}

TEST(ColorText, FormFollowsTheStoredFilterAndTransmit)
{
    struct Case {
        Color color;
        // Tabs before the text: 40 comes out as 31 and -3 as none, so both ends of the range are
        // covered.
        int indent;
        std::string text;
    } cases[] = {
        {Color(), 0, "color rgb <0.000, 0.000, 0.000>"},
        {Color(1.0f, 0.5f, 0.0f), 2, "\t\tcolor rgb <1.000, 0.500, 0.000>"},
        {Color(0.2f, 0.4f, 0.6f, 0.3f, 0.0f), 0, "color rgbf <0.200, 0.400, 0.600, 0.300>"},
        {Color(0.2f, 0.4f, 0.6f, 0.0f, 0.3f), 0, "color rgbt <0.200, 0.400, 0.600, 0.300>"},
        {Color(0.2f, 0.4f, 0.6f, 0.3f, 0.5f), 0, "color rgbft <0.200, 0.400, 0.600, 0.300, 0.500>"},
        // The test is on the stored value, not on the printed one.
        {Color(0.0f, 0.0f, 0.0f, 0.0001f, 0.0f), 0, "color rgbf <0.000, 0.000, 0.000, 0.0001>"},
        {Color(0.0f, 0.0f, 0.0f, -0.0f, -0.0f), 0, "color rgb <0.000, 0.000, 0.000>"},
        // Never clamped.
        {Color(2.0f, -1.0f, 0.0f), 0, "color rgb <2.000, -1.000, 0.000>"},
        {Color(), 40, std::string(31, '\t') + "color rgb <0.000, 0.000, 0.000>"},
        {Color(), -3, "color rgb <0.000, 0.000, 0.000>"},
    };
    for (Case &c : cases)
        EXPECT_EQ(c.color.Text(static_cast<signed char>(c.indent)), c.text) << c.indent;
}

// A scale is neutral at 1 on each axis, a rotation or translation at 0. A scale axis of 0 counts
// as 1, so (1, 1, 0) writes nothing and (0, 2, 0) writes <1.000, 2.000, 1.000>.
TEST(VectorText, NeutralVectorsAndUnknownKindsWriteNothing)
{
    struct Case {
        VectorType type;
        float x, y, z;
        int indent;
        const char *text;
    } cases[] = {
        {VECTOR_TEXTURE_SCALE, 1, 1, 1, 0, ""},
        {VECTOR_TEXTURE_SCALE, 2, 1, 1, 0, "scale <2.000, 1.000, 1.000>\n"},
        {VECTOR_FINISH_SCALE, 1, 1, 0, 0, ""},  // POV-Ray would take the 0 as 1
        {VECTOR_PIGMENT_SCALE, 0, 2, 0, 0, "scale <1.000, 2.000, 1.000>\n"},
        {VECTOR_TEXTURE_ROTATE, 0, 45, 0, 1, "\trotate <0.000, 45.000, 0.000>\n"},
        {VECTOR_NORMAL_ROTATE, 0, 0, 0, 1, ""},
        {VECTOR_PIGMENT_ROTATE, 1, 1, 1, 0, "rotate <1.000, 1.000, 1.000>\n"},
        {VECTOR_TEXTURE_TRANSLATE, 0, 0, 0, 0, ""},
        {VECTOR_FINISH_TRANSLATE, 0, 0, -0.5f, 2, "\t\ttranslate <0.000, 0.000, -0.500>\n"},
        {VECTOR_PIGMENT_TRANSLATE, 1, 1, 1, 0, "translate <1.000, 1.000, 1.000>\n"},
        {VECTOR_UNDEF, 3, 4, 5, 0, ""},
        {VectorType(13), 3, 4, 5, 0, ""},
        {VectorType(-1), 3, 4, 5, 0, ""},
    };
    for (const Case &c : cases) {
        VectorXYZ v(c.type, c.x, c.y, c.z);
        EXPECT_EQ(v.Text(static_cast<signed char>(c.indent)), std::string(c.text)) << int(c.type);
    }
    // The nonzero x rules out a neutral vector as the reason for the empty text, leaving the
    // default type.
    VectorXYZ undefined;
    undefined.x = 7;
    EXPECT_EQ(undefined.Text(0), "");
}

TEST(ValueArchive, RoundTripsAndFieldNames)
{
    // Five different values, so that two swapped channels could not go unnoticed.
    const Color color(0.1f, 0.2f, 0.3f, 0.4f, 0.5f);
    const kit::Message colorArchive = color.Flatten();
    EXPECT_EQ(colorArchive.what, 7u);
    const char *channels[] = {"red", "green", "blue", "filter", "transmit"};
    // Fields are looked up by index, which pins their order as well as their names and type.
    for (int i = 0; i < 5; ++i) {
        std::string name;
        uint32_t type = 0;
        int32_t count = 0;
        ASSERT_EQ(colorArchive.GetFieldInfo(i, &name, &type, &count), kit::kOk);
        EXPECT_EQ(name, channels[i]);
        EXPECT_EQ(type, kit::kFloatType);
    }
    Color back;
    ASSERT_EQ(back.Unflatten(&colorArchive), 0);
    // Comparing the archives checks the five channels at once.
    EXPECT_EQ(back.Flatten(), colorArchive);

    const VectorXYZ vector(VECTOR_TEXTURE_SCALE, 2.0f, 3.0f, 4.0f);
    const kit::Message vectorArchive = vector.Flatten();
    EXPECT_EQ(vectorArchive.what, 6u);
    // Only x, y and z are archived. The kind is left out, which is why the receiver below is built
    // with another one.
    EXPECT_EQ(vectorArchive.CountFields(), 3);
    VectorXYZ receiver(VECTOR_NORMAL_ROTATE, 0, 0, 0);
    ASSERT_EQ(receiver.Unflatten(&vectorArchive), 0);
    EXPECT_EQ(receiver.type, VECTOR_NORMAL_ROTATE);  // the owner's, not the archive's
    EXPECT_EQ(receiver.x, 2.0f);
    EXPECT_EQ(receiver.y, 3.0f);
    EXPECT_EQ(receiver.z, 4.0f);
}

TEST(ValueArchive, WrongWhatChangesNothingAndMissingFieldsKeepValues)
{
    const kit::Message colorArchive = Color(1, 1, 1, 1, 1).Flatten();
    VectorXYZ vector(VECTOR_TEXTURE_SCALE, 2, 3, 4);
    // The archive carries 7 and a vector expects 6, so it is refused before x, y or z is touched.
    EXPECT_EQ(vector.Unflatten(&colorArchive), -1);
    EXPECT_EQ(vector.x, 2.0f);

    const kit::Message vectorArchive = vector.Flatten();
    Color color(0.5f, 0.5f, 0.5f);
    EXPECT_EQ(color.Unflatten(&vectorArchive), -1);
    EXPECT_EQ(color.red, 0.5f);

    // The right what with only one usable field: green is read, while red, absent here, and blue,
    // stored as an integer, keep their 0.5.
    kit::Message partial(7);
    partial.AddFloat("green", 0.25f);
    partial.AddInt32("blue", 1);  // of another type: not read
    ASSERT_EQ(color.Unflatten(&partial), 0);
    EXPECT_EQ(color.red, 0.5f);
    EXPECT_EQ(color.green, 0.25f);
    EXPECT_EQ(color.blue, 0.5f);
    EXPECT_EQ(color.Unflatten(nullptr), -1);
}

}  // namespace
