// Library files are outside input. Mutated and truncated archives of a rich
// texture are refused by kit::Message or, when accepted, must load into a
// Texture and be written out again without harm.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "model/Texture.h"
#include "message/MessageSamples.h"
#include "ModelSamples.h"

namespace {

// Loads an accepted archive the way the library does, then uses the result.
void Exercise(const kit::Message &archive)
{
    // The result of Unflatten is ignored on purpose. Whether the archive was loaded wholly, partly
    // or not at all, the texture must still be fit for Text and Flatten.
    Texture texture;
    texture.Unflatten(&archive);
    const std::string text = texture.Text(0);
    EXPECT_EQ(text.compare(0, 10, "texture {\n"), 0);
    kit::Message again = texture.Flatten();
    kit::Message read;
    // What a damaged archive leaves in the texture must be written as bytes that kit::Message
    // accepts again.
    EXPECT_EQ(read.Unflatten(again.Flatten()), kit::kOk);
}

// About half the draws come from the table, since plain random numbers would hardly ever hit
// limits such as 0x7FFFFFFF or 0x80000000.
uint32_t Interesting(std::mt19937 &rng)
{
    const uint32_t values[] = {0, 1, 2, 0x7F, 0x80, 0xFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 24, 14, 8, 0x7FC00000};
    return rng() % 2 ? values[rng() % (sizeof values / sizeof values[0])] : rng();
}

TEST(TextureFuzz, MutatedBytes)
{
    const std::string original = model_samples::RichTexture()->Flatten().Flatten();
    // The seed is fixed, so a failing round can be repeated.
    std::mt19937 rng(20240611);
    int accepted = 0;
    testing::internal::CaptureStdout();  // the diagnostics of broken archives
    for (int round = 0; round < 40000; ++round) {
        std::string bytes = original;
        const int edits = 1 + int(rng() % 4);
        // Edits start behind the header, and the loop ends once 4 or fewer bytes of body are left.
        // A cut right at the header thus ends the edits, and the remainder below never divides by
        // zero.
        for (int e = 0; e < edits && bytes.size() > message_samples::kHeaderSize + 4; ++e) {
            const size_t body = bytes.size() - message_samples::kHeaderSize;
            const size_t at = message_samples::kHeaderSize + rng() % body;
            switch (rng() % 5) {
            case 0:
                bytes[at] = char(bytes[at] ^ (1 << (rng() % 8)));
                break;
            case 1:
                bytes[at] = char(rng());
                break;
            case 2:
                // The four bytes must fit in what is left of the archive; near its end this edit
                // is skipped.
                if (at + 4 <= bytes.size())
                    message_samples::SetU32(&bytes, at, Interesting(rng));
                break;
            case 3:
                bytes.resize(at);
                break;
            case 4:
                // Removes 0 to 15 bytes. erase stops at the end of the string by itself, so no
                // bounds check is needed.
                bytes.erase(at, rng() % 16);
                break;
            }
        }
        // Mostly the header is made to agree, so the parser meets the garbage.
        if (rng() % 8 != 0)
            message_samples::Reseal(&bytes);
        kit::Message archive;
        // A refusal is a correct outcome here; only accepted archives go on to the model.
        if (archive.Unflatten(bytes) != kit::kOk)
            continue;
        ++accepted;
        Exercise(archive);
    }
    // Ends the capture so that later test output is visible again; the captured text is dropped.
    testing::internal::GetCapturedStdout();
    EXPECT_GT(accepted, 1000);  // the model really met mutated archives
}

// Rebuilds `m` with fields dropped, retyped or given odd values, at any depth.
kit::Message Mutate(const kit::Message &m, std::mt19937 &rng, int depth)
{
    kit::Message out(rng() % 16 == 0 ? rng() % 10 : m.what);
    for (int32_t i = 0; i < m.CountFields(); ++i) {
        std::string name;
        uint32_t type = 0;
        int32_t count = 0;
        m.GetFieldInfo(i, &name, &type, &count);
        const char *key = name.c_str();
        // Cases 0 to 3 drop the field or replace it with another type, and their continue moves on
        // to the next field. The other 8 of 12 draws fall through to the copy below.
        switch (rng() % 12) {
        case 0:
            continue;  // dropped
        case 1:
            out.AddInt32(key, int32_t(Interesting(rng)));
            continue;
        case 2:
            // Up to 4999 equal characters followed by a quote and a backslash, both of which have
            // a meaning inside a scene string.
            out.AddString(key, std::string(rng() % 5000, char(rng())) + "\"\\");
            continue;
        case 3:
            out.AddMessage(key, kit::Message(rng() % 10));
            continue;
        }
        for (int32_t v = 0; v < count; ++v) {
            const bool odd = rng() % 6 == 0;
            // Types without a case here, such as kBoolType, are not copied, so those fields are
            // missing from the result.
            switch (type) {
            case kit::kFloatType: {
                float f = 0;
                m.FindFloat(key, v, &f);
                const float odds[] = {0.0f, -1.0f, 1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(),
                                      std::numeric_limits<float>::infinity()};
                out.AddFloat(key, odd ? odds[rng() % 6] : f);
                break;
            }
            case kit::kInt32Type: {
                int32_t n = 0;
                m.FindInt32(key, v, &n);
                out.AddInt32(key, odd ? int32_t(Interesting(rng)) : n);
                break;
            }
            case kit::kInt8Type: {
                int8_t n = 0;
                m.FindInt8(key, v, &n);
                out.AddInt8(key, odd ? int8_t(rng()) : n);
                break;
            }
            case kit::kStringType: {
                std::string s;
                m.FindString(key, v, &s);
                out.AddString(key, odd ? s + std::string(rng() % 300, '\\') + "\"" : s);
                break;
            }
            case kit::kMessageType:
                // Mutation goes down while depth is below 6; anything nested deeper is copied
                // unchanged.
                out.AddMessage(key, depth < 6 ? Mutate(*m.MessageAt(key, v), rng, depth + 1) : *m.MessageAt(key, v));
                if (odd)
                    out.AddMessage(key, *m.MessageAt(key, v));  // a repeated entry
                break;
            }
        }
    }
    return out;
}

TEST(TextureFuzz, MutatedFields)
{
    const kit::Message original = model_samples::RichTexture()->Flatten();
    std::mt19937 rng(77);
    testing::internal::CaptureStdout();
    for (int round = 0; round < 4000; ++round) {
        kit::Message mutated = Mutate(original, rng, 0);
        // Mutate may have changed the top-level code, and Texture refuses an archive with a
        // foreign one outright. Setting it back lets each round reach the fields.
        mutated.what = Texture::kArchiveCode;
        Exercise(mutated);
    }
    testing::internal::GetCapturedStdout();
}

}  // namespace
