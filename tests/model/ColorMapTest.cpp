// Color maps: insertion order, copies, text and archive.

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "model/ColorMap.h"
#include "model/PovText.h"

namespace {

// Lists positions in stored order, without sorting, so one comparison checks both the order and
// the number of cells.
std::vector<float> Positions(const ColorMap &map)
{
    std::vector<float> positions;
    for (const ColorMapCell &cell : map.cells)
        positions.push_back(cell.pos);
    return positions;
}

TEST(ColorMap, AddColorKeepsAscendingOrderAndPutsEqualPositionsFirst)
{
    ColorMap map;
    map.AddColor(Color(0.5f, 0, 0), 0.5f);
    map.AddColor(Color(0, 0, 0), 0.0f);
    map.AddColor(Color(1, 0, 0), 1.0f);
    EXPECT_EQ(Positions(map), (std::vector<float>{0.0f, 0.5f, 1.0f}));

    // Green marks the newcomer and red the older stop, since the positions alone could not tell
    // the two cells at 0.5 apart.
    map.AddColor(Color(0, 1, 0), 0.5f);
    ASSERT_EQ(map.cells.size(), 4u);
    EXPECT_EQ(map.cells[1].color.green, 1.0f);  // the newcomer goes before the old 0.5
    EXPECT_EQ(map.cells[2].color.red, 0.5f);

    map.AddColor(Color(), 2.0f);   // outside 0..1: kept as it is
    map.AddColor(Color(), -1.0f);
    EXPECT_EQ(Positions(map), (std::vector<float>{-1.0f, 0.0f, 0.5f, 0.5f, 1.0f, 2.0f}));
}

TEST(ColorMap, CloneIsIndependentAndKeepsTheOrder)
{
    ColorMap map;
    // The cells are pushed directly because AddColor would sort them, and then a clone that sorts
    // could not be told from one that only copies.
    map.cells.push_back(ColorMapCell(Color(1, 0, 0), 0.9f));  // out of order on purpose
    map.cells.push_back(ColorMapCell(Color(0, 1, 0, 0.2f, 0.3f), 0.1f));
    std::unique_ptr<ColorMap> clone = map.Clone();
    EXPECT_EQ(Positions(*clone), (std::vector<float>{0.9f, 0.1f}));  // appended, not sorted
    EXPECT_EQ(clone->cells[1].color.transmit, 0.3f);
    // One change to an existing cell and one insertion: if the clone shared its cells or its
    // vector, one of the two would show in the original.
    clone->cells[0].color.red = 0.0f;
    clone->AddColor(Color(), 0.5f);
    EXPECT_EQ(map.cells.size(), 2u);
    EXPECT_EQ(map.cells[0].color.red, 1.0f);
}

TEST(ColorMap, Text)
{
    ColorMap empty;
    EXPECT_EQ(empty.Text(0), "");  // POV-Ray refuses an empty map

    ColorMap map;
    map.AddColor(Color(), 0.0f);
    map.AddColor(Color(1, 0, 0, 0, 0.5f), 1.0f);
    // The color keyword follows the values: rgb when filter and transmit are both 0, rgbt when
    // only transmit is set, rgbft when both are. The argument is the indent of the block, and
    // cells stand one tab deeper.
    EXPECT_EQ(map.Text(2),
                 "\t\tcolor_map {\n"
                 "\t\t\t[ 0.000 color rgb <0.000, 0.000, 0.000>]\n"
                 "\t\t\t[ 1.000 color rgbt <1.000, 0.000, 0.000, 0.500>]\n"
                 "\t\t}\n");

    ColorMapCell cell(Color(0.2f, 0.4f, 0.6f, 0.3f, 0.5f), 0.25f);
    EXPECT_EQ(cell.Text(1), "\t[ 0.250 color rgbft <0.200, 0.400, 0.600, 0.300, 0.500>]\n");
}

TEST(ColorMap, LongMapIsWrittenWhole)
{
    ColorMap map;
    std::string expected = "\t\tcolor_map {\n";
    for (int i = 0; i < 40; ++i) {
        // Dividing by 39 makes the 40 positions run from 0 to 1 in rising order, so AddColor keeps
        // them in the order in which the expected text is built.
        const float pos = float(i) / 39.0f;
        map.AddColor(Color(0.5f, 0.25f, 0.125f, 0.75f, 0.5f), pos);
        expected += "\t\t\t[ " + PovText::Number(pos) + " color rgbft <0.500, 0.250, 0.125, 0.750, 0.500>]\n";
    }
    expected += "\t\t}\n";
    // A cell line is 60 characters here, so 40 of them and the 18 of the frame come to 2418. The
    // check keeps the text above 2048 if the line format ever gets shorter.
    ASSERT_GT(expected.size(), 2048u);
    EXPECT_EQ(map.Text(2), expected);
}

TEST(ColorMapArchive, RoundTripAddsToWhatIsThere)
{
    ColorMap map;
    map.AddColor(Color(0, 0, 0), 0.0f);
    map.AddColor(Color(0.2f, 0.4f, 0.6f, 0.1f, 0.3f), 0.5f);
    map.AddColor(Color(1, 1, 1), 1.0f);
    const kit::Message archive = map.Flatten();
    EXPECT_EQ(archive.what, 8u);
    int32_t count = 0;
    // The count is stored beside the cells, not derived from them, so the archive has to agree
    // with itself on both.
    EXPECT_EQ(archive.FindInt32("colorCount", &count), kit::kOk);
    EXPECT_EQ(count, 3);
    ASSERT_EQ(archive.CountValues("colorCell", kit::kMessageType), 3);
    EXPECT_EQ(archive.MessageAt("colorCell", 1)->what, 9u);
    EXPECT_EQ(archive.MessageAt("colorCell", 1)->MessageAt("color")->what, 7u);

    ColorMap back;
    ASSERT_EQ(back.Unflatten(&archive), 0);
    EXPECT_EQ(back.Flatten(), archive);

    // Unflatten appends and does not clear, so a caller who wants the archive's cells alone has to
    // start from an empty map.
    ASSERT_EQ(back.Unflatten(&archive), 0);  // twice: the cells again, after the first ones
    EXPECT_EQ(Positions(back), (std::vector<float>{0.0f, 0.5f, 1.0f, 0.0f, 0.5f, 1.0f}));
}

TEST(ColorMapArchive, StopsAtOnePositionKeepTheirOrder)
{
    // A hard black-to-white edge at 0.5: two stops at the same place.
    ColorMap edge;
    // Assigned directly, because AddColor puts a newcomer before an equal position and would turn
    // the black and white stops at 0.5 around.
    edge.cells = {ColorMapCell(Color(0, 0, 0), 0.0f), ColorMapCell(Color(0, 0, 0), 0.5f),
                  ColorMapCell(Color(1, 1, 1), 0.5f), ColorMapCell(Color(1, 1, 1), 1.0f)};
    const kit::Message written = edge.Flatten();
    kit::Message archive = written;
    // Several trips, each compared with the first archive: an order that flipped on every reading
    // would look right again after two.
    for (int trip = 0; trip < 3; ++trip) {
        ColorMap back;
        ASSERT_EQ(back.Unflatten(&archive), 0);
        archive = back.Flatten();
        EXPECT_EQ(archive, written) << "round trip " << trip;
    }

    // Cells out of order (an imported map) come back in their order, which
    // is the order POV-Ray uses them in: [0 red][0.6 green][0.4 blue][1 white]
    // differs from the sorted map.
    ColorMap imported;
    imported.cells = {ColorMapCell(Color(1, 0, 0), 0.0f), ColorMapCell(Color(0, 1, 0), 0.6f),
                      ColorMapCell(Color(0, 0, 1), 0.4f), ColorMapCell(Color(1, 1, 1), 1.0f)};
    const kit::Message shuffled = imported.Flatten();
    ColorMap back;
    ASSERT_EQ(back.Unflatten(&shuffled), 0);
    EXPECT_EQ(Positions(back), (std::vector<float>{0.0f, 0.6f, 0.4f, 1.0f}));
    EXPECT_EQ(back.cells[1].color.green, 1.0f);
    EXPECT_EQ(back.Text(0), imported.Text(0));
    EXPECT_EQ(back.Flatten(), shuffled);
}

TEST(ColorMapArchive, RefusalsAndForgedCounts)
{
    ColorMap map;
    map.AddColor(Color(), 0.5f);
    // A cell's archive has code 9 where the map expects 8. The refusal must come before any
    // change, so the one cell already in the map stays.
    kit::Message cellArchive = ColorMapCell(Color(1, 0, 0), 0.3f).Flatten();
    EXPECT_EQ(map.Unflatten(&cellArchive), -1);
    EXPECT_EQ(map.cells.size(), 1u);

    ColorMapCell cell(Color(0, 1, 0), 0.7f);
    const kit::Message mapArchive = map.Flatten();
    EXPECT_EQ(cell.Unflatten(&mapArchive), -1);
    EXPECT_EQ(cell.pos, 0.7f);

    kit::Message noCount(8);  // no "colorCount": no cells, no error
    noCount.AddMessage("colorCell", cellArchive);
    ColorMap fromNoCount;
    EXPECT_EQ(fromNoCount.Unflatten(&noCount), 0);
    EXPECT_TRUE(fromNoCount.cells.empty());

    // A count far above the cells present reads the cells present and stops.
    kit::Message forged(8);
    forged.AddInt32("colorCount", INT32_MAX);
    forged.AddMessage("colorCell", cellArchive);
    forged.AddMessage("colorCell", cellArchive);
    ColorMap fromForged;
    EXPECT_EQ(fromForged.Unflatten(&forged), 0);
    EXPECT_EQ(fromForged.cells.size(), 2u);

    kit::Message noColor(9);  // without its color the cell keeps its own
    noColor.AddFloat("pos", 0.4f);
    // Blue can't come from a default color, which is black, so finding it afterwards shows that
    // the cell's own color was kept while the position was read.
    ColorMapCell partial(Color(0, 0, 1), 0.0f);
    EXPECT_EQ(partial.Unflatten(&noColor), 0);
    EXPECT_EQ(partial.pos, 0.4f);
    EXPECT_EQ(partial.color.blue, 1.0f);
}

}  // namespace
