// The library tree on a real library directory: loading, sorting, the rows
// of each texture, adding a texture, what reaches the main window, the
// pop-up menu on a secondary click, and the rows' labels and drawing.
#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QImage>
#include <QToolTip>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edit/EditSession.h"
#include "kit/KrDebug.h"
#include "app/KelvaneApp.h"
#include "kit/Colors.h"
#include "kit/MenuItem.h"
#include "kit/PopUpMenu.h"
#include "kit/SeparatorItem.h"
#include "model/Texture.h"
#include "support/CapturedErrors.h"
#include "support/TestPaths.h"
#include "ui/LibraryRow.h"
#include "ui/LibraryList.h"
#include "ui/LibraryTreeView.h"
#include "ui/EditorHost.h"
#include "ui/LibraryCommands.h"
#include "ui/MainWindow.h"
#include "ui/PreviewController.h"
#include "ui/TextureSwatches.h"

using testing_support::CapturedErrors;
using testing_support::TempDir;

namespace {

// The real main window, with its tree, but keeping what the tree's list
// asks of it instead of acting on it.
class RecordingMainWindow : public MainWindow {
public:
    // The base constructor builds the tree, which loads the library, while the window's own
    // commands are still in place. The body then replaces the whole set, so a click or a menu
    // choice made later ends as an entry in received and changes no texture.
    explicit RecordingMainWindow(const MainWindow::Parts &parts) : MainWindow(kit::Rect(100, 100, 799, 599), parts)
    {
        // Before the first selection, which is told on the next turn.
        const auto call = [this](const char *what) { return [this, what] { received.push_back({what, -1}); }; };
        // For the commands that are handed a string. The string is dropped, so a test can tell
        // that such a command came but not what it was given.
        const auto withGroup = [this](const char *what) {
            return [this, what](const std::string &) { received.push_back({what, -1}); };
        };
        // The initialisers are matched to the members of LibraryListCommands by position, so a
        // command added or moved there must be added or moved here as well. The selection alone
        // passes on its row; the others record -1.
        Tree()->listCommands = LibraryListCommands{
            [this](int32_t row) { received.push_back({"selected", row}); },
            call("rename"),
            call("delete"),
            withGroup("rename group"),
            withGroup("delete group"),
            withGroup("move"),
            call("ask group"),
            [this](const void *, const std::string &) { received.push_back({"move dragged", -1}); },
        };
    }
    struct Call {
        std::string what;
        int32_t row;  // of a selection
    };
    // Drops the row numbers so that one comparison checks both which commands came and their
    // order. A test that cares about the row reads received itself.
    std::vector<std::string> Whats() const
    {
        std::vector<std::string> whats;
        for (const Call &call : received)
            whats.push_back(call.what);
        return whats;
    }
    std::vector<Call> received;
};

// Walks the visible rows, not the full list, so the rows under a closed row are left out: a closed
// texture adds just its own name. The cast holds because the tree puts LibraryRow items in this
// list.
std::string Labels(const LibraryList *list)
{
    std::string labels;
    for (int32_t i = 0; i < list->CountItems(); ++i)
        labels += (i ? "|" : "") + std::string(static_cast<LibraryRow *>(list->ItemAt(i))->GetName());
    return labels;
}

// Qt's mouse events want whole pixels in the list's own coordinates, which is what RowFrame gives,
// so the halves are cut off.
QPoint Middle(kit::Rect r) { return QPoint(int(r.left + r.right) / 2, int(r.top + r.bottom) / 2); }

// A program directory holding a library of the given textures, and the
// application started on it, with the tree in its main window.
class TreeTest : public ::testing::Test {
protected:
    // The variables must be set before the first KelvaneApp is made, so that settings and swatch
    // cache land in this test's own directory. The 1 overwrites values inherited from the shell.
    // The directory lives as long as the fixture, so a second application in the same test finds
    // the cache of the first.
    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", settings.Path().c_str(), 1);
        setenv("XDG_CACHE_HOME", settings.File("cache").c_str(), 1);
    }
    void TearDown() override
    {
        window.reset();  // before the application, which would delete it
        application.reset();
    }

    // The library is written by one application and read by another, so every test starts from
    // what was really saved to disk. The names go in unsorted, as given; any order seen later is
    // the tree's doing.
    void Start(const std::vector<const char *> &names)
    {
        {
            // The braces end this application before the next one is made on the same directory.
            KelvaneApp writer(program.Path());
            for (const char *name : names)
                writer.Document().AddTexture(name);
            ASSERT_TRUE(writer.SaveTextures());
        }
        application = std::make_unique<KelvaneApp>(program.Path());
        app = application.get();
        {
            // Capturing covers the window's construction alone, so loadErrors holds what loading
            // the library printed and nothing from the steps around it.
            CapturedErrors errors;
            window = std::make_unique<RecordingMainWindow>(app->WindowParts());  // its tree loads the library
            loadErrors = errors.Text();
        }
        tree = window->Tree();
        list = tree->listView;
        // The first selection is posted, not told at once. Draining here delivers it, so tests
        // find it in received already and must clear that before they look for later commands.
        kit::DrainMessages();
    }

    // Counts visible rows, with the root at 0, so an index goes stale as soon as a row above it
    // opens or closes. Keep the row pointer instead when the list is about to change.
    LibraryRow *Row(int32_t visibleIndex) const { return static_cast<LibraryRow *>(list->ItemAt(visibleIndex)); }

    TempDir settings;
    // Declared before the application and so destroyed after it, which keeps the directory there
    // while the application still runs.
    TempDir program;
    std::unique_ptr<KelvaneApp> application;
    // The application of this test, as the windows are handed it.
    KelvaneApp *app = nullptr;
    std::unique_ptr<RecordingMainWindow> window;
    // Borrowed from the window, like list below. Both dangle once window is reset and have to be
    // fetched again from the next one.
    LibraryTreeView *tree = nullptr;
    LibraryList *list = nullptr;
    std::string loadErrors;
};

TEST_F(TreeTest, LoadingListsTexturesClosedAndSortedIgnoringCase)
{
    Start({"gamma_ray", "beta", "Alpha"});
    EXPECT_EQ(Labels(list), "Texture Library|Alpha|beta|gamma_ray");
    // A texture's part rows are made when its row first opens.
    EXPECT_EQ(list->FullListCountItems(), 1 + 3);
    EXPECT_TRUE(tree->rootItem->IsExpanded());
    for (int32_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(Row(i)->kind, ITEM_TEXTURE);
        EXPECT_FALSE(Row(i)->IsExpanded()) << Row(i)->GetName();
        EXPECT_TRUE(Row(i)->HasSubitems()) << Row(i)->GetName();
        // Asserted, not just expected, because the next line reads the name through this pointer.
        ASSERT_NE(Row(i)->object, nullptr);
        EXPECT_STREQ(static_cast<Texture *>(Row(i)->object)->name, Row(i)->GetName());
    }
    EXPECT_EQ(tree->rootItem->kind, ITEM_LIBRARY);
    EXPECT_EQ(tree->rootItem->GetIcon(), nullptr);
    EXPECT_EQ(loadErrors, "[WARNING] LibraryRow::SetIcon() : icon NULL\n") << "the root alone has no icon";

    // Without a state of an earlier run, the first texture is selected, at
    // the top, and reported once with its place.
    ASSERT_EQ(list->CurrentSelection(), 1);
    EXPECT_STREQ(Row(1)->GetName(), "Alpha");
    ASSERT_EQ(window->Whats(), std::vector<std::string>{"selected"});
    EXPECT_EQ(window->received[0].row, list->CurrentSelection());
}

TEST_F(TreeTest, EveryTextureHasItsPartsAndTransformsInOrder)
{
    Start({"Gold"});
    LibraryRow *texture = Row(1);
    list->Expand(texture);
    // The same three transforms occur at two depths: level 3 inside Pigment and Normal, level 2
    // for those of the texture itself. Level and order together tell them apart, as the labels are
    // equal. Transform rows have nothing below them and still count as expanded.
    struct Expected {
        const char *label;
        int32_t kind;
        uint32_t level;
        bool expanded;
    } rows[] = {
        {"Gold", ITEM_TEXTURE, 1, true},        {"Pigment", ITEM_PIGMENT, 2, false},
        {"Rotate", ITEM_ROTATE, 3, true},       {"Scale", ITEM_SCALE, 3, true},
        {"Translate", ITEM_TRANSLATE, 3, true}, {"Normal", ITEM_NORMAL, 2, false},
        {"Rotate", ITEM_ROTATE, 3, true},       {"Scale", ITEM_SCALE, 3, true},
        {"Translate", ITEM_TRANSLATE, 3, true}, {"Finish", ITEM_FINISH, 2, false},  // no transforms in a finish
        {"Rotate", ITEM_ROTATE, 2, true},       {"Scale", ITEM_SCALE, 2, true},
        {"Translate", ITEM_TRANSLATE, 2, true},
    };
    // The root, the texture, its three parts, three transforms each in Pigment and Normal, and
    // three of the texture's own: 1 + 1 + 3 + 6 + 3 = 14.
    ASSERT_EQ(list->FullListCountItems(), 14);
    // The full list is needed here: Pigment and Normal are closed, so their transforms have no
    // visible index.
    const int32_t first = list->FullListIndexOf(texture);
    for (size_t i = 0; i < std::size(rows); ++i) {
        auto *row = static_cast<LibraryRow *>(list->FullListItemAt(first + int32_t(i)));
        SCOPED_TRACE(i);
        EXPECT_STREQ(row->GetName(), rows[i].label);
        EXPECT_EQ(row->kind, rows[i].kind);
        EXPECT_EQ(row->OutlineLevel(), rows[i].level);
        EXPECT_EQ(row->IsExpanded(), rows[i].expanded);
        EXPECT_NE(row->GetIcon(), nullptr);
        // Only the texture's own row carries an object. Code that gets a part row must not cast
        // its object to a Texture, since it is null.
        EXPECT_EQ(row->object, i == 0 ? app->Document().Textures()[0] : nullptr);
        EXPECT_GE(row->Height(), 16);
    }
}

TEST_F(TreeTest, AnEmptyLibraryShowsTheRootAloneAndSelectsNothing)
{
    Start({});
    EXPECT_EQ(Labels(list), "Texture Library");
    EXPECT_EQ(list->CurrentSelection(), -1);
    EXPECT_TRUE(window->received.empty());
}

TEST_F(TreeTest, ANewTextureIsSortedInOpenSelectedAndReported)
{
    Start({"gamma_ray", "beta", "Alpha"});
    window->received.clear();

    // Two steps are needed: the document makes and keeps the texture, then the tree makes a row
    // for it. The tree's call alone leaves the document's count as it was, as the refused call
    // further down shows.
    LibraryRow *row = tree->AddTexture(app->Document().AddTexture("Delta"), nullptr);
    kit::DrainMessages();
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(app->Document().Textures().size(), 4u);
    EXPECT_STREQ(app->Document().Textures().back()->name, "Delta");
    EXPECT_EQ(row->object, app->Document().Textures().back());
    // "Delta" follows "beta" although a capital comes before a small letter in byte order, so case
    // is ignored. The new row is open but its parts are closed: the Rotate, Scale and Translate
    // seen here are the texture's own, not those of Pigment or Normal.
    EXPECT_EQ(Labels(list), "Texture Library|Alpha|beta|Delta|Pigment|Normal|Finish|Rotate|Scale|Translate|gamma_ray");
    for (int32_t i = 4; i <= 6; ++i)
        EXPECT_FALSE(Row(i)->IsExpanded()) << Row(i)->GetName();
    EXPECT_TRUE(row->IsSelected());
    ASSERT_EQ(window->Whats(), std::vector<std::string>{"selected"});
    // The root is 0, Alpha 1, beta 2, so Delta is reported at 3, its visible place, though it
    // stands last in the document.
    EXPECT_EQ(window->received[0].row, 3);

    // Under a closed root the new row is still shown and selected.
    list->Collapse(tree->rootItem);
    window->received.clear();
    row = tree->AddTexture(app->Document().AddTexture("Aaa"), nullptr);
    kit::DrainMessages();
    EXPECT_TRUE(tree->rootItem->IsExpanded());
    EXPECT_EQ(list->CurrentSelection(), 1);
    EXPECT_TRUE(row->IsSelected());
    EXPECT_EQ(window->Whats(), std::vector<std::string>{"selected"});

    // Textures live under the root only.
    window->received.clear();
    // A texture the document already holds is offered under "Alpha", so a refusal must leave the
    // document's count, the rows and the selection untouched.
    EXPECT_EQ(tree->AddTexture(app->Document().Textures()[0], "Alpha"), nullptr);
    kit::DrainMessages();
    EXPECT_EQ(app->Document().Textures().size(), 5u);
    // The root, three textures never opened with one row each, and Delta and Aaa with 13 rows each
    // (a texture row and the 12 below it): 30 in all.
    EXPECT_EQ(list->FullListCountItems(), 1 + 3 + 13 * 2);  // the new ones open
    EXPECT_TRUE(window->received.empty());
}

TEST_F(TreeTest, ClicksAndDoubleClicksAreReportedAndALostSelectionIsNot)
{
    Start({"Alpha", "beta"});
    window->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Start leaves row 1 selected, so the selection is moved to the root first; the click on row 1
    // then makes a real change. The report of this move is drained and cleared away before the
    // clicks.
    list->Select(0);
    kit::DrainMessages();
    window->received.clear();

    QTest::mouseClick(list, Qt::LeftButton, {}, Middle(list->RowFrame(1)));
    QTest::mouseDClick(list, Qt::LeftButton, {}, Middle(list->RowFrame(1)));
    // Deselecting happens before the messages are drained, and both reports must still name row 1
    // rather than a row of -1.
    list->DeselectAll();
    kit::DrainMessages();
    ASSERT_EQ(window->Whats(), (std::vector<std::string>{"selected", "selected"}));
    EXPECT_EQ(window->received[0].row, 1);
    EXPECT_EQ(window->received[1].row, 1);
}

TEST_F(TreeTest, TheSecondaryClickOffersRenameAndDeleteForTextureRowsOnly)
{
    Start({"Alpha", "beta"});
    list->Expand(Row(2));  // beta's parts: Pigment 3, Normal 4, Finish 5
    window->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    struct Case {
        const char *what;
        int32_t selectedBefore;
        // A function and not a point, so the place is worked out from the rows' frames at the
        // moment of the click.
        std::function<QPoint()> where;
        // The cases that expect no menu still choose "Delete": if a menu did open there, a
        // "delete" would show up in called as well as a text in offered.
        const char *choose;  // null: dismiss the menu
        int32_t selectedAfter;
        const char *offered;  // null: the pop-up is not opened
        std::vector<std::string> called;
    } cases[] = {
        {"Delete on a texture row", 0, [&] { return Middle(list->RowFrame(2)); }, "Delete", 2,
         "Rename|-|Delete|-|Move to group", {"selected", "delete"}},
        {"Rename on a texture row", 0, [&] { return Middle(list->RowFrame(1)); }, "Rename", 1,
         "Rename|-|Delete|-|Move to group", {"selected", "rename"}},
        {"dismissed", 0, [&] { return Middle(list->RowFrame(1)); }, nullptr, 1, "Rename|-|Delete|-|Move to group",
         {"selected"}},
        {"Finish", 0, [&] { return Middle(list->RowFrame(5)); }, "Delete", 5, nullptr, {"selected"}},
        {"the root", 2, [&] { return Middle(list->RowFrame(0)); }, "Delete", 0, nullptr, {"selected"}},
        {"below the rows, texture selected", 2,
         [&] { return QPoint(60, int(list->RowFrame(list->CountItems() - 1).bottom) + 20); }, "Delete", 2,
         "Rename|-|Delete|-|Move to group", {"delete"}},
        {"below the rows, Pigment selected", 3,
         [&] { return QPoint(60, int(list->RowFrame(list->CountItems() - 1).bottom) + 20); }, "Delete", 3, nullptr,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Where a row is clicked, another one is selected beforehand, so the secondary click has
        // to move the selection and report it. Below the rows the selection must stay, and it
        // decides whether a menu opens: beta gives one, Pigment does not.
        list->Select(c.selectedBefore);
        kit::DrainMessages();
        window->received.clear();
        // Stays null unless the chooser runs, which tells a menu that never opened from one that
        // opened empty.
        const char *offered = nullptr;
        std::string offeredText;
        // Answers for the user when a menu pops up: the returned item is taken as chosen, null as
        // a dismissal. It holds references to this turn's locals, so it must be removed before
        // they go out of scope.
        kit::PopUpMenu::SetTestChooser([&](kit::PopUpMenu *menu) -> kit::MenuItem * {
            for (int32_t i = 0; i < menu->CountItems(); ++i) {
                kit::MenuItem *item = menu->ItemAt(i);
                offeredText += (i ? "|" : "") +
                               std::string(dynamic_cast<kit::SeparatorItem *>(item) ? "-" : item->Label());
            }
            // Taken after the loop, when the text has stopped growing; a pointer taken earlier
            // could be left behind when the string moves its buffer.
            offered = offeredText.c_str();
            return c.choose ? menu->FindItem(c.choose) : nullptr;
        });
        QTest::mouseClick(list, Qt::RightButton, {}, c.where());
        kit::DrainMessages();
        kit::PopUpMenu::SetTestChooser(nullptr);

        EXPECT_EQ(list->CurrentSelection(), c.selectedAfter);
        if (c.offered)
            EXPECT_STREQ(offered, c.offered);
        else
            EXPECT_EQ(offered, nullptr) << offeredText;
        // The order counts: "selected" must come before "delete" or "rename", so that the command
        // acts on the row that was clicked.
        EXPECT_EQ(window->Whats(), c.called);
    }
}

TEST(LibraryRow, LabelsKeepAtMost127CharactersAndWarnWhenCut)
{
    const QImage icon(16, 16, QImage::Format_ARGB32);
    struct Case {
        size_t length;
        int32_t result;
        size_t kept;
        bool warned;
    } cases[] = {{0, 0, 0, false}, {127, 0, 127, false}, {128, -1, 127, true}, {200, -1, 127, true}};
    // 127 and 128 are the two sides of the limit. A name of 127 is kept whole with result 0; one
    // of 128 gives -1 and a warning.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        LibraryRow row("x", &icon, true);
        const std::string name(c.length, 'n');
        CapturedErrors errors;
        // A result of -1 does not mean that nothing changed: the first 127 characters are kept as
        // the new name. SetIcon differs, as it leaves the old icon when it refuses.
        EXPECT_EQ(row.SetName(name.c_str()), c.result);
        EXPECT_EQ(std::string(row.GetName()), name.substr(0, c.kept));
        EXPECT_EQ(errors.Text(),
                  c.warned ? "[WARNING] LibraryRow::SetName() : name's length > max length\n" : "");
    }

    LibraryRow row("x", &icon, true);
    CapturedErrors errors;
    EXPECT_EQ(row.SetIcon(nullptr), -1);
    // Compares addresses: the row keeps the pointer it was given and makes no copy, so an icon
    // must outlive the rows that show it.
    EXPECT_EQ(row.GetIcon(), &icon) << "a refused icon changes nothing";
    EXPECT_EQ(errors.Text(), "[WARNING] LibraryRow::SetIcon() : icon NULL\n");
}

TEST_F(TreeTest, RowsDrawTheirIconLabelAndSelection)
{
    Start({"Alpha"});
    window->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    list->Select(1);
    const QImage image = list->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor selection = kit::ToQColor(kit::MenuSelectionBackgroundColor());
    const QColor background = kit::ToQColor(list->ViewColor());

    // The texture row: a swatch square (the texture icon in its middle
    // until the swatch is rendered), the label 6 pixels after it, the
    // selection behind the label but not behind the swatch.
    const int size = tree->swatches->Size();
    const kit::Rect textureRow = list->RowFrame(1);
    // Frames include their last pixel, so a row has Height() + 1 pixel lines: the swatch and one
    // line of margin above and below. A swatch of 32 would need 34.
    EXPECT_EQ(textureRow.Height() + 1, size + 2);
    // Counts matching pixels where the icon is fully opaque. The others are mixed with the
    // background, so they could not be compared directly.
    const auto sameAsIcon = [&](const QImage &icon, int left, int top) {
        int same = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                same += icon.pixelColor(x, y).alpha() == 255 &&
                        image.pixelColor(left + x, top + y) == icon.pixelColor(x, y);
        return same;
    };
    const int left = int(list->ExpanderFrame(1).right) + 1;
    // The 16 pixel icon is centred in the square: for a size of 32 the offset is 32 / 2 - 8 = 8,
    // so it covers pixels 8 to 23. A count is asked for, not a full match.
    EXPECT_GT(sameAsIcon(*tree->iconTexture, left + size / 2 - 8, int(textureRow.top) + 1 + size / 2 - 8), 100);
    // Lies in the 6 pixel gap between swatch and label, where no letter can hide the selection
    // colour.
    EXPECT_EQ(image.pixelColor(left + size + 4, int(textureRow.top) + 1), selection);
    EXPECT_EQ(image.pixelColor(left + 1, int(textureRow.top) + 1), background);

    // The label's first ink in each row: the root has no icon.
    const auto firstInk = [&](int32_t index, int from) {
        const kit::Rect row = list->RowFrame(index);
        const int start = int(list->ExpanderFrame(index).right) + 1;
        // Scans column by column from the left, so the first dark pixel found is the label's left
        // edge. from skips the swatch, whose own dark pixels would count as ink. The result is
        // measured from the expander's end; -1 means no ink and fails the lower bounds below.
        for (int x = start + from; x < image.width(); ++x)
            for (int y = int(row.top); y <= int(row.bottom); ++y)
                if (image.pixelColor(x, y).value() < 100)
                    return x - start;
        return -1;
    };
    EXPECT_GE(firstInk(0, 0), 4);
    EXPECT_LE(firstInk(0, 0), 6);
    EXPECT_GE(firstInk(1, size), size + 6);
    EXPECT_LE(firstInk(1, size), size + 8);
}

namespace {

// The swatch square of a visible texture row in a grab of the list.
QRect SwatchSquare(const LibraryList *list, int32_t index, int size)
{
    // The same geometry as the drawing test above: the first pixel after the expander, one line
    // below the row's top.
    return QRect(int(list->ExpanderFrame(index).right) + 1, int(list->RowFrame(index).top) + 1, size, size);
}

// What the swatch at the middle of its square puts on the list's background.
QColor Composited(const QImage &swatch, QColor background)
{
    const QColor c = swatch.pixelColor(swatch.width() / 2, swatch.height() / 2);
    // Ordinary alpha blending in whole numbers; the 127 rounds to the nearest value. With 200 at
    // alpha 128 over 255: (25600 + 32385 + 127) / 255 = 227.
    const auto mix = [&](int over, int under) { return (over * c.alpha() + under * (255 - c.alpha()) + 127) / 255; };
    return QColor(mix(c.red(), background.red()), mix(c.green(), background.green()), mix(c.blue(), background.blue()));
}

}  // namespace

TEST_F(TreeTest, RowsShowRenderedSwatchesAndARestartFindsThemInTheCache)
{
    Start({"Alpha", "Beta"});
    auto *beta = static_cast<Texture *>(Row(2)->object);
    beta->pigment->color1 = Color(0.9f, 0.2f, 0.1f);
    window->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    SwatchRenderer &renderer = tree->swatches->Renderer();
    // Runs the event loop until both swatches are finished and no run is left, since a grab made
    // earlier could still show the texture icon.
    QTRY_VERIFY_WITH_TIMEOUT(renderer.FinishedCount() >= 2 && !renderer.Busy(), 60000);
    kit::DrainMessages();

    const int size = tree->swatches->Size();
    const QImage shot = list->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int32_t index : {1, 2}) {
        auto *texture = static_cast<Texture *>(Row(index)->object);
        SCOPED_TRACE(texture->name);
        const QImage swatch = tree->swatches->For(texture).image;
        ASSERT_FALSE(swatch.isNull());
        EXPECT_EQ(swatch.size(), QSize(size, size));
        EXPECT_TRUE(renderer.Cache().Holds(renderer.Key(texture->Text(0))));
        // For an even size QRect::center() is the pixel left of and above the middle: 15 for a
        // size of 32. Adding 1 gives 16, the pixel Composited reads.
        const QPoint middle = SwatchSquare(list, index, size).center() + QPoint(1, 1);
        EXPECT_EQ(shot.pixelColor(middle), Composited(swatch, kit::ToQColor(list->ViewColor())));
    }

    // A new start finds them without rendering.
    window.reset();
    // The old application must be gone before the new one starts. Start is not used again, as it
    // would write the library anew. The pointers are fetched afresh, since the old tree went with
    // its window.
    application.reset();
    application = std::make_unique<KelvaneApp>(program.Path());
    app = application.get();
    window = std::make_unique<RecordingMainWindow>(app->WindowParts());
    tree = window->Tree();
    list = tree->listView;
    for (int32_t index : {1, 2})
        EXPECT_FALSE(tree->swatches->For(static_cast<Texture *>(Row(index)->object)).image.isNull());
    kit::DrainMessages();
    EXPECT_EQ(tree->swatches->Renderer().RunCount(), 0);
}

TEST_F(TreeTest, AnEditedTextureGetsANewSwatchOnceItsEditsSettle)
{
    Start({"Alpha", "Beta"});
    auto *alpha = static_cast<Texture *>(Row(1)->object);
    TextureSwatches &swatches = *tree->swatches;
    SwatchRenderer &renderer = swatches.Renderer();
    // The first request may come back without an image and only set the rendering going, so the
    // next line asks again until there is one.
    swatches.For(alpha);
    QTRY_VERIFY_WITH_TIMEOUT(!swatches.For(alpha).image.isNull(), 60000);
    const QImage before = swatches.For(alpha).image;
    const int runs = renderer.RunCount();

    // While the edits go on the row keeps its swatch and nothing renders;
    // the session tells the window of each.
    EditSession &session = *app->Session();
    session.Select(alpha);
    const FieldAt<Color> color = &InPigment<&Pigment::color1>;
    ASSERT_TRUE(session.Set("Color", color, Color(0.1f, 0.3f, 1.0f)));
    EXPECT_EQ(swatches.For(alpha).image, before);
    // Half the settling time passes and a second edit follows, so the run count checked below
    // shows that neither edit has started a run yet.
    QTest::qWait(TextureSwatches::kSettleMs / 2);
    ASSERT_TRUE(session.Set("Color", color, Color(0.1f, 0.9f, 0.2f)));
    EXPECT_EQ(swatches.For(alpha).image, before);
    EXPECT_EQ(renderer.RunCount(), runs);

    // Then the list is drawn again and the new text is rendered, once.
    QTRY_VERIFY_WITH_TIMEOUT(swatches.For(alpha).image != before, 60000);
    // Two edits, one run: the text in between is never rendered.
    EXPECT_EQ(renderer.RunCount(), runs + 1);
    const QColor middle = swatches.For(alpha).image.pixelColor(16, 16);
    EXPECT_GT(middle.green(), middle.red()) << "the last edit's colour";
    QTRY_VERIFY_WITH_TIMEOUT(renderer.Cache().Holds(renderer.Key(alpha->Text(0))), 10000);

    // Drawing the row again finds no new text: the key is found once per
    // change told of, not at every drawing.
    const QImage green = swatches.For(alpha).image;
    // Written straight into the model, past the session, so no change is told. The swatch has to
    // stay green even though the texture's text now differs.
    alpha->pigment->color1 = Color(1.0f, 0.1f, 0.1f);
    QTest::qWait(TextureSwatches::kSettleMs + 100);
    EXPECT_EQ(swatches.For(alpha).image, green);
    EXPECT_EQ(renderer.RunCount(), runs + 1);
}

TEST_F(TreeTest, ARefusedTextureShowsAMarkAndTellsPovRaysMessageInItsTooltip)
{
    Start({"Alpha"});
    auto *alpha = static_cast<Texture *>(Row(1)->object);
    // As the renderer keeps a refusal, for the text the texture has now.
    const SwatchCache &cache = tree->swatches->Renderer().Cache();
    // Stored before the window is shown, so the first drawing already finds the refusal. The key
    // comes from the texture's text, so an edit would lead to another key and away from this
    // message.
    ASSERT_TRUE(cache.StoreError(tree->swatches->Renderer().Key(alpha->Text(0)), "Parse Error: No matching }"));
    window->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QImage shot = list->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect square = SwatchSquare(list, 1, tree->swatches->Size());
    int red = 0;
    for (int y = square.top(); y <= square.bottom(); ++y)
        for (int x = square.left(); x <= square.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // The comparison adds 1 for each clearly red pixel and 0 for the rest.
            red += c.red() > 150 && c.green() < 100 && c.blue() < 100;
        }
    EXPECT_GT(red, 40) << "the refusal's red ring and mark";

    // Sent directly to the list, so the tooltip appears without a pointer at rest or a delay. The
    // event needs the position twice, in the list and on the screen.
    QHelpEvent help(QEvent::ToolTip, square.center(), list->mapToGlobal(square.center()));
    QCoreApplication::sendEvent(list, &help);
    EXPECT_EQ(QToolTip::text(), "POV-Ray cannot render this texture:\nParse Error: No matching }");
}

}  // namespace
