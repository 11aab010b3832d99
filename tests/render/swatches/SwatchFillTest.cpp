// Filling the cache for a whole library, as the command line does, with the
// real POV-Ray.

#include <gtest/gtest.h>

#include "render/SwatchFill.h"
#include "support/TestPaths.h"

using testing_support::TempDir;

// The five texts make four swatches, since the first and third share a key. One is cached
// beforehand, two render, and the one with a scale in its finish is refused: 1 + 2 + 1 = 4.
TEST(SwatchFill, RendersWhatTheCacheLacksOnceAndReportsIt)
{
    TempDir folder;
    const SwatchCache cache(folder.Path());
    const std::vector<std::string> texts = {
        "texture { pigment { color rgb <1, 0, 0> } }",
        "texture { pigment { color rgb <0, 1, 0> } }",
        "texture { pigment { color rgb <1, 0, 0> } }",  // the same swatch as the first
        "texture { pigment { color rgb 1 } finish { scale 2 } }",
        "texture { pigment { color rgb <0, 0, 1> } }",
    };
    // One is in the cache already.
    QImage blue(20, 20, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    // The key takes in size and gamma, so both must match the fill's below, or blue would count as
    // missing.
    ASSERT_TRUE(cache.Store(SwatchCache::Key(texts[4], 20, WorkingGamma()), blue));

    SwatchFill fill(cache, 20, WorkingGamma());
    std::vector<std::pair<int, int>> told;
    const SwatchFill::Report report = fill.Run(texts, [&](int done, int missing) { told.push_back({done, missing}); });
    EXPECT_EQ(report.swatches, 4);
    EXPECT_EQ(report.cached, 1);
    EXPECT_EQ(report.rendered, 2);
    EXPECT_EQ(report.refused, 1);
    EXPECT_EQ(report.failed, 0);
    EXPECT_GT(report.seconds, 0);
    ASSERT_FALSE(told.empty());
    // Progress counts what the cache lacked, 4 - 1 = 3, and a refusal counts as done.
    EXPECT_EQ(told.back(), std::make_pair(3, 3));
    // The refused text is held as well, which is why the second fill has no refusal to report and
    // runs POV-Ray not once.
    for (const std::string &text : texts)
        EXPECT_TRUE(cache.Holds(SwatchCache::Key(text, 20, WorkingGamma()))) << text;

    // A second fill finds everything.
    SwatchFill again(cache, 20, WorkingGamma());
    const SwatchFill::Report second = again.Run(texts, nullptr);
    EXPECT_EQ(second.cached, 4);
    EXPECT_EQ(second.rendered + second.refused, 0);
    EXPECT_EQ(again.Renderer().RunCount(), 0);
}

TEST(SwatchFill, WithoutPovRayNothingIsKeptAndTheReasonIsTold)
{
    TempDir folder;
    SwatchFill fill(SwatchCache(folder.Path()), 16, WorkingGamma());
    fill.Renderer().SetPovRayPath(folder.File("no-povray"));
    const std::string text = "texture { pigment { color rgb 1 } }";
    const SwatchFill::Report report = fill.Run({text}, nullptr);
    // A POV-Ray that cannot start is a failure, not a refusal, and leaves nothing in the cache
    // that a later fill would take for an answer.
    EXPECT_EQ(report.failed, 1);
    EXPECT_EQ(report.rendered, 0);
    EXPECT_NE(report.failure.find("could not be started"), std::string::npos) << report.failure;
    EXPECT_FALSE(fill.Renderer().Cache().Holds(SwatchCache::Key(text, 16, WorkingGamma())));
}
