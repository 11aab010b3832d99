// The checker and hexagon panel: a click on a cell and an edit in the color
// editor below write the kind and every color of the pattern.

#include <QTest>

#include "colormap/EditorFixture.h"
#include "widgets/ColorCell.h"
#include "editors/sections/EditorsFixture.h"
#include "editors/ColorPanel.h"
#include "editors/ColorListPanel.h"
#include "widgets/FloatSlider.h"

using editors_support::EditorsTest;
using editors_support::kDefaultArea;

namespace {

// The three share no red, green or blue value, so a color that lands in the wrong cell shows up in
// a comparison. The second and third also carry a nonzero fourth or fifth component, which an edit
// of red has to leave alone.
const Color kFirst(0.1f, 0.2f, 0.3f);
const Color kSecond(0.4f, 0.5f, 0.6f, 0.1f);
const Color kThird(0.7f, 0.8f, 0.9f, 0, 0.2f);

class MultiColorViewTest : public EditorsTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the lines below write through texture, which comes
        // from the base fixture.
        EditorsTest::SetUp();
        pigment()->color1 = kFirst;
        pigment()->color2 = kSecond;
        pigment()->color3 = kThird;
    }

    // The click may be answered by posted messages, so the queue is drained before returning and
    // callers can check the result at once.
    static void ClickCell(ColorCell *cell)
    {
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(10, 10));
        kit::DrainMessages();
    }

    // Borrowed from the texture, which owns the pigment. It is looked up on each call, so it
    // follows whatever texture points to at that moment.
    Pigment *pigment() const { return texture->pigment.get(); }
};

TEST_F(MultiColorViewTest, EditingACellWritesThatCellsColor)
{
    // The edited index is the last cell of the kind: 1 of 2 for the checker, 2 of 3 for the
    // hexagon.
    struct Case {
        PigmentType kind;
        int cells;
        int edited;
    };
    for (const Case c : {Case{PIGMENT_CHECKER, 2, 1}, Case{PIGMENT_HEXAGON, 3, 2}}) {
        SCOPED_TRACE(pigmentTypeStrings[c.kind]);
        // The stored kind is deliberately not the panel's kind, so a panel that wrote its own kind
        // would be caught. The colors are set again because the checker round leaves color2 with a
        // red of 1.
        pigment()->type = PIGMENT_COLOR;
        pigment()->color1 = kFirst;
        pigment()->color2 = kSecond;
        pigment()->color3 = kThird;
        auto *view = Show(new ColorListPanel(kDefaultArea, c.kind, app->Session()));
        ASSERT_EQ(view->CountCells(), c.cells);
        // The cell array has a third slot for the checker too, but it holds null there.
        EXPECT_EQ(view->colorCells[2] != nullptr, c.cells == 3);
        EXPECT_TRUE(SameColor(view->colorCells[0]->GetPovColor(), kFirst));
        EXPECT_TRUE(SameColor(view->colorCells[1]->GetPovColor(), kSecond));
        EXPECT_EQ(Text(view->colorEditor->redSlider), "0.100") << "the editor shows cell 0";

        ColorCell *cell = view->colorCells[c.edited];
        ClickCell(cell);
        EXPECT_EQ(view->currentCell, cell);
        EXPECT_EQ(cell->Value(), kit::kControlOn);
        EXPECT_EQ(view->colorCells[0]->Value(), kit::kControlOff);
        EXPECT_EQ(pigment()->type, PIGMENT_COLOR) << "selecting a cell writes nothing";
        const Color before = c.cells == 3 ? kThird : kSecond;
        EXPECT_TRUE(SameColor(view->colorEditor->GetPovColor(), before)) << view->colorEditor->GetPovColor();

        // Red alone is typed over. For the checker (0.4, 0.5, 0.6, 0.1) has to become (1, 0.5,
        // 0.6, 0.1), in the cell as well as in the pigment.
        Type(view->colorEditor->redSlider, "1");
        EXPECT_EQ(pigment()->type, PIGMENT_COLOR) << "the kind is the kind menu's";
        Color edited = before;
        edited.red = 1;
        EXPECT_TRUE(SameColor(cell->GetPovColor(), edited)) << cell->GetPovColor();
        EXPECT_TRUE(SameColor(pigment()->color1, kFirst)) << pigment()->color1;
        if (c.cells == 3) {
            EXPECT_TRUE(SameColor(pigment()->color2, kSecond)) << pigment()->color2;
            EXPECT_TRUE(SameColor(pigment()->color3, edited)) << pigment()->color3;
        } else {
            EXPECT_TRUE(SameColor(pigment()->color2, edited)) << pigment()->color2;
            EXPECT_TRUE(SameColor(pigment()->color3, kThird)) << "checker leaves color3 alone";
        }
        // Taken out of the window before it is deleted, so the next round starts with a fresh
        // panel and the window keeps no child that is gone.
        window->RemoveChild(view);
        delete view;
    }
}

TEST_F(MultiColorViewTest, ShownAgainForAnotherTextureItReloadsAndSelectsTheFirstCell)
{
    auto *view = Show(new ColorListPanel(kDefaultArea, PIGMENT_CHECKER, app->Session()));
    // Moves the selection off cell 0; otherwise the later check that cell 0 is current would prove
    // nothing.
    ClickCell(view->colorCells[1]);
    ASSERT_EQ(view->currentCell, view->colorCells[1]);

    Texture &other = *app->Document().AddTexture("Other");
    other.pigment->color1 = Color(1, 0, 0);
    other.pigment->color2 = Color(0, 1, 0);
    app->Session()->Select(&other);
    Reattach(view);
    EXPECT_EQ(view->currentCell, view->colorCells[0]);
    EXPECT_EQ(view->colorCells[0]->Value(), kit::kControlOn);
    EXPECT_EQ(view->colorCells[1]->Value(), kit::kControlOff);
    EXPECT_TRUE(SameColor(view->colorCells[0]->GetPovColor(), Color(1, 0, 0)));
    EXPECT_TRUE(SameColor(view->colorCells[1]->GetPovColor(), Color(0, 1, 0)));
    EXPECT_EQ(Text(view->colorEditor->redSlider), "1.000");
    EXPECT_EQ(Text(view->colorEditor->greenSlider), "0.000");
    // Puts the fixture's own texture back as the session's selection before the test ends.
    app->Session()->Select(texture);
}

TEST_F(MultiColorViewTest, WithoutATextureEditingChangesOnlyTheCells)
{
    // Deselected before the panel is built, so the panel never sees a texture.
    app->Session()->Select(nullptr);
    auto *view = Show(new ColorListPanel(kDefaultArea, PIGMENT_HEXAGON, app->Session()));
    Type(view->colorEditor->blueSlider, "0.5");
    EXPECT_EQ(view->colorCells[0]->GetPovColor().blue, 0.5f);
    // The fixture's texture still exists, merely unselected, so its pigment can show that nothing
    // was written to it.
    EXPECT_EQ(pigment()->type, PIGMENT_COLOR);
    EXPECT_TRUE(SameColor(pigment()->color1, kFirst));
}

}  // namespace
