// The library's swatches filled in without a row drawn: more textures than
// the renderer is kept ahead by, so the fill-in has to go on as runs end.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/Texture.h"
#include "render/SwatchCache.h"
#include "support/TestPaths.h"
#include "support/WaitFor.h"
#include "ui/TextureSwatches.h"

TEST(FillInTest, EverySwatchTheCacheLacksIsRenderedAsRunsEnd)
{
    testing_support::TempDir cache;
    std::vector<std::unique_ptr<Texture>> textures;
    std::vector<Texture *> library;
    for (int i = 0; i < 450; ++i) {
        textures.push_back(std::make_unique<Texture>(("T" + std::to_string(i)).c_str()));
        textures.back()->pigment->color1 = Color(float(i % 10) / 10, float(i / 10 % 10) / 10, float(i / 100) / 10);
        library.push_back(textures.back().get());
    }
    // One already there, and a texture that left the library meanwhile.
    TextureSwatches swatches(nullptr, SwatchCache(cache.Path()), 8);
    SwatchRenderer &renderer = swatches.Renderer();
    ASSERT_TRUE(renderer.Cache().StoreError(renderer.Key(library[0]->Text(0)), "refused"));
    renderer.SetMaxRuns(1);
    swatches.FillIn(library);
    swatches.Forget(library[1]);
    EXPECT_TRUE(swatches.FillingIn());
    ASSERT_TRUE(testing_support::WaitFor([&] { return !swatches.FillingIn() && !renderer.Busy(); }, 300000));
    for (size_t i = 2; i < library.size(); ++i)
        EXPECT_TRUE(renderer.Cache().Holds(renderer.Key(library[i]->Text(0)))) << i;
    EXPECT_FALSE(renderer.Cache().Holds(renderer.Key(library[1]->Text(0))));
    EXPECT_EQ(renderer.FinishedCount(), 448);
}
