// The pictures compiled into the program: every name the program looks up is
// there, with the size and the kind of background its user expects.

#include "kit/Images.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

QImage Picture(const char *name) { return kit::ResourceImage(name); }

TEST(Resources, TreeIconsAre16PixelsWithTransparentSurroundings)
{
    // The tree draws them over the row's own colour, selected or not, so
    // nothing but the figure may be painted.
    for (const char *name : {"IconTexture", "IconPigment", "IconNormal", "IconFinish", "IconRotate", "IconScale",
                             "IconTranslate"}) {
        SCOPED_TRACE(name);
        const QImage image = Picture(name);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(16, 16));
        ASSERT_TRUE(image.hasAlphaChannel());
        int transparent = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                transparent += qAlpha(image.pixel(x, y)) == 0;
        EXPECT_GT(transparent, 0);
        EXPECT_LT(transparent, 16 * 16 - 40) << "almost nothing is drawn";
    }
    // The library root is drawn without an icon on purpose.
    EXPECT_TRUE(Picture("IconTextureLib").isNull());
}

TEST(Resources, PadlocksAre20PixelsOnThePanelGrey)
{
    for (const char *name : {"IconLockOpen", "IconLockClosed"}) {
        SCOPED_TRACE(name);
        const QImage image = Picture(name);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(20, 20));
        EXPECT_FALSE(image.hasAlphaChannel());
        EXPECT_EQ(image.pixel(0, 0), qRgb(216, 216, 216));
        EXPECT_EQ(image.pixel(19, 0), qRgb(216, 216, 216));
    }
    EXPECT_NE(Picture("IconLockOpen"), Picture("IconLockClosed"));
}

TEST(Resources, TitleFillsTheAboutWindow)
{
    const QImage image = Picture("KVNTitle");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(452, 134));
    // The release line and the buttons sit on the lower part: it must be light
    // enough for black text, and even.
    for (int y = 70; y < 134; y += 4) {
        for (int x = 0; x < 452; x += 8) {
            const QColor c = image.pixelColor(x, y);
            ASSERT_GT(c.lightness(), 190) << x << "," << y;
        }
    }
}

}  // namespace
