// The swatch grid: where its cells go, what clicks and keys select, which
// cells it asks swatches for, and the swatches the real povray renders.
#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kit/Window.h"
#include "model/Pigment.h"
#include "model/Texture.h"
#include "support/TestPaths.h"
#include "support/WaitFor.h"
#include "ui/SwatchGrid.h"

using testing_support::TempDir;

namespace {

class SwatchGridTest : public ::testing::Test {
protected:
    // A window 300 px wide holds four 64 px cells in a row (72 px each, after
    // an 8 px margin, beside the 14 px bar).
    void Show(int count)
    {
        for (int i = 0; i < count; ++i) {
            textures.push_back(std::make_unique<Texture>(("T" + std::to_string(i)).c_str()));
            pointers.push_back(textures.back().get());
        }
        grid = new SwatchGrid(kit::Rect(0, 0, 299, 299), SwatchCache(cache.Path()), 64);
        grid->SetTextures(pointers);
        grid->SetSelectionHandler([this](Texture *t) { picked.push_back(t); });
        window.AddChild(grid);
        window.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    TempDir cache;
    kit::Window window{kit::Rect(100, 100, 399, 399), "grid", kit::kDocumentWindow};
    std::vector<std::unique_ptr<Texture>> textures;
    std::vector<Texture *> pointers;
    SwatchGrid *grid = nullptr;
    std::vector<Texture *> picked;
};

TEST_F(SwatchGridTest, ClicksAndKeysSelectAndTellTheOwner)
{
    Show(30);
    ASSERT_EQ(grid->Columns(), 3) << "three 72 px cells fit in 300 px less the bar";
    EXPECT_EQ(grid->IndexAt(grid->CellRect(4).center()), 4);
    EXPECT_EQ(grid->IndexAt(grid->CellRect(4).topLeft() - QPoint(3, 0)), -1) << "the gap is no cell";

    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(4).center());
    struct Step {
        Qt::Key key;
        int selected;
    };
    const Step steps[] = {{Qt::Key_Right, 5}, {Qt::Key_Down, 8}, {Qt::Key_Left, 7}, {Qt::Key_Up, 4},
                          {Qt::Key_End, 29},  {Qt::Key_Down, 29}, {Qt::Key_Home, 0}, {Qt::Key_Up, 0}};
    std::vector<Texture *> expected{pointers[4]};
    for (const Step &step : steps) {
        QTest::keyClick(grid, step.key);
        EXPECT_EQ(grid->Selected(), pointers[step.selected]) << QTest::toString(step.key);
        if (expected.back() != pointers[step.selected])
            expected.push_back(pointers[step.selected]);
    }
    EXPECT_EQ(picked, expected) << "each change once, none for a key that changes nothing";

    grid->SetSelected(pointers[29]);
    EXPECT_EQ(grid->ScrollBar()->value(), grid->ScrollBar()->maximum()) << "scrolled to the last cell";
    EXPECT_EQ(picked.size(), expected.size()) << "SetSelected is not the user's";
    grid->SetTextures({pointers[29], pointers[3]});
    EXPECT_EQ(grid->Selected(), pointers[29]) << "the selection stays with its texture";
    grid->SetTextures({pointers[3]});
    EXPECT_EQ(grid->Selected(), nullptr);
}

TEST_F(SwatchGridTest, SwatchesOfTheCellsInViewAreRenderedByPovray)
{
    Show(40);
    textures[1]->pigment->color1 = Color(1, 0, 0);  // a red texture among others, as an edit tells
    grid->TextureChanged(textures[1].get());
    grid->update();
    auto centre = [&](int index) {
        const QImage shot = grid->grab().toImage();
        return shot.pixelColor(grid->CellRect(index).topLeft() + QPoint(32, 32));
    };
    ASSERT_TRUE(testing_support::WaitFor([&] {
        grid->update();
        const QColor c = centre(1);
        return c.red() > 100 && c.green() < 60;
    })) << "the red swatch arrives";
    // Cells far below the view were never asked for: nothing of them is in
    // the cache, while the first rows are (the cache is written on a thread
    // of its own, so the files may come a little after the pictures).
    auto cached = [&] {
        size_t files = 0;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(cache.Path()))
            files += entry.is_regular_file();
        return files;
    };
    EXPECT_TRUE(testing_support::WaitFor([&] { return cached() >= 2; }, 10000)) << cached();
    EXPECT_LT(cached(), 40u) << "only the cells in view and a little more";
}

}  // namespace
