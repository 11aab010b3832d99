// The library column of the real main window: the search field, the tree's
// keys, the grid of swatches and the splitter, driven by real key presses
// and mouse events.

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>

#include "ui/mainwindow/MainWindowFixture.h"

using testing_support::MainWindowTest;

namespace {

class LibraryPaneTest : public MainWindowTest {
protected:
    void StartWith(const std::vector<std::string> &names)
    {
        WriteLibrary(names);
        Start();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    LibraryPane *Pane() const { return window->Library(); }
    QLineEdit *Field() const { return Pane()->SearchField()->LineEdit(); }

    // The names of the visible rows below the library row, parts included.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < List()->CountItems(); ++i) {
            auto *row = static_cast<LibraryRow *>(List()->ItemAt(i));
            if (row->kind != ITEM_LIBRARY)
                names.push_back(row->GetName());
        }
        return names;
    }

    std::vector<std::string> Cells() const
    {
        std::vector<std::string> names;
        for (Texture *texture : Pane()->Grid()->Textures())
            names.push_back(texture->name);
        return names;
    }

    std::string Current() const
    {
        Texture *texture = app->Session()->Current();
        return texture ? texture->name : "<none>";
    }

    // Types into the search field, as a user does after Ctrl+F.
    void Search(const char *text)
    {
        QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
        kit::DrainMessages();
        ASSERT_TRUE(Field()->hasFocus());
        QTest::keyClicks(Field(), text);
        kit::DrainMessages();
    }

    void Key(QWidget *target, Qt::Key key)
    {
        QTest::keyClick(target, key);
        kit::DrainMessages();
    }

    void Mouse(QWidget *target, QEvent::Type type, QPoint where, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, where, target->mapToGlobal(where), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    const std::vector<std::string> kNames = {"Red_Marble", "P_WoodGrain1A", "White_Marble", "Pine_Wood",
                                             "P_WoodGrain1B"};
};

}  // namespace

TEST_F(LibraryPaneTest, TypingNarrowsTheTreeAtEveryKeyAndEscapeGivesItBack)
{
    StartWith(kNames);
    // The tree has the keyboard from the start, not the field.
    EXPECT_EQ(QApplication::focusWidget(), List());
    Click(Row("Red_Marble"));
    ASSERT_EQ(Current(), "Red_Marble");

    // Every key narrows further; case does not count.
    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
    kit::DrainMessages();
    ASSERT_TRUE(Field()->hasFocus());
    QTest::keyClicks(Field(), "W");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"P_WoodGrain1A", "P_WoodGrain1B", "Pine_Wood", "White_Marble"}));
    QTest::keyClicks(Field(), "oOd");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"P_WoodGrain1A", "P_WoodGrain1B", "Pine_Wood"}));
    QTest::keyClicks(Field(), "grain1b");
    EXPECT_EQ(Shown(), std::vector<std::string>{"P_WoodGrain1B"});
    const QColor found = Field()->palette().color(QPalette::Base);
    QTest::keyClicks(Field(), "x");
    EXPECT_EQ(Shown(), std::vector<std::string>{});
    // The field says that nothing is found.
    EXPECT_NE(Field()->palette().color(QPalette::Base), found);
    Key(Field(), Qt::Key_Backspace);
    EXPECT_EQ(Field()->palette().color(QPalette::Base), found);
    QTest::keyClicks(Field(), "x");
    // The hidden selection is still the window's.
    EXPECT_EQ(Current(), "Red_Marble");

    Key(Field(), Qt::Key_Escape);
    EXPECT_EQ(Field()->text(), "");
    EXPECT_EQ(Shown().size(), kNames.size());
    EXPECT_TRUE(List()->hasFocus());
    EXPECT_EQ(static_cast<LibraryRow *>(List()->ItemAt(List()->CurrentSelection()))->GetName(),
              std::string("Red_Marble"));
    EXPECT_EQ(Current(), "Red_Marble");
}

TEST_F(LibraryPaneTest, AnOpenMatchShowsItsPartsAndDownGoesToTheFirstMatch)
{
    StartWith(kNames);
    List()->Expand(List()->ItemAt(Row("Pine_Wood")));
    Click(Row("Red_Marble"));

    Search("pine");
    const std::vector<std::string> shown = Shown();
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 2),
              (std::vector<std::string>{"Pine_Wood", "Pigment"}));
    // The part rows of a closed part stay closed.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Rotate"), 1);

    // Down leaves the field for the list; the selection was no match, so
    // the first match is chosen and is the window's current texture.
    Key(Field(), Qt::Key_Down);
    EXPECT_TRUE(List()->hasFocus());
    EXPECT_EQ(Current(), "Pine_Wood");
}

TEST_F(LibraryPaneTest, TheSearchFollowsRenamesAndNeverHidesWhatACommandMadeCurrent)
{
    StartWith(kNames);
    Click(Row("Red_Marble"));
    Search("wood");
    // Renamed into the search, the hidden current texture shows.
    app->Session()->RenameTexture(app->Session()->Current(), "Red_Wood");
    kit::DrainMessages();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"P_WoodGrain1A", "P_WoodGrain1B", "Pine_Wood", "Red_Wood"}));
    EXPECT_EQ(Field()->text(), "wood");

    // Renamed out of it, or a new texture that is no match, ends the search.
    app->Session()->RenameTexture(app->Session()->Current(), "Red_Bark");
    kit::DrainMessages();
    EXPECT_EQ(Field()->text(), "");
    EXPECT_EQ(Shown().size(), kNames.size());
    Search("marble");
    NewTexture("Blue_Sky");
    EXPECT_EQ(Field()->text(), "");
    EXPECT_EQ(static_cast<LibraryRow *>(List()->ItemAt(List()->CurrentSelection()))->GetName(),
              std::string("Blue_Sky"));
}

TEST_F(LibraryPaneTest, TheRowSelectedAtStartIsWhollyInSight)
{
    std::vector<std::string> many;
    for (int i = 0; i < 40; ++i)
        many.push_back("Stone_" + std::to_string(10 + i));
    StartWith(many);
    const kit::Rect row = List()->RowFrame(List()->CurrentSelection());
    ASSERT_TRUE(row.IsValid());
    EXPECT_GE(row.top, 0);
    EXPECT_LE(row.bottom, List()->Bounds().bottom);
}

TEST_F(LibraryPaneTest, TheTreeAnswersHomeEndPagesAndTypeAhead)
{
    std::vector<std::string> many = kNames;
    for (int i = 0; i < 40; ++i)
        many.push_back("Stone_" + std::to_string(10 + i));
    StartWith(many);
    Click(Row("Red_Marble"));
    List()->setFocus();

    Key(List(), Qt::Key_End);
    EXPECT_EQ(Current(), "White_Marble");
    Key(List(), Qt::Key_Home);  // the library row: no texture is made current by it
    EXPECT_EQ(List()->CurrentSelection(), 0);
    Key(List(), Qt::Key_PageDown);
    const int32_t page = List()->CurrentSelection();
    EXPECT_GT(page, 3);
    Key(List(), Qt::Key_PageUp);
    EXPECT_LT(List()->CurrentSelection(), page);

    QTest::keyClicks(List(), "pi");
    kit::DrainMessages();
    EXPECT_EQ(Current(), "Pine_Wood");
    QTest::qWait(1100);  // what was typed is forgotten after a second
    QTest::keyClicks(List(), "stone_3");
    kit::DrainMessages();
    EXPECT_EQ(Current(), "Stone_30");
}

TEST_F(LibraryPaneTest, TheGridSharesTheSelectionAndFollowsTheLibrary)
{
    StartWith(kNames);
    Click(Row("Red_Marble"));
    Choose("Grid");
    ASSERT_TRUE(Pane()->ShowsGrid());
    EXPECT_TRUE(Pane()->Grid()->isVisible());
    EXPECT_FALSE(Pane()->Tree()->isVisible());
    EXPECT_EQ(Cells(), (std::vector<std::string>{"P_WoodGrain1A", "P_WoodGrain1B", "Pine_Wood", "Red_Marble",
                                                 "White_Marble"}));
    EXPECT_STREQ(Pane()->Grid()->Selected()->name, "Red_Marble");
    // Its texture row is selected: the texture's own editor.
    EXPECT_EQ(window->Editors().Shown(), window->Editors().EditorFor(ITEM_TEXTURE));

    // A click on a cell makes its texture current and shows its Pigment,
    // on the selected one too.
    SwatchGrid *grid = Pane()->Grid();
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(3).center());
    kit::DrainMessages();
    EXPECT_EQ(Current(), "Red_Marble");
    EXPECT_EQ(window->Editors().Shown(), window->Editors().EditorFor(ITEM_PIGMENT));
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(2).center());
    kit::DrainMessages();
    EXPECT_EQ(Current(), "Pine_Wood");
    EXPECT_EQ(window->Editors().Shown(), window->Editors().EditorFor(ITEM_PIGMENT));
    // The next one keeps the part shown: the Finish of one, then of the next.
    List()->Select(Row("Finish", Row("Pine_Wood")));
    kit::DrainMessages();
    Key(grid, Qt::Key_Right);
    EXPECT_EQ(Current(), "Red_Marble");
    EXPECT_EQ(window->Editors().Shown(), window->Editors().EditorFor(ITEM_FINISH));

    // The search narrows the grid too.
    Search("marble");
    EXPECT_EQ(Cells(), (std::vector<std::string>{"Red_Marble", "White_Marble"}));
    Key(Field(), Qt::Key_Escape);
    EXPECT_TRUE(grid->hasFocus());

    // A new texture, a rename and a delete (the step undone) show in the grid.
    NewTexture("Blue_Sky");
    QTest::qWait(1);
    EXPECT_EQ(Cells().front(), "Blue_Sky");
    EXPECT_EQ(grid->Selected(), app->Session()->Current());
    app->Session()->RenameTexture(app->Session()->Current(), "Sky_Blue");
    QTest::qWait(1);
    EXPECT_EQ(Cells().front(), "Sky_Blue");  // where its tree row stays
    Texture *sky = app->Session()->Current();
    app->Session()->Undo();
    app->Session()->Undo();
    EXPECT_EQ(std::count(grid->Textures().begin(), grid->Textures().end(), sky), 0);
    EXPECT_EQ(grid->Textures().size(), kNames.size());

    Choose("128 px");
    EXPECT_EQ(grid->SwatchSize(), 128);
    Choose("Tree");
    EXPECT_TRUE(Pane()->Tree()->isVisible());
    EXPECT_FALSE(grid->isVisible());
}

TEST_F(LibraryPaneTest, TheSplitterSetsTheWidthAndTheViewIsKeptForTheNextStart)
{
    StartWith(kNames);
    window->ResizeTo(900, 600);
    kit::Splitter *splitter = window->LibrarySplitter();
    const QPoint grab(2, 100);
    Mouse(splitter, QEvent::MouseButtonPress, grab, Qt::LeftButton);
    Mouse(splitter, QEvent::MouseMove, grab + QPoint(60, 0), Qt::LeftButton);
    Mouse(splitter, QEvent::MouseButtonRelease, grab + QPoint(60, 0), Qt::NoButton);
    EXPECT_EQ(Pane()->Frame().right, 240);
    EXPECT_EQ(window->Editors().Frame().left, 246);
    // A move without the button pressed drags nothing.
    Mouse(splitter, QEvent::MouseMove, grab + QPoint(30, 0), Qt::NoButton);
    EXPECT_EQ(Pane()->Frame().right, 240);

    // Dragged far, it stops where the editors keep their room; a small
    // window narrows it without forgetting the width asked for.
    Mouse(splitter, QEvent::MouseButtonPress, grab, Qt::LeftButton);
    Mouse(splitter, QEvent::MouseMove, grab + QPoint(2000, 0), Qt::LeftButton);
    Mouse(splitter, QEvent::MouseButtonRelease, grab + QPoint(2000, 0), Qt::NoButton);
    EXPECT_EQ(window->Editors().Frame().right - window->Editors().Frame().left, 258);
    EXPECT_EQ(Pane()->Frame().right, 314);
    Mouse(splitter, QEvent::MouseButtonPress, grab, Qt::LeftButton);
    Mouse(splitter, QEvent::MouseMove, grab - QPoint(60, 0), Qt::LeftButton);
    Mouse(splitter, QEvent::MouseButtonRelease, grab - QPoint(60, 0), Qt::NoButton);
    const float wide = Pane()->Frame().right;
    window->ResizeTo(666, 360);
    EXPECT_EQ(Pane()->Frame().right, 180);
    window->ResizeTo(900, 600);
    EXPECT_EQ(Pane()->Frame().right, wide);

    Choose("Grid");
    Choose("64 px");
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    DrainAll();
    application.reset();
    Start();
    EXPECT_EQ(Pane()->Frame().right, wide);
    EXPECT_TRUE(Pane()->ShowsGrid());
    QTest::qWait(1);
    EXPECT_EQ(Cells().size(), kNames.size());
    EXPECT_EQ(Pane()->Grid()->Selected(), app->Session()->Current());
    EXPECT_EQ(Pane()->Grid()->SwatchSize(), 64);
    EXPECT_TRUE(window->Menus()->FindItem("Grid")->IsMarked());
    EXPECT_TRUE(window->Menus()->FindItem("64 px")->IsMarked());
}
