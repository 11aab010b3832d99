// Finishes: text and archive.

#include <gtest/gtest.h>

#include <string>

#include "model/Finish.h"
#include "ModelSamples.h"

namespace {

// A finish at its defaults still writes ambient, diffuse and roughness, while brilliance, phong,
// specular, metallic, reflection and crand appear once they are changed. The argument of Text is
// the indent in tabs for the whole block.
TEST(FinishText, ValueLines)
{
    Finish plain;
    EXPECT_EQ(plain.Text(1), "\tfinish {\n\t\tambient 0.200\n\t\tdiffuse 0.600\n\t\troughness 0.050\n\t}\n");

    Finish tiny;
    tiny.reflection = 0.0004f;  // more digits than three, so that it does not read as zero
    tiny.phongSize = 1.0f;      // written without phong too: POV-Ray's own is 40
    EXPECT_EQ(tiny.Text(0),
                 "finish {\n\tambient 0.200\n\tdiffuse 0.600\n\tphong_size 1.000\n\troughness 0.050\n"
                 "\treflection 0.0004\n}\n");

    // The rich finish has every value changed, so this pins the full order of the lines.
    const std::unique_ptr<Texture> rich = model_samples::RichTexture();
    EXPECT_EQ(rich->finish->Text(0),
                 "finish {\n\tambient 0.100\n\tdiffuse 0.700\n\tbrilliance 2.000\n\tphong 0.800\n"
                 "\tphong_size 25.000\n\tspecular 0.300\n\troughness 0.020\n\tmetallic 0.500\n"
                 "\treflection 0.250\n\tcrand 0.050\n}\n");

    // Here phongSize stays at its default, so phong is written without a phong_size line.
    Finish phongOnly;
    phongOnly.phong = 0.8f;
    EXPECT_EQ(phongOnly.Text(0),
                 "finish {\n\tambient 0.200\n\tdiffuse 0.600\n\tphong 0.800\n\troughness 0.050\n}\n");
}

TEST(FinishText, OwnTransformsAreNeverWritten)
{
    // POV-Ray refuses transformations inside a finish block.
    Finish f;
    // All three transforms are moved off their defaults, yet the expected text is the same as for
    // a plain finish.
    f.rotate.x = 30.0f;
    f.scale = VectorXYZ(VECTOR_TEXTURE_SCALE, 2.0f, 2.0f, 2.0f);
    f.translate.y = 1.0f;
    EXPECT_EQ(f.Text(1), "\tfinish {\n\t\tambient 0.200\n\t\tdiffuse 0.600\n\t\troughness 0.050\n\t}\n");
}

TEST(FinishArchive, FieldsRoundTripAndRefusal)
{
    // The order matters: the loop below compares the field at position i with names[i].
    const char *names[] = {"ambient", "diffuse",   "brilliance", "phong",      "phongSize", "specular", "roughness",
                           "metallic", "reflection", "crand", "sizesAsShown", "rotate", "scale", "translate"};
    const std::unique_ptr<Texture> rich = model_samples::RichTexture();
    const kit::Message archive = rich->finish->Flatten();
    EXPECT_EQ(archive.what, 5u);
    // This has to stop the test on a mismatch, since the loop indexes names by position.
    ASSERT_EQ(archive.CountFields(), 14);
    for (int i = 0; i < 14; ++i) {
        std::string name;
        uint32_t type = 0;
        int32_t count = 0;
        ASSERT_EQ(archive.GetFieldInfo(i, &name, &type, &count), kit::kOk);
        EXPECT_EQ(name, names[i]);
        // Positions 0 to 9 are floats, 10 is the bool sizesAsShown, and 11 to 13 are the nested
        // vector messages.
        EXPECT_EQ(type, i < 10 ? kit::kFloatType : i == 10 ? kit::kBoolType : kit::kMessageType) << name;
    }
    Finish back;
    ASSERT_EQ(back.Unflatten(&archive), 0);
    EXPECT_EQ(back.Flatten(), archive);  // the transforms too
    EXPECT_EQ(back.scale.type, VECTOR_TEXTURE_SCALE);

    // A field missing from the archive keeps its value: ambient stays at the 0.1 read from the
    // rich finish.
    kit::Message partial(5);
    partial.AddFloat("phong", 0.9f);
    ASSERT_EQ(back.Unflatten(&partial), 0);
    EXPECT_EQ(back.phong, 0.9f);
    EXPECT_EQ(back.ambient, 0.1f);

    // A finish archive carries the code 5. Any other code here, such as 2, gives -1 and leaves the
    // fields as they were.
    const kit::Message texture(2);
    EXPECT_EQ(back.Unflatten(&texture), -1);
    EXPECT_EQ(back.phong, 0.9f);
}

TEST(FinishArchive, AnOlderPhongSizeOfOneReadsAsWhatRendered)
{
    // Written before the size was always rendered as stored: 1.0 was left
    // out of the text and POV-Ray used 40.
    kit::Message older(5);
    // Unlike an archive made by Flatten, this one has no sizesAsShown field.
    older.AddFloat("phong", 0.8f);
    older.AddFloat("phongSize", 1.0f);
    Finish finish;
    ASSERT_EQ(finish.Unflatten(&older), 0);
    EXPECT_EQ(finish.phongSize, 40.0f);
    // Only the stored 1.0 is reinterpreted; a 12 in the same kind of archive is taken as it
    // stands.
    older.ReplaceFloat("phongSize", 0, 12.0f);
    ASSERT_EQ(finish.Unflatten(&older), 0);
    EXPECT_EQ(finish.phongSize, 12.0f);

    // A 1.0 set today is a real choice, so it must survive Flatten and Unflatten and not turn into
    // 40.
    Finish chosen;
    chosen.phongSize = 1.0f;
    const kit::Message archive = chosen.Flatten();
    Finish back;
    ASSERT_EQ(back.Unflatten(&archive), 0);
    EXPECT_EQ(back.phongSize, 1.0f);
}

}  // namespace
