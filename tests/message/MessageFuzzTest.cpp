// Seeded mutations of a flattened texture-shaped message. With the header
// left alone every changed input must be refused; with the header made to
// agree with the mutated body the parser itself meets the garbage and must
// either refuse it or return a message that flattens back to the same bytes.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kit/Message.h"
#include "MessageSamples.h"

using namespace kit;
using namespace message_samples;

namespace {

// Offsets of every count and length word of a body, found by walking the
// documented layout. Checks on the way that the layout adds up.
void CollectLengths(const std::string &b, size_t pos, size_t end, std::vector<size_t> *out)
{
    const uint32_t fields = GetU32(b, pos + 4);
    out->push_back(pos + 4);
    pos += 8;
    for (uint32_t f = 0; f < fields; ++f) {
        out->push_back(pos);
        pos += 4 + GetU32(b, pos);
        const uint32_t type = GetU32(b, pos);
        out->push_back(pos + 4);
        const uint32_t count = GetU32(b, pos + 4);
        pos += 8;
        for (uint32_t v = 0; v < count; ++v) {
            out->push_back(pos);
            const uint32_t size = GetU32(b, pos);
            pos += 4;
            if (type == kMessageType)
                CollectLengths(b, pos, pos + size, out);
            if (type == kRefType) {
                out->push_back(pos);
                out->push_back(pos + 4 + GetU32(b, pos));
            }
            pos += size;
        }
    }
    ASSERT_EQ(pos, end);
}

Message Sample()
{
    Message m = TextureShaped(2);
    // The wire types a texture does not use.
    Message extras(10);
    extras.AddBool("locked", true);
    extras.AddBool("locked", false);
    extras.AddRect("frame", Rect(40, 40, 620, 480));
    extras.AddRef("refs", FileRef{"/home/ann/maps", "brick.bmp"});
    m.AddMessage("extras", extras);
    return m;
}

class Mutator {
public:
    Mutator(const std::string &original, uint32_t seed) : original_(original), rng_(seed)
    {
        lengths_.push_back(8);  // the header's body size
        CollectLengths(original, kHeaderSize, original.size(), &lengths_);
    }

    std::string Next()
    {
        std::string b = original_;
        const int rounds = Pick(4) == 0 ? 2 + Pick(3) : 1;
        for (int r = 0; r < rounds && !b.empty(); ++r)
            Mutate(&b);
        return b;
    }

private:
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

    void Mutate(std::string *b)
    {
        const size_t at = Pick(b->size());
        switch (Pick(7)) {
        case 0:
            b->resize(at);
            break;
        case 1:
            (*b)[at] ^= char(1u << Pick(8));
            break;
        case 2:
            (*b)[at] = char(Pick(256));
            break;
        case 3: {
            std::string junk;
            for (size_t n = 1 + Pick(8); n > 0; --n)
                junk.push_back(char(Pick(256)));
            b->insert(at, junk);
            break;
        }
        case 4:
            b->erase(at, 1 + Pick(8));
            break;
        case 5: {
            // Splice a copy of one stretch elsewhere: whole fields repeated.
            const size_t from = Pick(b->size());
            b->insert(at, b->substr(from, 1 + Pick(64)));
            break;
        }
        default: {
            const size_t word = lengths_[Pick(lengths_.size())];
            if (word + 4 > b->size())
                break;
            const uint32_t old = GetU32(*b, word);
            const uint32_t choices[] = {0, 1, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, old + 1, old - 1,
                                        old + 4, old - 4, old * 2, uint32_t(b->size()), uint32_t(rng_())};
            SetU32(b, word, choices[Pick(std::size(choices))]);
            break;
        }
        }
    }

    const std::string original_;
    std::mt19937 rng_;
    std::vector<size_t> lengths_;
};

}  // namespace

TEST(MessageFuzz, MutatedTexturesAreRefusedOrReadBackExactly)
{
    const std::string original = Sample().Flatten();
    Mutator mutator(original, 20240601);
    Message m;
    int refusedUnsealed = 0, accepted = 0, refused = 0;
    for (int i = 0; i < 12000; ++i) {
        std::string bytes = mutator.Next();
        if (bytes != original) {
            ASSERT_NE(m.Unflatten(bytes), kOk) << "mutation " << i << " got past the CRC";
            ASSERT_TRUE(m.IsEmpty());
            ++refusedUnsealed;
        }

        Reseal(&bytes);
        if (m.Unflatten(bytes) == kOk) {
            ++accepted;
            // The form is canonical, so what was read writes back the same.
            ASSERT_EQ(m.Flatten(), bytes) << "mutation " << i;
        } else {
            ++refused;
            ASSERT_TRUE(m.IsEmpty()) << "mutation " << i;
            ASSERT_EQ(m.what, 0u);
        }
    }
    // Both ways out must have been taken many times, or the mutations are
    // too tame (or too wild) to mean much.
    EXPECT_GT(accepted, 600);
    EXPECT_GT(refused, 8000);
    EXPECT_GT(refusedUnsealed, 11000);
    RecordProperty("accepted", accepted);
    RecordProperty("refused", refused);
}
