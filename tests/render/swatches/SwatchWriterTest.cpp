// The swatch writer: what it was given is found at once, on disk once its
// end comes back to the event loop, and all of it when it is destroyed.

#include "render/SwatchWriter.h"

#include <QCoreApplication>
#include <QImage>
#include <gtest/gtest.h>

#include "support/TestPaths.h"
#include "support/WaitFor.h"

TEST(SwatchWriter, SwatchesAreFoundWhileWrittenAndAllAreOnDiskAtTheEnd)
{
    testing_support::TempDir folder;
    const SwatchCache cache(folder.Path());
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    std::vector<std::string> keys;
    {
        SwatchWriter writer(cache);
        std::vector<std::pair<std::string, SwatchCache::Entry>> group;
        for (int i = 0; i < 200; ++i) {
            keys.push_back(SwatchCache::Key("texture " + std::to_string(i), 8, WorkingGamma()));
            group.emplace_back(keys.back(), i == 0 ? SwatchCache::Entry{true, QImage(), "refused"}
                                                   : SwatchCache::Entry{true, red, ""});
        }
        writer.Write(group);
        EXPECT_TRUE(writer.Writing());
        EXPECT_EQ(writer.Find(keys[0]).error, "refused");
        EXPECT_EQ(writer.Find(keys[1]).image, red);
        EXPECT_FALSE(writer.Find("other").found);
        ASSERT_TRUE(testing_support::WaitFor([&] { return !writer.Writing(); }, 10000));
        EXPECT_FALSE(writer.Holds(keys[1]));
        EXPECT_EQ(cache.Find(keys[0]).error, "refused");
        EXPECT_EQ(cache.Find(keys[199]).image, red);

        // Given again and gone before it had written them.
        for (auto &swatch : group)
            swatch.first += "-again";
        writer.Write(group);
    }
    for (const std::string &key : keys)
        EXPECT_TRUE(cache.Holds(key + "-again")) << key;
    QCoreApplication::processEvents();  // what it told after going is dropped
}
