// The outline list: its tree and visible rows, sorting, opening and closing,
// and what clicks, keys and Select() post.
#include <gtest/gtest.h>

#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <strings.h>

#include "ListsTestSupport.h"
#include "kit/ListItem.h"
#include "kit/OutlineListView.h"
#include "kit/ScrollView.h"

using kit::ListItem;
using kit::Message;
using kit::OutlineListView;
using kit::Point;
using kit::Rect;
using lists_test::Recorder;
using lists_test::RecordingWindow;

namespace {

// Fills outline lists with named rows and checks the tree, the visible rows, the selection and the
// posted messages. Closing a row or setting a filter takes rows out of the visible list but not
// out of the tree, and Select(), RowFrame() and the index in a message all count visible rows
// only. Mouse and key events are sent straight to the list and change the selection at once. Its
// messages are read after a drain, from the list itself unless another target was set.
constexpr uint32_t kSelection = 0x5498;
constexpr uint32_t kInvocation = 0x5499;

// A row that shows its name and counts how often it is painted, which is how the scrolling test
// knows that rows out of view are left alone.
class Row : public ListItem {
public:
    explicit Row(const char *name, bool expanded = true) : ListItem(0, expanded), name(name) {}
    void DrawItem(kit::View *, QPainter &painter, Rect frame, bool) override
    {
        painter.drawText(QPointF(frame.left, frame.bottom - 2), QString::fromStdString(name));
        ++draws;
    }
    // The minimum is applied after the base class has run, so that it has the last word. Tests
    // that reckon in pixels count on 16 px a row, which holds as long as the base class asks for
    // no more.
    void Update(kit::View *owner, const QFont &font) override
    {
        ListItem::Update(owner, font);
        if (Height() < 16)
            SetHeight(16);
    }
    std::string Text() const override { return name; }
    std::string name;
    int draws = 0;
};

// Orders names without regard to case, so "Alpha" comes before "beta". The casts hold only because
// the tests put nothing but Row objects in their lists.
int CompareRows(const ListItem *a, const ListItem *b)
{
    return strcasecmp(static_cast<const Row *>(a)->name.c_str(), static_cast<const Row *>(b)->name.c_str());
}

// Joins the names of the visible rows with spaces, top to bottom, so one string comparison checks
// order and visibility together.
std::string VisibleNames(const OutlineListView &list)
{
    std::string names;
    for (int32_t i = 0; i < list.CountItems(); ++i)
        names += (i ? " " : "") + static_cast<Row *>(list.ItemAt(i))->name;
    return names;
}

// A list that keeps what it posts to itself, and sees a secondary press
// before it handles the click.
class RecordingList : public OutlineListView {
public:
    RecordingList() : OutlineListView(Rect(0, 0, 199, 99), "list", kit::kFollowAll)
    {
        SetSelectionMessage(new Message(kSelection));
        SetInvocationMessage(new Message(kInvocation));
    }
    void MessageReceived(Message *message) override { received.push_back(*message); }
    void MouseDown(Point where) override
    {
        // Looked at before the base class handles the press, so the row under the mouse is noted
        // before the selection can move.
        uint32_t buttons = 0;
        GetMouse(nullptr, &buttons);
        if (buttons & kit::kSecondaryMouseButton)
            secondaryPresses.push_back(IndexOf(where));
        OutlineListView::MouseDown(where);
    }
    // Gives -1 when the message has no index, the form in which a lost selection is reported; at()
    // throws if there are fewer messages.
    int32_t IndexIn(size_t i) const
    {
        int32_t index = -1;
        received.at(i).FindInt32("index", &index);
        return index;
    }
    std::vector<Message> received;
    std::vector<int32_t> secondaryPresses;
};

// lib > (textures as named) > Pigment, Normal > Rotate under Pigment.
Row *AddTexture(OutlineListView &list, Row *lib, const char *name)
{
    auto *texture = new Row(name);
    list.AddUnder(texture, lib);
    auto *pigment = new Row("Pigment");
    list.AddUnder(pigment, texture);
    list.AddUnder(new Row("Rotate"), pigment);
    // Added last but directly under the texture, so it follows "Rotate". Each call thus makes four
    // rows in the order texture, Pigment, Rotate, Normal.
    list.AddUnder(new Row("Normal"), texture);
    return texture;
}

// Works out the centre in whole pixels, rounding towards zero: edges at 0 and 199 give 99.
QPoint Middle(const Rect &r) { return QPoint(int(r.left + r.right) / 2, int(r.top + r.bottom) / 2); }

TEST(OutlineListView, KeepsTheTreeTheFullListAndTheVisibleRows)
{
    OutlineListView list(Rect(0, 0, 199, 299), "list");
    auto *lib = new Row("lib");
    EXPECT_TRUE(list.AddItem(lib));
    Row *beta = AddTexture(list, lib, "beta");
    Row *alpha = AddTexture(list, lib, "Alpha");
    EXPECT_FALSE(list.AddItem(alpha)) << "already in the list";
    // May live on the stack because it is refused; the list never comes to hold it.
    Row stray("stray");
    EXPECT_FALSE(list.AddUnder(&stray, nullptr)) << "under no row";

    EXPECT_EQ(VisibleNames(list), "lib beta Pigment Rotate Normal Alpha Pigment Rotate Normal");
    EXPECT_EQ(list.FullListCountItems(), 9);
    // Counted over all levels below "Alpha", Pigment is 0 and Rotate is 1. Its level is 3, with
    // lib at 0, Alpha at 1 and Pigment at 2.
    const ListItem *alphaRotate = list.ItemUnderAt(alpha, false, 1);
    EXPECT_EQ(alphaRotate->OutlineLevel(), 3u);
    EXPECT_EQ(list.Superitem(list.Superitem(alphaRotate)), alpha);
    // Two textures lie directly under lib, and with their three subitems each that makes 8. A null
    // row stands for the top of the tree, which adds lib itself.
    EXPECT_EQ(list.CountItemsUnder(lib, true), 2);
    EXPECT_EQ(list.CountItemsUnder(lib, false), 8);
    EXPECT_EQ(list.CountItemsUnder(nullptr, false), 9);
    // Counted on one level only, "Normal" is the second subitem of "Alpha"; there is no third, so
    // index 2 gives null.
    EXPECT_EQ(list.ItemUnderAt(alpha, true, 1), list.ItemAt(8));
    EXPECT_EQ(list.ItemUnderAt(alpha, true, 2), nullptr);

    list.Collapse(beta);
    EXPECT_EQ(VisibleNames(list), "lib beta Alpha Pigment Rotate Normal");
    EXPECT_EQ(list.IndexOf(list.ItemUnderAt(beta, true, 0)), -1) << "hidden";
    EXPECT_EQ(list.IndexOf(alpha), 2);
    // The full list still counts the closed rows: lib, beta and beta's three subitems come before
    // "Alpha", which makes 5 against 2 in the visible list.
    EXPECT_EQ(list.FullListIndexOf(alpha), 5);
    EXPECT_EQ(list.FullListItemAt(5), alpha);
    EXPECT_FALSE(beta->IsExpanded());
    // Opening the item itself is enough; the list takes notice and shows all nine rows again.
    beta->SetExpanded(true);
    EXPECT_EQ(list.CountItems(), 9);

    EXPECT_TRUE(list.RemoveItem(beta));
    EXPECT_FALSE(list.RemoveItem(beta));
    EXPECT_EQ(VisibleNames(list), "lib Alpha Pigment Rotate Normal");
    EXPECT_EQ(list.FullListCountItems(), 5);
    EXPECT_EQ(list.FullListIndexOf(beta), -1);
    // Given back with its subitems, it can be put elsewhere, levels and all.
    EXPECT_TRUE(list.AddUnder(beta, list.ItemUnderAt(alpha, true, 1)));
    EXPECT_EQ(list.FullListCountItems(), 9);
    // Now below "Normal" of "Alpha", which is at level 2, beta is at 3, its Pigment at 4 and
    // Rotate at 5.
    EXPECT_EQ(list.ItemUnderAt(beta, false, 1)->OutlineLevel(), 5u);
    // Taken out before it is deleted, so that the list keeps no pointer to a row that is gone.
    list.RemoveItem(beta);
    delete beta;
}

TEST(OutlineListView, SortMovesRowsWithTheirSubitemsOneLevelOrAll)
{
    OutlineListView list(Rect(0, 0, 199, 299), "list");
    auto *lib = new Row("lib");
    list.AddItem(lib);
    Row *gamma = AddTexture(list, lib, "gamma");
    Row *beta = AddTexture(list, lib, "beta");
    list.SortItemsUnder(lib, true, CompareRows);
    AddTexture(list, lib, "Alpha");
    // Sorting is done on request and once: "Alpha" was added after the first sort and needs this
    // second one to find its place.
    list.SortItemsUnder(lib, true, CompareRows);
    EXPECT_EQ(VisibleNames(list), "lib Alpha Pigment Rotate Normal beta Pigment Rotate Normal gamma Pigment Rotate Normal")
        << "case is the comparator's business; the subitems keep their order on one level";

    // A row whose name changed sorts where it belongs at the next sort.
    beta->name = "zeta";
    AddTexture(list, lib, "delta");
    list.SortItemsUnder(lib, true, CompareRows);
    std::string tops;
    for (int32_t i = 0; i < list.CountItemsUnder(lib, true); ++i)
        tops += static_cast<Row *>(list.ItemUnderAt(lib, true, i))->name + " ";
    EXPECT_EQ(tops, "Alpha delta gamma zeta ");

    list.Collapse(gamma);
    // With no row named and all levels asked for, the whole tree is sorted, closed parts included,
    // so "Normal" moves ahead of "Pigment" inside the closed gamma.
    list.SortItemsUnder(nullptr, false, CompareRows);
    EXPECT_EQ(static_cast<Row *>(list.ItemUnderAt(gamma, true, 0))->name, "Normal") << "every level";
    EXPECT_EQ(list.IndexOf(gamma) + 1, list.IndexOf(beta)) << "closed rows still hide their subitems";
}

// Gives each test a shown window with a five-row list: lib 0, texture 1, Pigment 2, Rotate 3,
// Normal 4. The tests use these row numbers directly. The list is its own target here, so the
// window's recorder should stay empty.
class ListWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list = new RecordingList();
        lib = new Row("lib");
        list->AddItem(lib);
        texture = AddTexture(*list, lib, "texture");
        window.AddChild(list);
        window.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    RecordingWindow window{Rect(100, 100, 299, 199)};
    RecordingList *list = nullptr;
    Row *lib = nullptr;
    Row *texture = nullptr;
};

TEST_F(ListWindowTest, AClickSelectsTheRowAndPostsItsIndexToTheList)
{
    QTest::mouseClick(list, Qt::LeftButton, {}, Middle(list->RowFrame(2)));
    QTest::mouseClick(list, Qt::LeftButton, {}, Middle(list->RowFrame(2)));
    kit::DrainMessages();
    ASSERT_EQ(list->received.size(), 1u) << "the same row again is no change";
    const Message &selection = list->received[0];
    EXPECT_EQ(selection.what, kSelection);
    void *source = nullptr;
    EXPECT_EQ(selection.FindPointer("source", &source), kit::kOk);
    // The cast matters because the message carries an untyped pointer: the address compared must
    // be that of the OutlineListView part, which need not equal that of another base.
    EXPECT_EQ(source, static_cast<OutlineListView *>(list));
    EXPECT_EQ(list->IndexIn(0), 2);
    EXPECT_EQ(list->CurrentSelection(), 2);
    EXPECT_TRUE(list->ItemAt(2)->IsSelected());
    EXPECT_TRUE(window.received.empty());

    // Below the last row nothing changes.
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(50, int(list->RowFrame(4).bottom) + 5));
    kit::DrainMessages();
    // The click lies 5 px under the last row but still in the list, so it counts as a click on no
    // row and leaves the selection as it was.
    EXPECT_EQ(list->received.size(), 1u);
    EXPECT_EQ(list->CurrentSelection(), 2);
}

TEST_F(ListWindowTest, ASecondaryPressReachesTheSubclassBeforeTheSelection)
{
    list->Select(1);
    QTest::mouseClick(list, Qt::RightButton, {}, Middle(list->RowFrame(3)));
    kit::DrainMessages();
    // The right button selects as well, but the subclass had already seen row 3 under the mouse by
    // then.
    EXPECT_EQ(list->secondaryPresses, std::vector<int32_t>{3});
    EXPECT_EQ(list->CurrentSelection(), 3);
    ASSERT_EQ(list->received.size(), 2u) << "Select() reports like a click";
    EXPECT_EQ(list->IndexIn(0), 1);
    EXPECT_EQ(list->IndexIn(1), 3);
}

TEST_F(ListWindowTest, DoubleClickAndEnterInvokeTheSelectedRow)
{
    Recorder target;
    list->SetTarget(&target);
    const QPoint row = Middle(list->RowFrame(1));
    QTest::mouseClick(list, Qt::LeftButton, {}, row);
    QTest::mouseDClick(list, Qt::LeftButton, {}, row);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    kit::DrainMessages();
    // The first click selects row 1 and the double click invokes it without reporting the
    // selection again; Down then selects row 2 and Return invokes it.
    ASSERT_EQ(target.received.size(), 4u);
    std::vector<std::pair<uint32_t, int32_t>> posted;
    for (const Message &m : target.received) {
        int32_t index = -1;
        m.FindInt32("index", &index);
        posted.emplace_back(m.what, index);
    }
    EXPECT_EQ(posted, (std::vector<std::pair<uint32_t, int32_t>>{
                          {kSelection, 1}, {kInvocation, 1}, {kSelection, 2}, {kInvocation, 2}}));
    EXPECT_TRUE(list->received.empty());
}

TEST_F(ListWindowTest, TheTriangleOpensAndClosesWithoutSelecting)
{
    list->Select(3);  // "Rotate" under "Pigment"
    const Rect triangle = list->ExpanderFrame(1);
    EXPECT_LT(triangle.right, list->RowFrame(1).right);
    QTest::mouseClick(list, Qt::LeftButton, {}, Middle(triangle));
    EXPECT_FALSE(texture->IsExpanded());
    EXPECT_EQ(VisibleNames(*list), "lib texture");
    // The frame is asked for again, since the rows have been laid out anew after closing.
    QTest::mouseClick(list, Qt::LeftButton, {}, Middle(list->ExpanderFrame(1)));
    EXPECT_EQ(list->CountItems(), 5);
    kit::DrainMessages();
    // Closing hid the selected row: the selection went and that was reported
    // without an index.
    ASSERT_EQ(list->received.size(), 2u);
    EXPECT_FALSE(list->received[1].HasField("index"));
    // Opening the row again does not bring the selection back.
    EXPECT_EQ(list->CurrentSelection(), -1);
}

TEST_F(ListWindowTest, RemovingTheSelectedRowsReportsNoSelection)
{
    list->Select(4);  // "Normal" under the texture
    list->RemoveItem(texture);
    kit::DrainMessages();
    ASSERT_EQ(list->received.size(), 2u);
    EXPECT_FALSE(list->received[1].HasField("index"));
    // A removed row belongs to the caller again, so the test has to delete it.
    delete texture;
}

TEST(OutlineListViewScrolling, AScrollViewBarMovesRowsAndOnlyRowsInViewAreDrawn)
{
    RecordingWindow window(Rect(100, 100, 299, 299));
    auto *list = new RecordingList();
    list->MoveTo(6, 6);
    list->ResizeTo(150, 120);
    auto *scroller = new kit::ScrollView("tree scroll", list, kit::kFollowLeft | kit::kFollowTopBottom, 0, false, true);
    // The scroller puts 2 px around the list, which stood at 6, so it starts at 4; on the right it
    // adds another 14 for the bar, giving 6 + 150 + 2 + 14 = 172.
    EXPECT_EQ(scroller->Frame(), Rect(4, 4, 6 + 150 + 2 + 14, 6 + 120 + 2));
    EXPECT_EQ(list->Frame(), Rect(2, 2, 152, 122)) << "the list keeps its size inside";
    std::vector<Row *> rows;
    for (int i = 0; i < 100; ++i) {
        // The temporary string ends with this statement, which does no harm because Row copies the
        // name.
        rows.push_back(new Row(("row " + std::to_string(i)).c_str()));
        list->AddItem(rows.back());
    }
    window.AddChild(scroller);
    window.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    kit::DrainMessages();

    QScrollBar *bar = scroller->ScrollBar(Qt::Vertical);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(scroller->ScrollBar(Qt::Horizontal), nullptr) << "a list does not scroll sideways";
    // A height of 120 covers 121 pixels, so 100 rows of 16 px leave 1600 - 121 = 1479 to scroll.
    EXPECT_EQ(bar->maximum(), 100 * 16 - 121);
    EXPECT_EQ(rows[99]->draws, 0);

    // Kept for comparison: after scrolling, row 0 must not have been painted once more.
    const int firstRowDraws = rows[0]->draws;
    EXPECT_GT(firstRowDraws, 0);
    bar->setValue(16 * 50);
    EXPECT_EQ(list->RowFrame(50).top, 0);
    // With row 50 at the top, y = 20 falls in the second row shown, because 20 / 16 is 1, so row
    // 51 is selected.
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_EQ(list->CurrentSelection(), 51);
    // Painting happens from the event loop, so it gets a moment before the draws are counted.
    QTest::qWait(20);
    EXPECT_EQ(rows[0]->draws, firstRowDraws) << "scrolled out of view";
    EXPECT_GT(rows[52]->draws, 0);

    list->Select(99);
    list->ScrollToSelection();
    EXPECT_EQ(bar->value(), bar->maximum());

    // Rows just added are scrolled to before the bar has heard of them.
    for (int i = 100; i < 150; ++i)
        list->AddItem(new Row(("row " + std::to_string(i)).c_str()));
    list->Select(149);
    list->ScrollToSelection();
    // The range has grown to 2400 - 121 = 2279, and the bar must reach that new end, not stop at
    // the old 1479.
    EXPECT_EQ(bar->value(), 150 * 16 - 121);
}

// Rows of 16 px in a list 100 px high: a page is six rows (less the row's own).
TEST(OutlineListViewKeys, HomeEndPagesAndTypeAheadMoveTheSelection)
{
    RecordingWindow window(Rect(100, 100, 299, 299));
    auto *list = new RecordingList();
    list->ResizeTo(150, 99);
    for (const char *name : {"Agate", "Blood", "Bronze", "Brass", "Cedar", "Copper", "Gold", "Jade", "Marble",
                             "Oak", "Pine", "Ruby", "Silver", "Stone", "Wood"})
        list->AddItem(new Row(name));
    window.AddChild(list);
    window.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    struct Step {
        QString keys;  // one key each; a lone letter is typed
        Qt::Key key;
        int32_t selected;
    };
    // Each step starts from the selection the last one left. A page moves five rows: 0, 5, 10,
    // then 14 because 15 would be past the end, and back to 9. The letters add up to one prefix as
    // long as they follow quickly, and small letters match capitals.
    const Step steps[] = {
        {"", Qt::Key_End, 14},       {"", Qt::Key_Home, 0},     {"", Qt::Key_PageDown, 5},
        {"", Qt::Key_PageDown, 10},  {"", Qt::Key_PageDown, 14}, {"", Qt::Key_PageUp, 9},
        {"b", Qt::Key_unknown, 1},   // the next B after Marble... wraps to Blood
        {"r", Qt::Key_unknown, 2},   // "br": Bronze, the next that starts so
        {"a", Qt::Key_unknown, 3},   // "bra": Brass
        {"x", Qt::Key_unknown, 3},   // no name starts "brax": the selection stays
    };
    int i = 0;
    for (const Step &step : steps) {
        // An empty string means the step is a named key; otherwise the letters are typed and the
        // key is ignored.
        if (step.keys.isEmpty())
            QTest::keyClick(list, step.key);
        else
            QTest::keyClicks(list, step.keys);
        EXPECT_EQ(list->CurrentSelection(), step.selected) << "step " << i;
        ++i;
    }
    // After a pause the prefix starts again, from the row after the selection.
    QTest::qWait(1100);
    QTest::keyClicks(list, "s");
    EXPECT_EQ(list->CurrentSelection(), 12) << "Silver";
    // Without this second pause the prefix would be "ss", which no name starts with, and the
    // selection would stay on "Silver".
    QTest::qWait(1100);
    QTest::keyClicks(list, "s");
    EXPECT_EQ(list->CurrentSelection(), 13) << "Stone, the next S";
}

TEST(OutlineListView, AFilterShowsKeptRowsWithTheRowsAboveThemAndKeepsTheSelection)
{
    OutlineListView list(Rect(0, 0, 199, 99), "list");
    Row *stones = new Row("Stones", false);  // closed: a match inside shows all the same
    Row *woods = new Row("Woods");
    list.AddItem(stones);
    list.AddItem(woods);
    for (const char *name : {"Granite", "Jade", "Marble"})
        list.AddUnder(new Row(name), stones);
    for (const char *name : {"Pine", "Oak", "Cherry"})
        list.AddUnder(new Row(name), woods);
    Row *oak = static_cast<Row *>(list.ItemUnderAt(woods, true, 1));
    // Select() takes a visible index, here 3, since "Stones" is closed and its three subitems are
    // not counted.
    list.Select(list.IndexOf(oak));
    EXPECT_EQ(VisibleNames(list), "Stones Woods Pine Oak Cherry");

    // Makes a filter for one piece of text. It keeps only the pointer, which is enough for string
    // literals, as they last for the whole program.
    auto containing = [](const char *part) {
        return [part](const ListItem *row) {
            return static_cast<const Row *>(row)->name.find(part) != std::string::npos;
        };
    };
    // The search heeds case: Granite, Marble and Cherry contain an "r". "Stones" and "Woods" do
    // not and show only because a kept row lies under them.
    list.SetFilter(containing("r"));
    EXPECT_EQ(VisibleNames(list), "Stones Granite Marble Woods Cherry");
    EXPECT_EQ(list.CurrentSelection(), -1) << "Oak is hidden";
    list.SetFilter(containing("zz"));
    EXPECT_EQ(VisibleNames(list), "");
    // A null filter shows everything that is open again; "Stones" was never opened by the filter,
    // so its subitems are hidden once more.
    list.SetFilter(nullptr);
    EXPECT_EQ(VisibleNames(list), "Stones Woods Pine Oak Cherry");
    // Unlike closing a row, filtering only sets the selection aside: "Oak" is selected again as
    // soon as it can be seen.
    EXPECT_EQ(list.ItemAt(list.CurrentSelection()), oak) << "and back again";
}

}  // namespace
