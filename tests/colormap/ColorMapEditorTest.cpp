// The color map editor window, driven as the user drives it: strips, cells
// and buttons clicked, numbers typed into its color editor.

#include <QKeyEvent>
#include <QSlider>
#include <cmath>

#include "EditorFixture.h"
#include "colormap/GradientStrip.h"
#include "kit/AppDefs.h"
#include "kit/Box.h"
#include "editors/ColorMapPanel.h"
#include "editors/ColorPanel.h"
#include "widgets/FloatSlider.h"

namespace {

const Color kBlack;
const Color kRed(1, 0, 0);
const Color kGreen(0, 1, 0);
const Color kBlue(0, 0, 1);

class ColorMapWinTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        marble = Host(new ColorMapPanel(kit::Rect(0, 0, 273, 398), PIGMENT_MARBLE, "marble", app->Session(), app->colorMapWindow));
    }

    // Gives the pigment `map` and opens the editor from the marble view.
    void OpenOn(const ColorMap &map)
    {
        pigment()->SetColorMap(&map);
        marble->UpdateFromModel();
        Click(marble->gradientView);
        ASSERT_FALSE(editor->IsHidden());
    }

    // Which cells are in use, as a string of 20 characters ('x' in use).
    std::string Used() const
    {
        std::string used;
        for (int i = 0; i < ColorMapEditor::kCellCount; i++)
            used += Cell(i)->used ? 'x' : '.';
        return used;
    }

    // The strip shows exactly the cells in use, in order.
    ::testing::AssertionResult StripMatchesCells() const
    {
        std::vector<GradientStop> expected;
        for (int i = 0; i < ColorMapEditor::kCellCount; i++)
            if (Cell(i)->used)
                expected.emplace_back(Cell(i)->GetColor(), Cell(i)->GetPos());
        const std::vector<GradientStop> &stops = editor->gradientView->Stops();
        if (stops.size() != expected.size())
            return ::testing::AssertionFailure() << stops.size() << " stops for " << expected.size() << " cells";
        for (size_t i = 0; i < stops.size(); i++)
            if (stops[i].pos != expected[i].pos || stops[i].color != expected[i].color)
                return ::testing::AssertionFailure() << "stop " << i << " at " << stops[i].pos;
        return ::testing::AssertionSuccess();
    }

    ColorMapPanel *marble = nullptr;
};

TEST_F(ColorMapWinTest, MadeHiddenAtStartWithoutCloseBox)
{
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->IsHidden());
    EXPECT_STREQ(editor->Title(), "Color maps editor");
    EXPECT_TRUE(editor->Flags() & kit::kNotClosable);
    EXPECT_EQ(editor->Frame().left, 400);
    EXPECT_EQ(editor->Frame().top, 200);
    EXPECT_EQ(editor->DefaultButton(), editor->okButton);
    for (int i = 0; i < ColorMapEditor::kCellCount; i++)
        EXPECT_EQ(Cell(i)->GetPos(), float(i / 19.0));

    // Nothing lies outside the window or over another control, in our font.
    const float bottom = editor->backgroundView->Bounds().bottom;
    EXPECT_EQ(bottom, editor->Bounds().bottom);
    EXPECT_LE(editor->okButton->Frame().bottom, bottom);
    EXPECT_LT(editor->modeBox->Frame().bottom, editor->okButton->Frame().top);
    EXPECT_LE(editor->invertButton->Frame().right, editor->clearButton->Frame().left);
    const kit::Rect editorFrame = editor->colorEditor->Frame();
    EXPECT_LT(editorFrame.right, editor->copyButton->Frame().left);
    EXPECT_LE(editor->colorEditor->transmitSlider->Frame().bottom, editor->colorEditor->Bounds().bottom);
}

TEST_F(ColorMapWinTest, EmptyMapOpensWithBlackEndsAndIsLeftAloneUntilEdited)
{
    OpenOn(ColorMap());
    EXPECT_EQ(Used(), "x..................x");
    EXPECT_TRUE(SameColor(Cell(0)->GetPovColor(), kBlack));
    EXPECT_TRUE(SameColor(Cell(19)->GetPovColor(), kBlack));
    EXPECT_EQ(editor->currentCell, Cell(0));
    EXPECT_EQ(Cell(0)->Value(), kit::kControlOn);
    EXPECT_TRUE(StripMatchesCells());

    // Opening and closing is no edit.
    Press(editor->okButton);
    EXPECT_TRUE(editor->IsHidden());
    EXPECT_TRUE(pigment()->colorMap->cells.empty());
    EXPECT_FALSE(app->Session()->CanUndo());
}

TEST_F(ColorMapWinTest, StopsGoToTheNearestCellHalvesDown)
{
    OpenOn(MakeMap({{kRed, 0}, {kGreen, 0.5f}, {kBlue, 1}}));
    EXPECT_EQ(Used(), "x........x.........x");
    EXPECT_TRUE(SameColor(Cell(9)->GetPovColor(), kGreen));
    EXPECT_TRUE(SameColor(Cell(19)->GetPovColor(), kBlue));
    EXPECT_TRUE(SameColor(editor->colorEditor->GetPovColor(), kRed));
    // The first edit writes the stops at their cells' positions.
    Type(editor->colorEditor->redSlider, "0.9");
    ASSERT_EQ(pigment()->colorMap->cells.size(), 3u);
    EXPECT_EQ(pigment()->colorMap->cells[1].pos, float(9 / 19.0));
    Press(editor->okButton);

    struct Case {
        float pos;
        int cell;
    };
    const Case cases[] = {
        {0.026f, 0},  // 0.494 of a step
        {0.5f, 9},    // 9.5: the half goes down
        {0.53f, 10}, {0.58f, 11},
        {-0.5f, 0},   // beyond the ends: the end cells
        {3.0f, 19},
        {NAN, -1},    // no place at all: dropped
    };
    for (const Case &c : cases) {
        const ColorMap map = MakeMap({{kRed, c.pos}});
        editor->SetGradient(&map);
        std::string expected = "x..................x";
        if (c.cell >= 0)
            expected[c.cell] = 'x';
        EXPECT_EQ(Used(), expected) << c.pos;
        if (c.cell >= 0) {
            EXPECT_TRUE(SameColor(Cell(c.cell)->GetPovColor(), kRed)) << c.pos;
        }
    }

    // Of two stops on one cell, the later one stays.
    const ColorMap twice = MakeMap({{kRed, 0.49f}, {kGreen, 0.5f}});
    editor->SetGradient(&twice);
    EXPECT_TRUE(SameColor(Cell(9)->GetPovColor(), kGreen));
}

TEST_F(ColorMapWinTest, InvertMirrorsColorsAndUse)
{
    OpenOn(MakeMap({{kRed, 0}, {kGreen, float(5 / 19.0)}, {kBlue, 1}}));
    Click(Cell(5));
    Press(editor->invertButton);
    EXPECT_EQ(Used(), "x.............x....x");
    EXPECT_TRUE(SameColor(Cell(0)->GetPovColor(), kBlue));
    EXPECT_TRUE(SameColor(Cell(14)->GetPovColor(), kGreen));
    EXPECT_TRUE(SameColor(Cell(19)->GetPovColor(), kRed));
    EXPECT_TRUE(StripMatchesCells());
    // The cell being edited and the editor stay as they were.
    EXPECT_EQ(editor->currentCell, Cell(5));
    EXPECT_TRUE(SameColor(editor->colorEditor->GetPovColor(), kGreen));
}

TEST_F(ColorMapWinTest, CopyMoveAndSwapBetweenCellsInAndOutOfUse)
{
    enum Op { kCopy, kMove, kSwap };
    struct Case {
        Op op;
        bool sourceUsed, targetUsed;
        bool sourceUsedAfter;
        Color sourceAfter;
        bool targetUsedAfter;
        Color targetAfter;
    };
    // The source holds red, the target green; a cell out of use keeps its color.
    const Case cases[] = {
        {kCopy, true, true, true, kRed, true, kRed},
        {kCopy, true, false, true, kRed, true, kRed},
        {kCopy, false, true, false, kRed, true, kGreen},  // nothing to copy
        {kCopy, false, false, false, kRed, false, kGreen},
        {kMove, true, true, false, kRed, true, kRed},
        {kMove, true, false, false, kRed, true, kRed},
        {kMove, false, true, false, kRed, true, kGreen},  // nothing to move
        {kMove, false, false, false, kRed, false, kGreen},
        {kSwap, true, true, true, kGreen, true, kRed},
        {kSwap, true, false, false, kRed, true, kRed},  // a swap into a free cell moves
        {kSwap, false, true, true, kGreen, true, kRed},
        {kSwap, false, false, false, kRed, true, kRed},
    };
    const int source = 3;
    const int target = 7;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << c.op << " source used " << c.sourceUsed << " target used "
                                        << c.targetUsed);
        OpenOn(MakeMap({{kBlack, 0}, {kRed, float(source / 19.0)}, {kGreen, float(target / 19.0)}, {kBlack, 1}}));
        // A secondary click takes a cell out of use (and selects it).
        if (!c.targetUsed)
            Click(Cell(target), Qt::RightButton);
        Click(Cell(source), c.sourceUsed ? Qt::LeftButton : Qt::RightButton);
        ASSERT_EQ(Cell(source)->used, c.sourceUsed);
        ASSERT_EQ(Cell(target)->used, c.targetUsed);
        Press(c.op == kCopy ? editor->copyButton : c.op == kMove ? editor->moveButton : editor->swapButton);
        Click(Cell(target));

        EXPECT_EQ(Cell(source)->used, c.sourceUsedAfter);
        EXPECT_TRUE(SameColor(Cell(source)->GetPovColor(), c.sourceAfter)) << Cell(source)->GetPovColor();
        EXPECT_EQ(Cell(target)->used, c.targetUsedAfter);
        EXPECT_TRUE(SameColor(Cell(target)->GetPovColor(), c.targetAfter)) << Cell(target)->GetPovColor();
        EXPECT_TRUE(StripMatchesCells());
        EXPECT_EQ(editor->currentCell, Cell(target));
        EXPECT_TRUE(SameColor(editor->colorEditor->GetPovColor(), Cell(target)->GetPovColor()));

        // Done: the next click only selects.
        Click(Cell(12));
        EXPECT_FALSE(Cell(12)->used);
    }
}

TEST_F(ColorMapWinTest, ClickingTheCurrentCellCancelsAPendingOperation)
{
    for (kit::Button *button : {editor->copyButton, editor->moveButton, editor->swapButton}) {
        SCOPED_TRACE(button->Label());
        OpenOn(MakeMap({{kRed, 0}, {kGreen, 1}}));
        Press(button);
        Click(Cell(0));
        Click(Cell(9));
        EXPECT_EQ(Used(), "x..................x");
        EXPECT_TRUE(SameColor(Cell(0)->GetPovColor(), kRed));
        EXPECT_TRUE(SameColor(Cell(9)->GetPovColor(), kBlack));
    }
}

TEST_F(ColorMapWinTest, ASecondaryClickOnTheCurrentCellReachesTheStrip)
{
    OpenOn(MakeMap({{kRed, 0}, {kGreen, 1}}));
    Click(Cell(19));
    ASSERT_EQ(editor->currentCell, Cell(19));
    Click(Cell(19), Qt::RightButton);
    EXPECT_EQ(Used(), "x...................");
    EXPECT_TRUE(StripMatchesCells());
    Click(Cell(19), Qt::RightButton);
    EXPECT_EQ(Used(), "x..................x");
    EXPECT_TRUE(StripMatchesCells());
}

TEST_F(ColorMapWinTest, ClearAsksFirst)
{
    OpenOn(MakeMap({{kRed, 0}, {kGreen, 0.5f}, {kBlue, 1}}));
    const auto escape = [](const kit::Alert &alert) {
        for (int32_t i = 0; i < alert.CountButtons(); i++)
            if (alert.Shortcut(i) == kit::kEscapeKey)
                return i;
        return int32_t(-1);
    };
    const std::vector<std::function<int32_t(const kit::Alert &)>> refusals = {
        [](const kit::Alert &alert) {
            EXPECT_STREQ(alert.ButtonLabel(0), "No, don't do that!");
            EXPECT_STREQ(alert.ButtonLabel(1), "Yes");
            EXPECT_EQ(alert.Type(), kit::kWarningAlert);
            return 0;
        },
        escape,
    };
    for (const auto &refusal : refusals) {
        alertAnswer = refusal;
        Press(editor->clearButton);
        EXPECT_EQ(Used(), "x........x.........x");
        EXPECT_TRUE(SameColor(Cell(19)->GetPovColor(), kBlue));
    }
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0], "Clear gradient...|Do you really want to clear the gradient?");

    alertAnswer = [](const kit::Alert &) { return 1; };
    Click(Cell(9));
    Press(editor->clearButton);
    EXPECT_EQ(Used(), "x..................x");
    EXPECT_TRUE(SameColor(Cell(0)->GetPovColor(), kBlack));
    EXPECT_TRUE(SameColor(Cell(9)->GetPovColor(), kBlack));
    EXPECT_TRUE(SameColor(Cell(19)->GetPovColor(), kBlack));
    EXPECT_TRUE(StripMatchesCells());
    EXPECT_EQ(editor->currentCell, Cell(9));
}

TEST_F(ColorMapWinTest, CancelPutsBackTheMapItWasOpenedOn)
{
    const ColorMap original = MakeMap({{kRed, 0}, {kBlue, 1}});
    OpenOn(original);
    Click(Cell(19));
    Type(editor->colorEditor->greenSlider, "1");
    // Enter confirms the number; it does not press "Ok" as well.
    EXPECT_FALSE(editor->IsHidden());
    EXPECT_TRUE(SameColor(Cell(19)->GetPovColor(), Color(0, 1, 1)));
    EXPECT_EQ(editor->gradientView->Stops().back().color, (kit::RgbColor{0, 255, 255, 255}));
    // Cell 4 goes into use through the editor too.
    Click(Cell(4));
    Type(editor->colorEditor->redSlider, "0.5");
    EXPECT_TRUE(Cell(4)->used);
    EXPECT_TRUE(StripMatchesCells());

    for (int i = 0; i < 2; i++) {
        if (i == 0) {
            Press(editor->cancelButton);
        } else {
            Click(marble->gradientView);
            Type(editor->colorEditor->greenSlider, "1");
            QTest::keyClick(editor->colorEditor->greenSlider->Slider(), Qt::Key_Escape);
            kit::DrainMessages();
        }
        EXPECT_TRUE(editor->IsHidden());
        ASSERT_EQ(pigment()->colorMap->cells.size(), 2u);
        EXPECT_TRUE(SameColor(pigment()->colorMap->cells[1].color, kBlue));
        EXPECT_EQ(marble->gradientView->Stops().size(), 2u);
        EXPECT_EQ(marble->gradientView->Stops().back().color, (kit::RgbColor{0, 0, 255, 255}));
    }
}

TEST_F(ColorMapWinTest, EachOperationIsAStepOnTheCurrentTexture)
{
    const ColorMap original = MakeMap({{kRed, 0}, {kBlue, 1}});
    ColorMapPanel *wood = Host(new ColorMapPanel(kit::Rect(0, 0, 273, 398), PIGMENT_WOOD, "wood",
                                                               app->Session(), app->colorMapWindow));
    OpenOn(original);
    EditSession *session = app->Session();
    Click(Cell(0));
    Press(editor->swapButton);
    Click(Cell(10));
    EXPECT_STREQ(session->UndoName(), "Swap colors");

    // The model and every view of it follow before "Ok".
    const ColorMap *map = pigment()->colorMap.get();
    ASSERT_EQ(map->cells.size(), 2u);
    EXPECT_EQ(map->cells[0].pos, float(10 / 19.0));
    EXPECT_TRUE(SameColor(map->cells[0].color, kRed));
    EXPECT_EQ(marble->gradientView->Stops()[0].pos, float(10 / 19.0));
    EXPECT_EQ(wood->gradientView->Stops()[0].pos, float(10 / 19.0));
    Press(editor->invertButton);
    EXPECT_STREQ(session->UndoName(), "Invert gradient");

    // Undone from the menu, the editor shows the map again (loading puts a
    // black stop in an end cell the map leaves empty, as it always has).
    session->Undo();
    EXPECT_EQ(Used(), "x.........x........x");
    session->Undo();
    EXPECT_EQ(Used(), "x..................x");
    EXPECT_EQ(pigment()->colorMap->cells[0].pos, 0.0f);
    EXPECT_TRUE(StripMatchesCells());

    // Another texture selected: the editor edits that one.
    Texture *other = app->AddTexture("Other");
    session->Select(other);
    EXPECT_EQ(Used(), "x..................x");
    Click(Cell(5), Qt::RightButton);
    EXPECT_EQ(other->pigment->colorMap->cells.size(), 3u);
    EXPECT_EQ(pigment()->colorMap->cells.size(), 2u);
    Press(editor->okButton);
    EXPECT_TRUE(editor->IsHidden());
}

}  // namespace
