// Swatches rendered in the background by the real POV-Ray into a cache in a
// temporary folder.

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <set>

#include "kit/Handler.h"
#include "render/SwatchRenderer.h"
#include "support/MessageRecorder.h"
#include "support/TestPaths.h"

using testing_support::MessageRecorder;
using testing_support::TempDir;

namespace {

constexpr int kTimeoutMs = 60000;

std::string Colour(int i)
{
    return "texture { pigment { color rgb <" + std::to_string(i % 7 / 6.0) + ", " + std::to_string(i % 5 / 4.0) +
           ", 0.5> } finish { phong 0.5 } }";
}

// Every key the recorder was told of, each once.
std::multiset<std::string> ToldKeys(const MessageRecorder &recorder)
{
    std::multiset<std::string> keys;
    for (const kit::Message &message : recorder.received) {
        std::string key;
        for (int32_t i = 0; message.FindString("key", i, &key) == kit::kOk; ++i)
            keys.insert(key);
    }
    return keys;
}

void WaitUntilDone(const SwatchRenderer &renderer)
{
    QTRY_VERIFY_WITH_TIMEOUT(!renderer.Busy(), kTimeoutMs);
    kit::DrainMessages();
}

}  // namespace

TEST(SwatchRenderer, RefusedTexturesGetTheirErrorWhileTheOthersRender)
{
    TempDir cacheFolder;
    MessageRecorder recorder;
    SwatchRenderer renderer(SwatchCache(cacheFolder.Path()), 24, &recorder);

    // A refusal POV-Ray names the line of, one it only notices at the end of
    // the scene (an unclosed block in the last cell), and good ones.
    std::vector<std::pair<std::string, std::string>> textures;
    for (int i = 0; i < 12; ++i)
        textures.push_back({renderer.Key(Colour(i)), Colour(i)});
    const std::string badFinish = "texture {\n\tpigment { color rgb 1 }\n\tfinish { scale 2 }\n}\n";
    const std::string unclosed = "texture { pigment { color rgb <1, 0, 0> }\n";
    textures.insert(textures.begin() + 5, {renderer.Key(badFinish), badFinish});
    textures.push_back({renderer.Key(unclosed), unclosed});
    for (const auto &[key, text] : textures)
        renderer.Request(key, text, false);
    // Asked again while waiting or running: rendered once all the same.
    renderer.Request(textures[0].first, textures[0].second, true);
    WaitUntilDone(renderer);

    std::multiset<std::string> expected;
    for (const auto &texture : textures)
        expected.insert(texture.first);
    EXPECT_EQ(ToldKeys(recorder), expected);
    EXPECT_EQ(renderer.FinishedCount(), int(textures.size()));

    for (const auto &[key, text] : textures) {
        SCOPED_TRACE(text);
        const bool bad = text == badFinish || text == unclosed;
        const SwatchCache::Entry taken = renderer.Take(key);
        ASSERT_TRUE(taken.found);
        EXPECT_EQ(taken.image.isNull(), bad);
        if (bad)
            EXPECT_NE(taken.error.find("Parse Error"), std::string::npos) << taken.error;
        else
            EXPECT_EQ(taken.image.size(), QSize(24, 24));
        EXPECT_FALSE(renderer.Take(key).found);  // handed over once

        // Kept on disk as it was handed over, for the next start.
        const SwatchCache::Entry kept = renderer.Cache().Find(key);
        ASSERT_TRUE(kept.found);
        EXPECT_EQ(kept.error, taken.error);
        EXPECT_EQ(kept.image.convertToFormat(QImage::Format_ARGB32),
                  taken.image.convertToFormat(QImage::Format_ARGB32));
    }
    // The culprits were found without rendering each texture alone.
    EXPECT_LE(renderer.RunCount(), 8);
}

TEST(SwatchRenderer, RowsOnScreenGoBeforeTheRestOfTheLibrary)
{
    TempDir cacheFolder;
    MessageRecorder recorder;
    SwatchRenderer renderer(SwatchCache(cacheFolder.Path()), 8, &recorder);
    renderer.SetMaxRuns(1);
    // A library's worth asked for in the background, then a row drawn.
    const int count = SwatchRenderer::kBatchSize + 20;
    for (int i = 0; i < count; ++i)
        renderer.Request(renderer.Key(Colour(i) + " // " + std::to_string(i)), Colour(i) + " // " + std::to_string(i),
                         false);
    const std::string onScreen = renderer.Key(Colour(1000));
    renderer.Request(onScreen, Colour(1000), true);
    WaitUntilDone(renderer);

    ASSERT_EQ(recorder.received.size(), 2u);
    std::vector<std::string> first;
    std::string key;
    for (int32_t i = 0; recorder.received[0].FindString("key", i, &key) == kit::kOk; ++i)
        first.push_back(key);
    ASSERT_EQ(first.size(), size_t(SwatchRenderer::kBatchSize));
    EXPECT_EQ(first[0], onScreen);
    // Then the others in the order asked: the last ones wait for the next run.
    const std::string last = Colour(count - 1) + " // " + std::to_string(count - 1);
    EXPECT_EQ(std::count(first.begin(), first.end(), renderer.Key(last)), 0);
    EXPECT_EQ(renderer.RunCount(), 2);
}

TEST(SwatchRenderer, WithoutPovRayEverySwatchIsToldButNoneIsKept)
{
    TempDir cacheFolder;
    MessageRecorder recorder;
    SwatchRenderer renderer(SwatchCache(cacheFolder.Path()), 16, &recorder);
    renderer.SetPovRayPath(cacheFolder.File("no-povray"));
    const std::string key = renderer.Key(Colour(1));
    renderer.Request(key, Colour(1), true);
    WaitUntilDone(renderer);

    const SwatchCache::Entry taken = renderer.Take(key);
    ASSERT_TRUE(taken.found);
    EXPECT_TRUE(taken.image.isNull());
    EXPECT_NE(taken.error.find("could not be started"), std::string::npos) << taken.error;
    EXPECT_FALSE(renderer.Cache().Find(key).found);
}

TEST(SwatchCache, KeysFollowTheTextTheSizeAndTheGamma)
{
    const std::string text = Colour(3);
    const WorkingGamma linear;
    EXPECT_EQ(SwatchCache::Key(text, 32, linear), SwatchCache::Key(text, 32, linear));
    EXPECT_NE(SwatchCache::Key(text, 32, linear), SwatchCache::Key(text, 48, linear));
    EXPECT_NE(SwatchCache::Key(text, 32, linear), SwatchCache::Key(text + " ", 32, linear));
    EXPECT_NE(SwatchCache::Key(text, 32, linear), SwatchCache::Key(text, 32, WorkingGamma::Srgb()));

    // A folder that cannot be made keeps nothing and finds nothing.
    TempDir folder;
    testing_support::WriteFile(folder.File("file"), "x");
    const SwatchCache blocked(folder.File("file/swatches"));
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    EXPECT_FALSE(blocked.Store("k", image));
    EXPECT_FALSE(blocked.Find("k").found);
}
