// The color map editor window, driven as the user drives it: the strip
// pressed and dragged, cells clicked, buttons pressed, numbers typed into its
// rows; and the maps of POV-Ray's standard includes edited stop by stop.

#include <QKeyEvent>
#include <QSlider>
#include <QToolTip>
#include <cmath>

#include "EditorFixture.h"
#include "widgets/GradientStrip.h"
#include "editors/PatternTablePanel.h"
#include "editors/ColorPanel.h"
#include "kit/Desktop.h"
#include "widgets/ColorSwatch.h"
#include "scene/IncludeFolders.h"
#include "scene/TextureImport.h"
#include "widgets/FloatSlider.h"

namespace {

const Color kBlack;
const Color kRed(1, 0, 0);
const Color kGreen(0, 1, 0);
const Color kBlue(0, 0, 1);
const Color kWhite(1, 1, 1);

std::string Bytes(const Texture &texture) { return texture.Flatten().Flatten(); }

class ColorMapEditorTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        marble = Host(new PatternTablePanel(kit::Rect(0, 0, 273, 398), PatternTablePanel::Part::kPigment, "marble", app->Session(),
                                        app->colorMapWindow));
    }

    // Gives the pigment `map` (no step) and opens the editor from the strip.
    void OpenOn(const ColorMap &map)
    {
        pigment()->SetColorMap(&map);
        marble->UpdateFromModel();
        Click(marble->strip);
        ASSERT_FALSE(editor->IsHidden());
    }

    const std::vector<ColorMapCell> &Cells() const { return pigment()->colorMap->cells; }

    std::vector<float> Positions() const
    {
        std::vector<float> positions;
        for (const ColorMapCell &cell : Cells())
            positions.push_back(cell.pos);
        return positions;
    }

    // A mouse gesture on the editor's strip, at positions along it.
    QPoint StripPoint(float pos) const
    {
        return QPoint(int(std::lround(editor->strip->XOf(pos))), editor->strip->height() / 2);
    }
    void PressStrip(float pos)
    {
        QTest::mouseClick(editor->strip, Qt::LeftButton, {}, StripPoint(pos));
        kit::DrainMessages();
    }
    void DragStrip(float from, float to)
    {
        QTest::mousePress(editor->strip, Qt::LeftButton, {}, StripPoint(from));
        kit::DrainMessages();
        for (int step = 1; step <= 4; ++step) {
            QTest::mouseMove(editor->strip, StripPoint(from + (to - from) * float(step) / 4));
            kit::DrainMessages();
        }
        QTest::mouseRelease(editor->strip, Qt::LeftButton, {}, StripPoint(to));
        kit::DrainMessages();
    }

    PatternTablePanel *marble = nullptr;
};

// Of every map of POV-Ray's standard includes, opening the editor changes
// nothing, and editing one stop's colour changes that stop alone: no stop is
// moved, lost or added (Jade keeps its veins).
TEST_F(ColorMapEditorTest, StandardMapsStayExactUntilAStopIsEditedAndThenOnlyThatStopChanges)
{
    std::vector<std::string> files;
    for (const char *include : {"colors.inc", "textures.inc", "skies.inc", "stones1.inc", "woods.inc"})
        files.push_back(std::string(IncludeFolders::kDefault) + "/" + include);
    TextureImport import({IncludeFolders::kDefault}, {}, WorkingGamma());
    for (const std::string &error : import.ReadFiles(files))
        ASSERT_EQ(error, "");
    int maps = 0;
    bool sawJade = false;
    for (const std::unique_ptr<Texture> &imported : import.TakeTextures()) {
        const ColorMap &original = *imported->pigment->colorMap;
        if (original.cells.size() < 2)
            continue;
        SCOPED_TRACE(imported->name);
        sawJade = sawJade || std::string(imported->name) == "Jade";
        ++maps;
        OpenOn(original);
        const std::string before = Bytes(*texture);
        ASSERT_EQ(editor->cells.size(), original.cells.size());
        const size_t steps = app->Session()->UndoCount();

        const size_t edited = original.cells.size() / 2;
        QTest::mouseClick(Cell(edited), Qt::LeftButton, {}, QPoint(5, 8));
        kit::DrainMessages();
        ASSERT_EQ(editor->Selected(), int(edited));
        EXPECT_EQ(Bytes(*texture), before) << "selecting a stop wrote to the map";
        EXPECT_EQ(app->Session()->UndoCount(), steps);

        const float red = original.cells[edited].color.red == 0.25f ? 0.75f : 0.25f;
        Type(editor->colorEditor->redSlider, red == 0.25f ? "0.25" : "0.75");
        ASSERT_EQ(Cells().size(), original.cells.size());
        for (size_t i = 0; i < Cells().size(); ++i) {
            Color expected = original.cells[i].color;
            if (i == edited)
                expected.red = red;
            EXPECT_EQ(Cells()[i].pos, original.cells[i].pos) << "stop " << i;
            EXPECT_TRUE(SameColor(Cells()[i].color, expected)) << "stop " << i << ": " << Cells()[i].color;
        }
        EXPECT_EQ(app->Session()->UndoCount(), steps + 1);
        Press(editor->okButton);
    }
    EXPECT_TRUE(sawJade);
    EXPECT_GT(maps, 40);
}

// Cancel after another texture was selected: each texture gets back the map
// it had when the editor first showed it, and the history keeps only the
// steps made elsewhere.
TEST_F(ColorMapEditorTest, CancelTakesBackEveryStepOfTheSessionOnEveryTextureAndLeavesNoStep)
{
    EditSession *session = app->Session();
    OpenOn(MakeMap({{kRed, 0}, {kBlue, 1}}));
    const std::string firstBefore = Bytes(*texture);
    Texture *other = app->Document().AddTexture("Other");
    const ColorMap otherMap = MakeMap({{kGreen, 0}, {kWhite, 0.5f}, {kBlack, 1}});
    other->pigment->SetColorMap(&otherMap);
    const std::string otherBefore = Bytes(*other);
    const size_t steps = session->UndoCount();

    Type(editor->colorEditor->greenSlider, "0.5");
    PressStrip(0.25f);
    session->Set("Phong", &InFinish<&Finish::phong>, 0.4f);  // made elsewhere meanwhile
    session->Select(other);
    EXPECT_EQ(editor->cells.size(), 3u) << "the editor follows the current texture";
    Type(editor->colorEditor->blueSlider, "0.75");
    Press(editor->deleteButton);
    ASSERT_EQ(other->pigment->colorMap->cells.size(), 2u);

    Press(editor->cancelButton);
    EXPECT_TRUE(editor->IsHidden());
    EXPECT_EQ(Bytes(*other), otherBefore);
    texture->finish->phong = 0;  // the step made elsewhere stays
    EXPECT_EQ(Bytes(*texture), firstBefore);
    texture->finish->phong = 0.4f;
    EXPECT_EQ(session->UndoCount(), steps + 1);
    EXPECT_STREQ(session->UndoName(), "Phong");
    EXPECT_FALSE(session->CanRedo());

    // Escape cancels too; a session with no step leaves the history alone.
    Click(marble->strip);
    Type(editor->colorEditor->redSlider, "0.5");
    QTest::keyClick(editor, Qt::Key_Escape);
    kit::DrainMessages();
    EXPECT_TRUE(editor->IsHidden());
    EXPECT_EQ(Bytes(*other), otherBefore);
    EXPECT_EQ(session->UndoCount(), steps + 1);
}

// Stops at one position stay in the order given; the strip paints them as
// POV-Ray does (a hard edge from the first to the second), a stop moved
// passes only the stops it moves beyond.
TEST_F(ColorMapEditorTest, StopsAtOnePositionKeepTheirOrderInTheStripAndWhenMoved)
{
    ColorMap edge;
    edge.cells = {ColorMapCell(kBlack, 0), ColorMapCell(kRed, 0.5f), ColorMapCell(kBlue, 0.5f),
                  ColorMapCell(kWhite, 1)};
    OpenOn(edge);
    ASSERT_EQ(Positions(), (std::vector<float>{0, 0.5f, 0.5f, 1}));
    ASSERT_EQ(editor->cells.size(), 4u);
    EXPECT_TRUE(SameColor(Cell(1)->GetPovColor(), kRed));
    EXPECT_TRUE(SameColor(Cell(2)->GetPovColor(), kBlue));
    const float middle = editor->strip->XOf(0.5f);
    const kit::RgbColor left = editor->strip->GetColorAt(middle - 2);
    const kit::RgbColor right = editor->strip->GetColorAt(middle + 2);
    // Red up to the edge, blue after it (fading toward white).
    EXPECT_GT(left.red, 200);
    EXPECT_EQ(left.blue, 0);
    EXPECT_LT(right.red, 20);
    EXPECT_GT(right.blue, 240);
    for (GradientStrip *strip : {editor->strip, marble->strip})
        EXPECT_GT(strip->GetColorAt(strip->XOf(0.5f) + 2).blue, 240);

    struct Case {
        float to;
        std::vector<float> positions;
        int selected;
        Color order[4];
    };
    const Case cases[] = {
        {0.7f, {0, 0.5f, 0.7f, 1}, 2, {kBlack, kBlue, kRed, kWhite}},     // passes blue
        {0.5f, {0, 0.5f, 0.5f, 1}, 2, {kBlack, kBlue, kRed, kWhite}},     // back: stays after it
        {0.2f, {0, 0.2f, 0.5f, 1}, 1, {kBlack, kRed, kBlue, kWhite}},     // passes it again
        {-0.5f, {-0.5f, 0, 0.5f, 1}, 0, {kRed, kBlack, kBlue, kWhite}},  // beyond the end: kept
    };
    editor->Select(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.to);
        Type(editor->positionRow, FloatSlider::FormatValue(c.to).c_str());
        EXPECT_EQ(Positions(), c.positions);
        EXPECT_EQ(editor->Selected(), c.selected);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_TRUE(SameColor(Cells()[i].color, c.order[i])) << i;
        EXPECT_EQ(editor->positionRow->GetValue(), c.to);
    }
    EXPECT_STREQ(app->Session()->UndoName(), "Color stop position");
}

// Channels above 1 and filter and transmit are shown clamped, never wrapped,
// and kept as they are when another channel is edited.
TEST_F(ColorMapEditorTest, BrightAndClearColorsAreShownClampedAndKept)
{
    const Color bright(1.5f, 1.2f, 1, 0.25f, 0.5f);
    OpenOn(MakeMap({{bright, 0}, {kBlack, 1}}));
    const kit::RgbColor shown{255, 255, 255, 128};
    EXPECT_EQ(Cell(0)->GetColor(), shown);
    EXPECT_EQ(editor->strip->Stops()[0].color, shown);
    EXPECT_EQ(marble->strip->Stops()[0].color, shown);
    // The colour editor's swatch shows what filter alone leaves when loaded.
    EXPECT_EQ(editor->colorEditor->colorPreview->GetColor(), (kit::RgbColor{255, 255, 255, 192}));
    FloatSlider *red = editor->colorEditor->redSlider;
    EXPECT_EQ(red->NumberField()->text(), "1.500");
    EXPECT_TRUE(red->IsOutOfRange());
    EXPECT_EQ(red->Slider()->value(), red->Slider()->maximum());
    EXPECT_EQ(editor->colorEditor->transmitSlider->NumberField()->text(), "0.500");

    Type(editor->colorEditor->greenSlider, "2.5");
    const Color kept(1.5f, 2.5f, 1, 0.25f, 0.5f);
    EXPECT_TRUE(SameColor(Cells()[0].color, kept)) << Cells()[0].color;
    EXPECT_EQ(editor->colorEditor->greenSlider->NumberField()->text(), "2.500");
    Type(editor->colorEditor->filterSlider, "0.125");
    EXPECT_EQ(Cells()[0].color.red, 1.5f);
    EXPECT_EQ(Cells()[0].color.filter, 0.125f);
}

// The user adds a stop by pressing the strip away from the markers (its
// colour is the map's there), drags a marker, selects through the cells and
// deletes; each is one named step.
TEST_F(ColorMapEditorTest, StopsAreAddedDraggedSelectedAndDeletedEachAsOneStep)
{
    EditSession *session = app->Session();
    OpenOn(MakeMap({{kBlack, 0}, {kWhite, 1}}));
    const size_t steps = session->UndoCount();

    PressStrip(0.5f);
    ASSERT_EQ(Cells().size(), 3u);
    EXPECT_NEAR(Cells()[1].pos, 0.5f, 0.01f);
    EXPECT_NEAR(Cells()[1].color.green, Cells()[1].pos, 1e-6f);
    EXPECT_EQ(editor->Selected(), 1);
    EXPECT_STREQ(session->UndoName(), "Add color stop");

    DragStrip(Cells()[1].pos, 0.8f);
    EXPECT_NEAR(Cells()[1].pos, 0.8f, 0.01f);
    EXPECT_EQ(session->UndoCount(), steps + 2) << "a drag is one step";
    EXPECT_STREQ(session->UndoName(), "Move color stop");
    // The whole drag undone at once.
    session->Undo();
    EXPECT_NEAR(Cells()[1].pos, 0.5f, 0.01f);
    EXPECT_NEAR(editor->positionRow->GetValue(), 0.5f, 0.01f);
    session->Redo();

    QTest::mouseClick(Cell(2), Qt::LeftButton, {}, QPoint(5, 8));
    kit::DrainMessages();
    EXPECT_EQ(editor->Selected(), 2);
    EXPECT_EQ(editor->strip->Selected(), 2);
    EXPECT_EQ(editor->positionRow->GetValue(), 1.0f);
    Press(editor->addButton);  // halfway back to the stop before
    ASSERT_EQ(Cells().size(), 4u);
    EXPECT_NEAR(Cells()[2].pos, 0.9f, 0.01f);

    Press(editor->deleteButton);
    EXPECT_EQ(Cells().size(), 3u);
    EXPECT_STREQ(session->UndoName(), "Delete color stop");
    // From the keyboard: the strip steps through the stops, Delete deletes.
    editor->strip->setFocus();
    QTest::keyClick(editor->strip, Qt::Key_Left);
    kit::DrainMessages();
    EXPECT_EQ(editor->Selected(), 1);
    QTest::keyClick(editor->strip, Qt::Key_Delete);
    kit::DrainMessages();
    EXPECT_EQ(Cells().size(), 2u);
    session->Undo();
    ASSERT_EQ(Cells().size(), 3u);
    Press(editor->reverseButton);
    EXPECT_TRUE(SameColor(Cells()[0].color, kWhite));
    EXPECT_EQ(Cells()[0].pos, 0.0f);
    EXPECT_STREQ(session->UndoName(), "Reverse color map");

    // The last stop stays.
    Press(editor->deleteButton);
    Press(editor->deleteButton);
    EXPECT_EQ(Cells().size(), 1u);
    EXPECT_FALSE(editor->deleteButton->IsEnabled());
}

TEST_F(ColorMapEditorTest, AMapTakesAsManyStopsAsPovRayAndNoMore)
{
    ColorMap full;
    for (size_t i = 0; i < ColorMap::kMaxWrittenCells; ++i)
        full.cells.emplace_back(Color(float(i) / 255, 0, 0), float(i) / 255);
    OpenOn(full);
    EXPECT_EQ(editor->cells.size(), ColorMap::kMaxWrittenCells);
    EXPECT_FALSE(editor->addButton->IsEnabled());
    const int beeps = kit::BeepCount();
    const size_t steps = app->Session()->UndoCount();
    editor->AddStopAt(0.5f);
    EXPECT_EQ(kit::BeepCount(), beeps + 1);
    EXPECT_EQ(Cells().size(), ColorMap::kMaxWrittenCells);
    EXPECT_EQ(app->Session()->UndoCount(), steps);

    editor->Select(255);
    Press(editor->deleteButton);
    EXPECT_TRUE(editor->addButton->IsEnabled());
    editor->AddStopAt(0.5f);
    EXPECT_EQ(Cells().size(), ColorMap::kMaxWrittenCells);
}

}  // namespace
