// The batch scene rendered by the real POV-Ray: its tiles against the same
// textures rendered alone, and the cell a refusal is blamed on.

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStringList>

#include "model/Texture.h"
#include "render/SwatchBatch.h"
#include "support/TestPaths.h"

using testing_support::TempDir;

namespace {

// Renders the batch in `folder` as "<stem>.pov"; the image, or a null one
// with POV-Ray's console output in *console.
QImage Render(const SwatchBatch &batch, const TempDir &folder, const std::string &stem, std::string *console = nullptr)
{
    testing_support::WriteFile(folder.File(stem + ".pov"), batch.SceneText());
    QStringList arguments{QString::fromStdString("+I" + stem + ".pov"), QString::fromStdString("+O" + stem + ".png")};
    for (const std::string &option : batch.Options())
        arguments << QString::fromStdString(option);
    QProcess povray;
    povray.setWorkingDirectory(QString::fromStdString(folder.Path()));
    povray.setProcessChannelMode(QProcess::MergedChannels);
    povray.start("povray", arguments);
    povray.waitForFinished(60000);
    if (console != nullptr)
        *console = povray.readAll().toStdString();
    if (povray.exitStatus() != QProcess::NormalExit || povray.exitCode() != 0)
        return QImage();
    return QImage(QString::fromStdString(folder.File(stem + ".png")));
}

// How many pixels of two images of one size differ in any channel.
int DifferingPixels(const QImage &a, const QImage &b)
{
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x)
            differing += left.pixel(x, y) != right.pixel(x, y);
    return differing;
}

std::vector<SwatchEntry> VariedTextures()
{
    Texture plain("Plain");
    return {
        {"plain", plain.Text(0)},
        {"checker", "texture { pigment { checker color rgb 1 color rgb <0, 0, 1> scale 0.3 }"
                    " normal { bumps 0.6 scale 0.2 } }"},
        {"mirror", "texture { pigment { color rgb <0.8, 0.8, 0.2> } finish { reflection 0.7 phong 0.9 } }"},
        {"glass", "texture { pigment { color rgbt <0.3, 0.6, 1, 0.7> } finish { specular 0.8 } }"},
        {"granite", "texture { pigment { granite color_map { [0 rgb 0] [1 rgb <1, 0.5, 0>] } } rotate <10, 20, 30> }"},
    };
}

}  // namespace

TEST(SwatchBatch, EachTileIsTheTextureRenderedAlone)
{
    const std::vector<SwatchEntry> entries = VariedTextures();
    const SwatchBatch batch(entries, 40, WorkingGamma());
    ASSERT_EQ(batch.Columns(), 3);
    ASSERT_EQ(batch.Rows(), 2);

    TempDir folder;
    const QImage image = Render(batch, folder, "batch");
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(120, 80));
    for (size_t i = 0; i < entries.size(); ++i) {
        const QImage alone = Render(SwatchBatch({entries[i]}, 40, WorkingGamma()), folder, "alone");
        ASSERT_FALSE(alone.isNull());
        const QImage tile = batch.Tile(image, int(i));
        ASSERT_EQ(tile.size(), alone.size());
        // The same picture but for rounding: the cell's place in the grid
        // can move a noise pattern's or the anti-aliasing's decision on a
        // pixel or two, while a neighbour's light or reflection, or a tile
        // cut in the wrong place, would change hundreds. (Under assumed_gamma
        // 1.0 the dark half of a noise pattern shows such a pixel more often.)
        EXPECT_LE(DifferingPixels(tile, alone), 8) << entries[i].key;
        // Not an empty picture: the sphere covers the tile's middle, the
        // corners are clear.
        EXPECT_GT(qAlpha(tile.pixel(20, 20)), 0) << entries[i].key;
        EXPECT_EQ(qAlpha(tile.pixel(0, 0)), 0) << entries[i].key;
    }
}

TEST(SwatchBatch, ARefusedTextureIsBlamedByItsLine)
{
    std::vector<SwatchEntry> entries = VariedTextures();
    // POV-Ray takes no transform inside a finish.
    entries[3].text = "texture {\n\tpigment { color rgb 1 }\n\tfinish { scale 2 }\n}\n";
    const SwatchBatch batch(entries, 16, WorkingGamma());

    TempDir folder;
    std::string console;
    ASSERT_TRUE(Render(batch, folder, "batch", &console).isNull());
    std::string message;
    EXPECT_EQ(batch.Culprit(console, "batch.pov", &message), 3) << console;
    EXPECT_NE(message.find("Parse Error"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    // An error in another file, or around the cells, blames nobody.
    EXPECT_EQ(batch.Culprit(console, "other.pov", nullptr), -1);
    EXPECT_EQ(batch.Culprit("File 'batch.pov' line 2: Parse Error: x", "batch.pov", nullptr), -1);
    EXPECT_EQ(batch.Culprit("Render failed", "batch.pov", nullptr), -1);
}

TEST(SwatchBatch, LinesBelongToTheirCells)
{
    const SwatchBatch batch({{"a", "texture {\n}\n"}, {"b", "texture { }"}}, 8, WorkingGamma());
    const std::string &scene = batch.SceneText();
    // Every line that holds a texture's text is that texture's.
    int line = 1;
    int owner = -1;
    for (size_t at = 0; at < scene.size(); at = scene.find('\n', at) + 1, ++line) {
        const std::string text = scene.substr(at, scene.find('\n', at) - at);
        if (text.rfind("#declare KR_SWATCH_TEXTURE", 0) == 0)
            ++owner;
        if (text.rfind("texture {", 0) == 0) {
            EXPECT_EQ(batch.EntryAtLine(line), owner) << text;
        }
    }
    EXPECT_EQ(owner, 1);
    EXPECT_EQ(batch.EntryAtLine(1), -1);
    EXPECT_EQ(batch.EntryAtLine(line + 5), -1);
}
