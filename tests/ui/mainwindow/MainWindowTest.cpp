// The main window driven as a user drives it: menu items chosen, rows
// clicked, dialogs confirmed, alerts answered.

#include <QAction>
#include <QDropEvent>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QUrl>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <map>
#include <fstream>

#include "kit/AppDefs.h"
#include "kit/Button.h"
#include "kit/FilePanel.h"
#include "kit/OutlineListView.h"
#include "kit/ScrollView.h"
#include "kit/TextControl.h"
#include "kit/StringView.h"
#include "kit/TextView.h"
#include "dialogs/ImportReportWindow.h"
#include "ui/mainwindow/MainWindowFixture.h"
#include "ui/PreviewView.h"
#include "render/PovInvoker.h"
#include "render/Preview.h"
#include "editors/VectorEditor.h"
#include "ui/LibraryRow.h"
#include "dialogs/NewTextureDialog.h"
#include "ui/LibraryList.h"
#include "dialogs/RenameDialog.h"
#include "editors/NormalEditor.h"
#include "ui/EditorHost.h"
#include "ui/LibraryTreeView.h"
#include "ui/ImportRun.h"

using testing_support::MainWindowTest;
using testing_support::ReadFile;

namespace {

// Gives a menu's labels in order so that a whole menu can be compared with one list. An item that
// opens a submenu gets "> " before its label, so "Export " with its trailing space reads "> Export
// ", and the gaps between groups of items show up as empty strings in the expected lists.
std::vector<std::string> Labels(const kit::Menu *menu)
{
    std::vector<std::string> labels;
    for (int32_t i = 0; i < menu->CountItems(); ++i) {
        const kit::MenuItem *item = menu->ItemAt(i);
        labels.push_back(item->Submenu() ? std::string("> ") + item->Label() : item->Label());
    }
    return labels;
}

// A menu with no marked item gives an empty string rather than a failure, so a test can expect ""
// when a setting matches no item.
std::string Marked(const kit::Menu *menu)
{
    const kit::MenuItem *item = menu->FindMarked();
    return item ? item->Label() : "";
}

// The label must be that of an item that opens a submenu, since neither step is checked. It is
// spelled as in the menu, "Export " with its last space, and the search goes down into submenus:
// "Swatch size" is found from the menu bar though it sits inside "View".
kit::Menu *Submenu(MainWindow *window, const char *label) { return window->Menus()->FindItem(label)->Submenu(); }

// The helpers here are free functions and cannot reach the fixture's protected List(), so they
// take the window and fetch the list themselves. Inside a test body List() is the fixture's.
kit::OutlineListView *List(MainWindow *window) { return window->Tree()->listView; }

// Clicks the visible row with this label (the first one from `from` on).
void ClickRow(MainWindow *window, const char *label, int32_t from = 0)
{
    // The loop goes over the visible rows, so a part row is found once its texture is expanded.
    // Many textures have rows with the same labels; `from` picks the right one by starting at or
    // below the wanted parent.
    kit::OutlineListView *list = List(window);
    for (int32_t i = from; i < list->CountItems(); ++i) {
        if (std::string(static_cast<LibraryRow *>(list->ItemAt(i))->GetName()) == label) {
            // Right of the expander, on the label.
            const kit::Rect row = list->RowFrame(i);
            const int x = int(list->ExpanderFrame(i).right) + 30;
            QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(x, int(row.top + row.Height() / 2)));
            // The selection reaches the window by posted messages, so they are delivered here and
            // the caller can check the title, the editor and the current texture straight away.
            kit::DrainMessages();
            return;
        }
    }
    // This marks the test as failed but does not end it: the lines after the call still run, with
    // the selection as it was.
    ADD_FAILURE() << "no row " << label;
}

// As before any texture row was chosen.
void ForgetCurrentTexture(MainWindow *window, EditSession *session)
{
    // The order matters. Deselecting alone does not have to clear the session's texture, and the
    // messages it posts are delivered before Select(nullptr), so none of them is left to be
    // handled after the session has been emptied.
    List(window)->DeselectAll();
    kit::DrainMessages();
    session->Select(nullptr);
}

int32_t RowIndex(MainWindow *window, const char *label)
{
    // Like ClickRow this sees visible rows and gives the first match, or -1. The index holds until
    // a row above it is expanded, collapsed, added or removed, so the tests ask again after such a
    // change.
    kit::OutlineListView *list = List(window);
    for (int32_t i = 0; i < list->CountItems(); ++i)
        if (std::string(static_cast<LibraryRow *>(list->ItemAt(i))->GetName()) == label)
            return i;
    return -1;
}

}  // namespace

TEST_F(MainWindowTest, ViewsTakeTheirPlacesAndFollowTheWindowDownToItsMinimum)
{
    // With no library written before it, the program starts on an empty one. The frames below
    // depend on the window's size alone.
    Start();
    EXPECT_STREQ(window->Title(), "Kelvane");
    const kit::Rect first = MainWindow::FirstFrame();
    EXPECT_EQ(window->Bounds(), kit::Rect(0, 0, first.Width(), first.Height()));
    // A frame's right and bottom edges belong to the view, so the neighbour starts one further on:
    // the menu bar ends at y0 - 1, and the library column ends at 180 with the splitter running
    // from 181 to 185.
    const float y0 = window->Menus()->Frame().bottom + 1;
    EXPECT_GT(y0, 10);
    kit::View *panel = window->FindView("text panel");
    kit::View *scroller = window->FindView("scroller");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(scroller, nullptr);

    // Beyond the first start's width the preview column takes half of the
    // extra width and the preview grows with it, leaving the text view 160.
    struct Expected {
        float w, h, column, preview;
    };
    // The first size is the starting one. At 900 wide there are 200 extra, half of which go to the
    // column: 220 + 100 = 320. At 1600 it is 220 + 450 = 670. The preview's height is the column
    // less 10, until the window is too low for that: at 1600x700 the height left above the text
    // view decides, 700 - y0 - 160. Below 700 wide the column stays at 220.
    for (Expected size : {Expected{700, 500, 220, 210}, Expected{666, 360, 220, 210}, Expected{900, 700, 320, 310},
                          Expected{1600, 700, 670, 700 - y0 - 160}, Expected{1600, 1200, 670, 660}}) {
        window->ResizeTo(size.w, size.h);
        const float w = size.w, h = size.h;
        SCOPED_TRACE(std::to_string(int(w)) + "x" + std::to_string(int(h)));
        EXPECT_EQ(window->Bounds(), kit::Rect(0, 0, w, h));
        EXPECT_EQ(window->Menus()->Frame(), kit::Rect(0, 0, w, y0 - 1));
        // The library column keeps its width down to the smallest window.
        EXPECT_EQ(window->Library()->Frame(), kit::Rect(0, y0, 180, h));
        EXPECT_EQ(window->LibrarySplitter()->Frame(), kit::Rect(181, y0, 185, h));
        const float column = size.column, preview = size.preview;
        EXPECT_EQ(window->PreviewArea()->Frame(), kit::Rect(w - column, y0, w, y0 + preview));
        // The text panel's scroller: the text view grown by the fancy border
        // (2) and the bars (14), its right border beyond the window's edge;
        // the row of the panel's note and buttons below it.
        EXPECT_EQ(panel->Frame(), kit::Rect(w - column - 2, y0 + preview - 1, w, h));
        // With a column of 220 the panel is 222 wide, and the scroller is 224 because its right
        // border lies 2 beyond the panel. Its height is the panel's less the 32 of the row with
        // the note and the buttons.
        EXPECT_EQ(scroller->Frame(), kit::Rect(0, 0, column + 4, h - (y0 + preview - 1) - 32));
        // The editor area takes what the two side columns leave, so it alone shrinks when the
        // window does: from 186 to 478 at 700 wide, and from 186 to 444 at 666.
        EXPECT_EQ(window->Editors().Frame(), kit::Rect(186, y0, w - column - 2, h));
    }
    // Sizes outside the limits are pulled to the nearest one allowed, in both directions at once.
    // The limits are the smallest and the largest size of the table above.
    window->ResizeTo(100, 100);
    EXPECT_EQ(window->Bounds(), kit::Rect(0, 0, 666, 360));
    window->ResizeTo(3000, 3000);
    EXPECT_EQ(window->Bounds(), kit::Rect(0, 0, 1600, 1200));
}

TEST_F(MainWindowTest, MenusHoldEveryCommandWithItsShortcut)
{
    Start();
    using Items = std::vector<std::string>;
    // The whole list is compared, so adding, moving or renaming an item, or changing a gap between
    // groups, has to be followed here.
    EXPECT_EQ(Labels(Submenu(window, "File")), (Items{"New texture...", "New group...", "Import...", "", "> Export ", "", "About...", "", "Quit"}));
    EXPECT_EQ(Labels(Submenu(window, "Export ")), (Items{"Current texture as text...", "Current texture as image...",
                                                         "", "Current library as text..."}));
    EXPECT_EQ(Labels(Submenu(window, "Edit")),
              (Items{"Undo", "Redo", "", "Copy", "Paste", "", "Duplicate", "Rename...", "Delete", "", "Move to group...",
                     "Rename group...", "Delete group", "", "Preferences..."}));
    EXPECT_EQ(Labels(Submenu(window, "View")), (Items{"Find texture", "", "Tree", "Grid", "> Swatch size"}));
    EXPECT_EQ(Labels(Submenu(window, "Swatch size")), (Items{"64 px", "96 px", "128 px"}));
    EXPECT_EQ(Labels(Submenu(window, "Render")), (Items{"Render", "Live preview", "", "> Scene", "Walls", "Floor", "Sky", "",
                                                        "> Size", "> Quality", "Anti-aliasing"}));
    EXPECT_EQ(Labels(Submenu(window, "Size")),
              (Items{"32x32", "64x64", "96x96", "128x128", "160x160", "192x192", "256x256", "384x384", "512x512", "",
                     "Fit", "Custom..."}));
    EXPECT_EQ(Labels(Submenu(window, "Quality")), (Items{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(Labels(Submenu(window, "Help")), (Items{"Show help...", "Show tutorial..."}));

    // Each item does something and has its shortcut.
    struct Command {
        const char *label;
        // The key without its modifiers, 0 for none. That is why Undo and Redo can both have 'Z'
        // in the table: the test does not tell their modifiers apart.
        char shortcut;
    };
    const Command commands[] = {
        {"New texture...", 'N'}, {"Import...", 'I'}, {"Current texture as text...", 0},
        {"Current library as text...", 0}, {"About...", 0}, {"Quit", 'Q'}, {"Undo", 'Z'}, {"Redo", 'Z'},
        {"Copy", 'C'}, {"Paste", 'V'}, {"Duplicate", 'D'}, {"Rename...", 0}, {"Delete", 0},
        {"Preferences...", ','}, {"Find texture", 'F'}, {"Tree", 0}, {"Grid", 0}, {"Render", 'R'},
        {"Walls", 0}, {"Floor", 0}, {"Sky", 0}, {"Anti-aliasing", 0}, {"Show help...", 0},
        {"Show tutorial...", 0}, {"192x192", 0},
    };
    for (const Command &command : commands) {
        SCOPED_TRACE(command.label);
        // Item() is used here and not the menu bar's FindItem(): for "Render" the latter gives the
        // menu of that name, while the item is the one that carries the shortcut 'R'.
        kit::MenuItem *item = window->Item(command.label);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Shortcut(), command.shortcut);
        EXPECT_TRUE(item->HasAction());
    }
    // Nothing to undo or redo yet.
    EXPECT_FALSE(window->Item("Undo")->IsEnabled());
    EXPECT_FALSE(window->Item("Redo")->IsEnabled());
}

TEST_F(MainWindowTest, RenderOptionsAreMarkedFromTheSettingsAndGoToTheRenderer)
{
    {
        // The settings go to disk before Start(), because the program takes them from there when
        // it starts. SetUp has pointed XDG_CONFIG_HOME at a folder of the test's own, so the
        // user's settings are not touched.
        KrTexPrefs prefs;
        prefs.renderWidth = 128;
        prefs.renderHeight = 128;
        prefs.renderQuality = 4;
        prefs.renderAntialias = 0.0f;
        prefs.renderWalls = false;
        prefs.renderFloor = true;
        prefs.renderSky = true;
        ASSERT_EQ(prefs.Write(), kit::kOk);
    }
    Start();
    EXPECT_EQ(Marked(Submenu(window, "Size")), "128x128");
    EXPECT_EQ(Marked(Submenu(window, "Quality")), "4");
    EXPECT_FALSE(window->Item("Anti-aliasing")->IsMarked());
    EXPECT_FALSE(window->Item("Walls")->IsMarked());
    EXPECT_TRUE(window->Item("Floor")->IsMarked());
    EXPECT_TRUE(window->Item("Sky")->IsMarked());

    Choose("64x64");
    // Marked() gives one label, so this shows that the new size is marked where "128x128" was. The
    // renderer's settings are checked next to the menu, as the mark and the value could drift
    // apart.
    EXPECT_EQ(Marked(Submenu(window, "Size")), "64x64");
    EXPECT_EQ(app->RenderSettings().Width(), 64);
    EXPECT_EQ(app->RenderSettings().Height(), 64);
    Choose("7");
    EXPECT_EQ(Marked(Submenu(window, "Quality")), "7");
    EXPECT_EQ(app->RenderSettings().Quality(), 7);

    Choose("Anti-aliasing");
    EXPECT_TRUE(window->Item("Anti-aliasing")->IsMarked());
    // The menu has just on and off: switching on gives the threshold 0.3, whatever was stored
    // before, and switching off gives exactly 0.
    EXPECT_FLOAT_EQ(app->RenderSettings().AntiAlias(), 0.3f);
    Choose("Anti-aliasing");
    EXPECT_FALSE(window->Item("Anti-aliasing")->IsMarked());
    EXPECT_EQ(app->RenderSettings().AntiAlias(), 0.0f);
    // "-A" is the POV-Ray switch that turns anti-aliasing off. It is passed outright, so that a
    // setting from elsewhere cannot turn it on.
    EXPECT_STREQ(app->RenderSettings().Argument(PovInvoker::SLOT_ANTIALIAS), "-A");

    // Walls was stored as off and Sky as on, so choosing both proves the toggle in each direction.
    Choose("Walls");
    Choose("Sky");
    EXPECT_TRUE(window->Item("Walls")->IsMarked());
    EXPECT_FALSE(window->Item("Sky")->IsMarked());
}

TEST_F(MainWindowTest, FitFollowsThePreviewAreaUntilASizeIsChosenAndIsKept)
{
    Start();
    NewTexture("Fitted");
    // The window is made large first so that the fitted size differs from the starting one. At
    // 1100 wide the preview column is 220 + 200 = 420.
    window->ResizeTo(1100, 900);
    Choose("Fit");
    EXPECT_EQ(Marked(Submenu(window, "Size")), "Fit");
    EXPECT_TRUE(window->Previewing().FitsPreview());
    const kit::Rect area = window->PreviewArea()->Bounds();
    // Width() is the distance between the edges, so one is added to get pixels, and 16 are left
    // free for the margin around the image: 420 + 1 - 16 = 405, which is why at least 400 is
    // expected below.
    EXPECT_EQ(app->RenderSettings().Width(), int32_t(area.Width()) + 1 - 16);
    EXPECT_EQ(app->RenderSettings().Height(), int32_t(area.Height()) + 1 - 16);
    EXPECT_GE(app->RenderSettings().Width(), 400);

    // Once the window's size has settled the preview renders at the new fit.
    window->ResizeTo(1500, 1100);
    // The wait runs the event loop, which lets the delayed reaction to the resize happen. The new
    // size is not there right after ResizeTo().
    QTest::qWait(400);
    int32_t width = 0, height = 0;
    window->Previewing().FitSize(&width, &height);
    // At 1500x1100 the column is 220 + 400 = 620 wide, so the fit is about 605 by 595. Both are
    // above 512, the largest fixed size in the menu, so the value cannot come from one of its
    // items.
    EXPECT_GE(width, 512);
    EXPECT_GE(height, 512);
    EXPECT_EQ(app->RenderSettings().Width(), width);
    EXPECT_EQ(app->RenderSettings().Height(), height);
    // No render was chosen since the resize; the preview started this one itself.
    EXPECT_TRUE(window->PreviewArea()->rendering);
    // Both conditions are needed: the view's flag tells that it has taken the image, the
    // renderer's that its job is over. Either one alone could leave work going on while the bitmap
    // is read.
    QTRY_VERIFY_WITH_TIMEOUT(!window->PreviewArea()->rendering && !window->Previewing().Renderer().IsBusy(), 30000);
    kit::DrainMessages();
    ASSERT_NE(window->PreviewArea()->bitmap, nullptr);
    EXPECT_EQ(window->PreviewArea()->bitmap->size(), QSize(width, height));
    // The image is drawn pixel for pixel: its frame on the view has the bitmap's own size and is
    // not scaled.
    EXPECT_EQ(window->PreviewArea()->ImageFrame().size(), QSize(width, height));

    // A fixed size ends the fit, so the next resize, given the same time to settle, must leave the
    // width at 512.
    Choose("512x512");
    EXPECT_FALSE(window->Previewing().FitsPreview());
    window->ResizeTo(900, 700);
    QTest::qWait(400);
    EXPECT_EQ(app->RenderSettings().Width(), 512);

    Choose("Fit");
    QPointer<MainWindow> watched = window;
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    DrainAll();
    // The settings are written when the application goes, so they can be read back after this.
    // Start() then makes a new application on the same two folders and sets `app` and `window`
    // anew.
    application.reset();
    KrTexPrefs prefs;
    ASSERT_EQ(prefs.Read(), kit::kOk);
    EXPECT_TRUE(prefs.renderFit);
    Start();
    EXPECT_EQ(Marked(Submenu(window, "Size")), "Fit");
    // The fit is worked out again from the restarted window's preview area and compared with the
    // renderer's width, so a size merely stored from the last run would not do unless it still
    // fits.
    window->Previewing().FitSize(&width, &height);
    EXPECT_EQ(app->RenderSettings().Width(), width);
}

TEST_F(MainWindowTest, SizesAndQualitiesOutsideTheMenusMarkNothing)
{
    {
        KrTexPrefs prefs;
        // No item stands for a width of 100, and the quality menu ends at 9. The values are kept
        // out of reach of the marks on purpose: the menus must not mark the nearest item.
        prefs.renderWidth = 100;
        prefs.renderQuality = 10;
        ASSERT_EQ(prefs.Write(), kit::kOk);
    }
    Start();
    EXPECT_EQ(Marked(Submenu(window, "Size")), "");
    EXPECT_EQ(Marked(Submenu(window, "Quality")), "");
}

TEST_F(MainWindowTest, SceneMenuListsTheSceneFilesCutAtPov)
{
    const std::string scenes = program.File("preview-scenes");
    // The label is the file name up to ".pov", wherever that stands: "Room.pov" gives "Room" and
    // "a.pov.bak" gives "a". "notes.txt" has no ".pov" and gets no item.
    testing_support::WriteFile(scenes + "/Room.pov", "// a room\n");
    testing_support::WriteFile(scenes + "/a.pov.bak", "// old\n");
    testing_support::WriteFile(scenes + "/notes.txt", "no scene\n");
    Start();
    kit::Menu *menu = Submenu(window, "Scene");
    std::vector<std::string> labels = Labels(menu);
    // A folder is listed in no fixed order, so the labels are sorted before comparing. The sort
    // goes by character code, which puts "a" after the capitals.
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"Cube", "Orthographic", "Room", "Sphere", "Torus", "a"}));
    EXPECT_EQ(Marked(menu), "Cube");

    Choose("Room");
    EXPECT_EQ(Marked(menu), "Room");
    EXPECT_EQ(std::string(app->RenderSettings().Filename()), scenes + "/Room.pov");
    Choose("a");
    // The item stands for the file itself. Putting ".pov" after the label again would give
    // "a.pov", which does not exist.
    EXPECT_EQ(std::string(app->RenderSettings().Filename()), scenes + "/a.pov.bak");
}

TEST_F(MainWindowTest, MissingSceneFolderGivesAnEmptySceneMenu)
{
    // SetUp has copied the scenes already, so the folder is removed here, before the program
    // starts. The menu must still be there, just empty.
    std::filesystem::remove_all(program.File("preview-scenes"));
    Start();
    EXPECT_EQ(Submenu(window, "Scene")->CountItems(), 0);
}

TEST_F(MainWindowTest, SelectingRowsSetsTheCurrentTextureAndTitle)
{
    WriteLibrary({"Gold", "Wood"});
    Start();
    // Loading selects the last texture loaded.
    ASSERT_NE(app->Session()->Current(), nullptr);
    // The conditional picks the variable to assign to, by the name: whatever is not Gold goes to
    // `wood`. This works because the library holds exactly these two textures.
    Texture *gold = nullptr, *wood = nullptr;
    for (Texture *texture : app->Document().Textures())
        (std::string(texture->name) == "Gold" ? gold : wood) = texture;

    ClickRow(window, "Gold");
    EXPECT_EQ(app->Session()->Current(), gold);
    EXPECT_STREQ(window->Title(), "Kelvane : Gold");
    // A texture row shows the texture's own editor, its layers.
    EXPECT_EQ(window->Editors().Shown(), window->Editors().EditorFor(ITEM_TEXTURE));

    // The library row belongs to no texture, so clicking it leaves the current texture and the
    // title as they were.
    ClickRow(window, "Texture Library");
    EXPECT_EQ(app->Session()->Current(), gold);
    EXPECT_STREQ(window->Title(), "Kelvane : Gold");

    // A part row and a part's transform row make their texture current.
    List()->Expand(List()->ItemAt(RowIndex(window, "Wood")));
    ClickRow(window, "Pigment", RowIndex(window, "Wood"));
    EXPECT_EQ(app->Session()->Current(), wood);
    EXPECT_STREQ(window->Title(), "Kelvane : Wood");
    ClickRow(window, "Gold");
    // Looked up again for the rows as they now stand. With Wood open and its parts closed,
    // Pigment, Normal and Finish are the three rows below it, hence the 3. Finish has no rows of
    // its own, so the "Scale" found from there on is the one of the texture.
    const int32_t woodRow = RowIndex(window, "Wood");
    List()->Expand(List()->ItemAt(woodRow + 3));  // "Finish"
    ClickRow(window, "Scale", woodRow + 3);
    EXPECT_EQ(app->Session()->Current(), wood);

    // The text view shows the texture selected.
    EXPECT_EQ(std::string(window->TextPanel()->Text()).rfind("#declare Wood = \n", 0), 0u);
}

TEST_F(MainWindowTest, EachPartRowShowsItsEditorAlone)
{
    WriteLibrary({"Gold", "Wood"});
    Start();
    kit::OutlineListView *list = List();
    // The offsets below count from this row. Pigment stays closed at +1, Normal is at +2, and once
    // it is open its three transform rows take +3 to +5 and push Finish to +6. Opening the rows in
    // another order would change the numbers.
    const int32_t wood = RowIndex(window, "Wood");
    list->Expand(list->ItemAt(wood));
    list->Expand(list->ItemAt(wood + 2));  // "Normal"
    list->Expand(list->ItemAt(wood + 6));  // "Finish", below Normal's three rows: it has none

    struct Case {
        const char *label;
        int32_t from;  // the row to search from
        kit::View *editor;
        VectorType vector;
    };
    // The start row decides which of several equal labels is clicked. "Scale" from Normal at +2
    // finds Normal's own, while "Rotate" from Finish at +6 passes over Normal's rows and finds the
    // texture's. The vector is compared just for the transform editors.
    const Case cases[] = {
        {"Finish", wood, window->Editors().EditorFor(ITEM_FINISH), VECTOR_UNDEF},
        {"Scale", wood + 2, window->Editors().EditorFor(ITEM_SCALE), VECTOR_NORMAL_SCALE},
        {"Rotate", wood + 6, window->Editors().EditorFor(ITEM_ROTATE), VECTOR_TEXTURE_ROTATE},
        {"Translate", wood + 7, window->Editors().EditorFor(ITEM_TRANSLATE), VECTOR_TEXTURE_TRANSLATE},
        {"Normal", wood, window->Editors().EditorFor(ITEM_NORMAL), VECTOR_UNDEF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NE(c.editor, nullptr);
        ClickRow(window, c.label, c.from);
        EXPECT_EQ(window->Editors().Shown(), c.editor);
        // The editor shown is a child of the editor area, fills it, and is the one view there that
        // is not hidden, so switching has to put the previous one away.
        EXPECT_EQ(c.editor->Parent(), &window->Editors());
        EXPECT_EQ(ShownEditors(), 1);
        EXPECT_EQ(c.editor->Frame(), window->Editors().Bounds());
        if (auto *transform = dynamic_cast<VectorEditor *>(c.editor)) {
            EXPECT_EQ(transform->vectorType, c.vector);
        }
    }

    // The root row takes the editor away and shows none.
    Texture *current = app->Session()->Current();
    ClickRow(window, "Texture Library");
    EXPECT_EQ(window->Editors().Shown(), nullptr);
    EXPECT_EQ(ShownEditors(), 0);
    EXPECT_EQ(app->Session()->Current(), current);

    // The same editor for another texture's row is shown again.
    ClickRow(window, "Finish", wood);
    // Gold stands above Wood, so opening it moves Wood's rows down and `wood` no longer points at
    // its row. That is why Gold's index is asked for afresh and `wood` is not used again.
    list->Expand(list->ItemAt(RowIndex(window, "Gold")));
    ClickRow(window, "Finish", RowIndex(window, "Gold"));
    EXPECT_STREQ(app->Session()->Current()->name, "Gold");
    EXPECT_EQ(window->Editors().Shown(), window->Editors().EditorFor(ITEM_FINISH));
    EXPECT_EQ(ShownEditors(), 1);
    ClickRow(window, "Gold");
    EXPECT_EQ(window->Editors().Shown(), window->Editors().EditorFor(ITEM_TEXTURE));
}

TEST_F(MainWindowTest, TransformRowsChooseTheVectorOfTheirParent)
{
    struct Case {
        int32_t row, parent;
        VectorType expected;
    };
    const Case cases[] = {
        {ITEM_TRANSLATE, ITEM_TEXTURE, VECTOR_TEXTURE_TRANSLATE}, {ITEM_ROTATE, ITEM_TEXTURE, VECTOR_TEXTURE_ROTATE},
        {ITEM_SCALE, ITEM_PIGMENT, VECTOR_PIGMENT_SCALE},         {ITEM_SCALE, ITEM_NORMAL, VECTOR_NORMAL_SCALE},
        {ITEM_ROTATE, ITEM_FINISH, VECTOR_UNDEF},                 {ITEM_TRANSLATE, ITEM_PIGMENT, VECTOR_PIGMENT_TRANSLATE},
        {ITEM_TRANSLATE, ITEM_FINISH, VECTOR_UNDEF},              {ITEM_PIGMENT, ITEM_TEXTURE, VECTOR_UNDEF},
        {ITEM_SCALE, ITEM_LIBRARY, VECTOR_UNDEF},
    };
    // The vector follows from the two row kinds alone, so no window is started. A parent without
    // transforms, such as Finish or the library, gives VECTOR_UNDEF, and so does a row that is no
    // transform.
    for (const Case &c : cases)
        EXPECT_EQ(EditorHost::TransformVectorType(c.row, c.parent), c.expected) << c.row << " under " << c.parent;
}

TEST_F(MainWindowTest, NewTextureDialogAddsASelectedTexture)
{
    Start();
    // The dialog is made at its first use and then kept; the later check that the same pointer
    // comes back relies on this.
    EXPECT_EQ(window->Commands().NewDialog(), nullptr);
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    kit::DrainMessages();
    NewTextureDialog *dialog = window->Commands().NewDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsHidden());
    EXPECT_EQ(dialog->Frame().left, window->Frame().left + 40);
    EXPECT_EQ(dialog->Frame().top, window->Frame().top + 40);

    dialog->nameControl->SetText("Marble_2");
    QTest::keyClick(dialog->nameControl->LineEdit(), Qt::Key_Return);
    kit::DrainMessages();
    ASSERT_EQ(app->Document().Textures().size(), 1u);
    EXPECT_EQ(app->Session()->Current(), app->Document().Textures()[0]);
    EXPECT_STREQ(window->Title(), "Kelvane : Marble_2");
    // The library row, and 13 for the texture: itself, its three parts, and three transform rows
    // each for the texture, Pigment and Normal. The count includes rows inside closed ones.
    EXPECT_EQ(List()->FullListCountItems(), 1 + 13);

    Choose("New texture...");
    EXPECT_EQ(window->Commands().NewDialog(), dialog);

    // The library's names are taken, and nothing is made of one.
    dialog->nameControl->SetText("Marble_2");
    QTest::keyClick(dialog->nameControl->LineEdit(), Qt::Key_Return);
    kit::DrainMessages();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Name taken");
    EXPECT_EQ(app->Document().Textures().size(), 1u);
    EXPECT_FALSE(dialog->IsHidden());
}

TEST_F(MainWindowTest, RenameKeepsTheRowInItsPlace)
{
    WriteLibrary({"Alpha", "Beta", "Gamma"});
    Start();
    ForgetCurrentTexture(window, app->Session());
    Choose("Rename...");
    // The dialog is made on demand, so a null pointer shows that the command stopped before making
    // one.
    EXPECT_EQ(window->Commands().NameDialog(), nullptr);  // no texture, no dialog

    ClickRow(window, "Alpha");
    const int32_t place = RowIndex(window, "Alpha");
    Choose("Rename...");
    RenameDialog *dialog = window->Commands().NameDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsHidden());
    EXPECT_STREQ(dialog->nameControl->Text(), "Alpha");
    // The refused name belongs to another texture of the library. The dialog keeps its texture
    // afterwards, so a second name can be typed and confirmed without choosing the command again.
    dialog->nameControl->SetText("Gamma");
    dialog->okButton->Invoke();
    kit::DrainMessages();
    ASSERT_EQ(alerts.size(), 1u);  // another texture's name
    EXPECT_EQ(alerts[0].title, "Name taken");
    EXPECT_STREQ(app->Session()->Current()->name, "Alpha");
    dialog->nameControl->SetText("Zeta");
    dialog->okButton->Invoke();
    kit::DrainMessages();

    EXPECT_STREQ(app->Session()->Current()->name, "Zeta");
    // "Zeta" would sort last, after Gamma, but the row stays where Alpha was: a rename does not
    // sort the tree anew.
    EXPECT_EQ(RowIndex(window, "Zeta"), place);
    EXPECT_EQ(RowIndex(window, "Alpha"), -1);
    EXPECT_STREQ(window->Title(), "Kelvane : Zeta");
}

TEST_F(MainWindowTest, DuplicateCopiesTheCurrentTextureUnderAFreeNameAsOneStep)
{
    WriteLibrary({"Gold", "Gold_copy", "Wood"});
    Start();
    ForgetCurrentTexture(window, app->Session());
    Choose("Duplicate");  // nothing current: nothing to copy
    EXPECT_EQ(app->Document().Textures().size(), 3u);

    ClickRow(window, "Gold");
    Texture *gold = app->Session()->Current();
    // Written straight into the model and not through the session, so it makes no undo step. The
    // copy must still have it, which shows that it is taken from the texture in memory and not
    // from its file.
    gold->finish->phong = 0.5f;
    Choose("Duplicate");
    Texture *copy = app->Session()->Current();
    ASSERT_NE(copy, gold);
    // "Gold_copy" is taken by the library, so the next free name gets a number, starting with 2.
    EXPECT_STREQ(copy->name, "Gold_copy2");
    EXPECT_EQ(copy->finish->phong, 0.5f);
    EXPECT_NE(RowIndex(window, "Gold_copy2"), -1);
    EXPECT_STREQ(window->Title(), "Kelvane : Gold_copy2");
    // Item("Undo") finds the item even while its label names the step. Choose() goes by the label
    // shown, so the next line needs the whole text.
    EXPECT_EQ(window->Item("Undo")->Label(), std::string("Undo Duplicate texture"));
    Choose("Undo Duplicate texture");
    EXPECT_EQ(app->Document().Textures().size(), 3u);
    EXPECT_EQ(RowIndex(window, "Gold_copy2"), -1);
}

TEST_F(MainWindowTest, DeleteAsksAndThenForgetsTheTexture)
{
    WriteLibrary({"Gold", "Wood"});
    Start();
    ForgetCurrentTexture(window, app->Session());
    // The answer is set to the deleting button before anything is asked. Were the question put
    // after all, a texture would go and the checks below would notice.
    answer = 1;
    Choose("Delete");
    EXPECT_TRUE(alerts.empty());  // nothing to delete, nothing asked
    EXPECT_EQ(app->Document().Textures().size(), 2u);
    // A loaded texture whose row was never opened counts as a single row here, unlike the 13 of a
    // texture just made, so this is the library row and two textures.
    EXPECT_EQ(List()->FullListCountItems(), 1 + 2);

    ClickRow(window, "Gold");
    // A render of Gold is started so that the texture is deleted while its preview may still be
    // going. The check further down that the renderer is not busy shows that the deletion ended
    // it.
    window->Previewing().Render();
    answer = 0;
    Choose("Delete");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Delete texture");
    EXPECT_EQ(alerts[0].text, "Delete the texture \"Gold\"?\n\nUndo brings it back.");
    EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"Cancel", "Delete"}));
    // Escape and Enter keep it.
    EXPECT_EQ(alerts[0].escapeButton, 0);
    EXPECT_EQ(alerts[0].defaultButton, 0);
    EXPECT_EQ(app->Document().Textures().size(), 2u);

    answer = 1;
    Choose("Delete");
    ASSERT_EQ(app->Document().Textures().size(), 1u);
    EXPECT_STREQ(app->Document().Textures()[0]->name, "Wood");
    EXPECT_EQ(List()->FullListCountItems(), 1 + 1);
    EXPECT_EQ(RowIndex(window, "Gold"), -1);
    EXPECT_EQ(app->Session()->Current(), nullptr);
    EXPECT_STREQ(window->Title(), "Kelvane");
    EXPECT_STREQ(window->TextPanel()->Text(), "");

    // "Render" then has nothing to render; the library on disk loses the
    // texture at quit.
    EXPECT_FALSE(window->Previewing().Renderer().IsBusy());
    // The number of runs is compared as well as the flag: a render that started and ended at once
    // would leave the flag down but raise the count.
    const int32_t runs = window->Previewing().Renderer().RunsStarted();
    ChooseRender();
    EXPECT_FALSE(window->PreviewArea()->rendering);
    EXPECT_EQ(window->Previewing().Renderer().RunsStarted(), runs);
    Choose("Quit");
    DrainAll();
    EXPECT_FALSE(std::filesystem::exists(program.File("textures/Gold.kvn")));
    EXPECT_TRUE(std::filesystem::exists(program.File("textures/Wood.kvn")));
}

// A library folder that cannot be listed (here a file in its place, which
// root cannot list either) is explained at the start and never written.
// Undo of a rename and of a delete, through the Edit menu: the tree, the
// title and the text follow, the texture comes back as it was, and the next
// save puts the library on disk as it was.
TEST_F(MainWindowTest, UndoneRenameAndDeleteComeBackInTheTreeAndOnDisk)
{
    WriteLibrary({"Gold", "Wood"});
    Start();
    // The item is taken through Item("Undo"), because its label changes with the step it would
    // take back.
    auto undo = [this] {
        window->Item("Undo")->Action()->trigger();
        kit::DrainMessages();
    };
    // The names are tried in a fixed order and each one found is followed by a space, so Brass and
    // Wood on disk read "Brass Wood ", with the last space.
    auto files = [this] {
        std::string names;
        for (const char *name : {"Brass", "Gold", "Wood"})
            if (std::filesystem::exists(program.File(std::string("textures/") + name + ".kvn")))
                names += std::string(name) + " ";
        return names;
    };
    EXPECT_FALSE(window->Item("Undo")->IsEnabled());
    ClickRow(window, "Gold");
    Texture *gold = app->Session()->Current();
    ASSERT_NE(gold, nullptr);
    app->Session()->Set("Phong", &InFinish<&Finish::phong>, 0.35f);
    // Taken after the phong step, so it is the state with 0.35 that must come back. These are the
    // very bytes of a .kvn file, which lets the end of the test compare them with the file on
    // disk.
    const std::string bytes = gold->Flatten().Flatten();

    ASSERT_TRUE(app->Session()->RenameTexture(gold, "Brass"));
    kit::DrainMessages();
    EXPECT_STREQ(window->Item("Undo")->Label(), "Undo Rename");
    // Saving after a rename has to remove the old file as well as write the new one, otherwise
    // Gold would come back as a second texture at the next start.
    ASSERT_TRUE(app->SaveTextures());
    EXPECT_EQ(files(), "Brass Wood ");
    // This takes back the rename alone. The phong step before it stays, so `bytes` still describes
    // the texture.
    undo();
    EXPECT_STREQ(gold->name, "Gold");
    EXPECT_GE(RowIndex(window, "Gold"), 0);
    EXPECT_EQ(RowIndex(window, "Brass"), -1);
    EXPECT_STREQ(window->Title(), "Kelvane : Gold");
    ASSERT_TRUE(app->SaveTextures());
    EXPECT_EQ(files(), "Gold Wood ");

    answer = 1;
    Choose("Delete");
    EXPECT_STREQ(window->Item("Undo")->Label(), "Undo Delete texture");
    EXPECT_EQ(RowIndex(window, "Gold"), -1);
    ASSERT_TRUE(app->SaveTextures());
    EXPECT_EQ(files(), "Wood ");
    undo();
    // The undo gives back the same object and not a copy, so pointers held from before the
    // deletion are good again. The checks that follow read through `gold` and need this.
    ASSERT_EQ(app->Session()->Current(), gold);
    EXPECT_EQ(gold->Flatten().Flatten(), bytes);
    EXPECT_GE(RowIndex(window, "Gold"), 0);
    EXPECT_STREQ(window->Title(), "Kelvane : Gold");
    EXPECT_NE(std::string(window->TextPanel()->Text()).find("phong 0.350"), std::string::npos);
    ASSERT_TRUE(app->SaveTextures());
    EXPECT_EQ(files(), "Gold Wood ");
    EXPECT_EQ(ReadFile(program.File("textures/Gold.kvn")), bytes);
}

TEST_F(MainWindowTest, AnUnreadableLibraryFolderIsExplainedAndLeftAlone)
{
    ASSERT_TRUE(testing_support::WriteFile(program.File("textures"), "not a folder"));
    // The start writes about the unreadable folder to the standard error stream; capturing it
    // keeps the test's output clear. The text is dropped, as the alert is what is tested.
    testing::internal::CaptureStderr();
    Start();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Library not read");
    EXPECT_NE(alerts[0].text.find("could not be read (Not a directory)"), std::string::npos) << alerts[0].text;
    EXPECT_NE(alerts[0].text.find("nothing will be saved into it"), std::string::npos) << alerts[0].text;

    NewTexture("Copper");
    // The answer is the index of a button, here of the second one. With 0 the window would stay
    // open after the failed save.
    answer = 1;  // "Quit anyway"
    Choose("Quit");
    DrainAll();
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[1].title, "Save failed");
    // The file in the folder's place is unchanged even though a texture was made and the save was
    // tried at quitting.
    EXPECT_EQ(ReadFile(program.File("textures")), "not a folder");
}

TEST_F(MainWindowTest, QuitSavesTheLibraryAndStoresTheOptions)
{
    Start();
    NewTexture("Copper");
    // The menu items toggle, so the values expected after the quit rest on the defaults: walls,
    // floor and anti-aliasing on, sky off. Changing a default turns the result round.
    Choose("Walls");  // walls were on
    Choose("Sky");    // sky was off
    Choose("160x160");
    Choose("3");
    Choose("Anti-aliasing");
    Choose("Sphere");
    window->MoveTo(120, 130);
    window->ResizeTo(800, 450);

    QPointer<MainWindow> watched = window;
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    DrainAll();
    // The guarded pointer becomes null when the window is destroyed, so this proves more than a
    // hidden window would. DrainAll() is needed for it, since the deletion is deferred to the
    // event loop.
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(app->mainWindow, nullptr);
    EXPECT_TRUE(std::filesystem::exists(program.File("textures/Copper.kvn")));

    application.reset();  // writes the settings
    KrTexPrefs prefs;
    ASSERT_EQ(prefs.Read(), kit::kOk);
    // Left and top come from MoveTo, right and bottom from adding the size: 120 + 800 = 920 and
    // 130 + 450 = 580.
    EXPECT_EQ(prefs.frame, kit::Rect(120, 130, 920, 580));
    EXPECT_FALSE(prefs.renderWalls);
    EXPECT_TRUE(prefs.renderFloor);
    EXPECT_TRUE(prefs.renderSky);
    EXPECT_EQ(prefs.renderWidth, 160);
    EXPECT_EQ(prefs.renderHeight, 160);
    EXPECT_EQ(prefs.renderQuality, 3);
    EXPECT_EQ(prefs.renderAntialias, 0.0f);
    // The file name is stored, with its ending, and not the menu's label.
    EXPECT_STREQ(prefs.renderScene, "Sphere.pov");
}

TEST_F(MainWindowTest, TheNextStartShowsTheRowsTheUserLeftSelectedAndOpen)
{
    WriteLibrary({"Alpha", "Beta", "Gamma", "Delta"});
    Start();
    // Gamma is opened before Beta, which stands above it and would move it down. Each index is
    // looked up at the moment of use, so the order does no harm.
    List()->Expand(List()->ItemAt(RowIndex(window, "Gamma")));
    List()->Expand(List()->ItemAt(RowIndex(window, "Beta")));
    ClickRow(window, "Normal", RowIndex(window, "Beta"));
    ASSERT_NE(dynamic_cast<NormalEditor *>(window->Editors().Shown()), nullptr);
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    DrainAll();
    application.reset();

    Start();
    auto *selected = static_cast<LibraryRow *>(List()->ItemAt(List()->CurrentSelection()));
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->kind, ITEM_NORMAL);
    // The kind alone would not do, as each open texture has a Normal row; the row above it in the
    // tree tells whose it is.
    EXPECT_STREQ(static_cast<LibraryRow *>(List()->Superitem(selected))->GetName(), "Beta");
    EXPECT_STREQ(app->Session()->Current()->name, "Beta");
    EXPECT_NE(dynamic_cast<NormalEditor *>(window->Editors().Shown()), nullptr);
    EXPECT_TRUE(List()->ItemAt(RowIndex(window, "Gamma"))->IsExpanded());
    EXPECT_FALSE(List()->ItemAt(RowIndex(window, "Alpha"))->IsExpanded());
    EXPECT_FALSE(List()->ItemAt(RowIndex(window, "Delta"))->IsExpanded());

    // A texture that is gone leaves the first one selected.
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    DrainAll();
    application.reset();
    // The file is changed after the application has gone, because it writes its settings on the
    // way out and would overwrite the change. Reading first keeps all other settings as they were.
    KrTexPrefs prefs;
    ASSERT_EQ(prefs.Read(), kit::kOk);
    // The state names a texture that the library does not have, so there is no row to go back to
    // and the first texture, Alpha, is taken.
    prefs.treeState = "Omega\n0 0\n";
    ASSERT_EQ(prefs.Write(), kit::kOk);
    Start();
    ASSERT_GE(List()->CurrentSelection(), 0);
    EXPECT_STREQ(static_cast<LibraryRow *>(List()->ItemAt(List()->CurrentSelection()))->GetName(), "Alpha");
}

TEST_F(MainWindowTest, QuitThatCannotSaveAsksWhetherToStay)
{
    Start();
    NewTexture("Copper");
    // A file where the library folder should be: nothing can be saved.
    testing_support::WriteFile(program.File("textures"), "in the way");

    answer = 0;
    QPointer<MainWindow> watched = window;
    Choose("Quit");
    DrainAll();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Save failed");
    EXPECT_FALSE(alerts[0].text.empty());
    EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"Don't quit", "Quit anyway"}));
    EXPECT_EQ(alerts[0].escapeButton, 0);
    EXPECT_EQ(alerts[0].defaultButton, 0);  // Enter loses nothing either
    // An assertion that ends the test, because the next lines use `window`, which would point at a
    // destroyed object.
    ASSERT_FALSE(watched.isNull());
    EXPECT_FALSE(window->IsHidden());

    answer = 1;
    Choose("Quit");
    DrainAll();
    EXPECT_TRUE(watched.isNull());
}

TEST_F(MainWindowTest, TextExportsWriteThroughTheSavePanel)
{
    testing_support::TempDir exports;
    {
        KrTexPrefs prefs;
        // The folder is stored before the start, so the save panel opens there and the short names
        // given to AcceptPath() below are taken relative to it.
        ASSERT_EQ(prefs.SetExportDir(exports.Path().c_str()), kit::kOk);
        ASSERT_EQ(prefs.Write(), kit::kOk);
    }
    WriteLibrary({"Gold"});
    Start();
    ForgetCurrentTexture(window, app->Session());

    // With no texture nothing is written, but the folder is remembered.
    Choose("Current texture as text...");
    ASSERT_NE(window->Commands().ExportPanel(), nullptr);
    EXPECT_TRUE(window->Commands().ExportPanel()->IsShowing());
    EXPECT_EQ(window->Commands().ExportPanel()->PanelDirectory(), exports.Path());
    std::filesystem::create_directory(exports.File("sub"));
    ASSERT_TRUE(window->Commands().ExportPanel()->AcceptPath("sub/none.inc"));
    kit::DrainMessages();
    EXPECT_FALSE(std::filesystem::exists(exports.File("sub/none.inc")));
    // The folder of the accepted path is remembered even though no file came of it.
    EXPECT_EQ(std::string(app->UserSettings().Get().GetExportDir()), exports.File("sub"));

    ClickRow(window, "Gold");
    ASSERT_NE(app->Session()->Current(), nullptr);
    Choose("Current texture as text...");
    ASSERT_TRUE(window->Commands().ExportPanel()->AcceptPath("gold.inc"));
    kit::DrainMessages();
    // The file is looked for in the export folder itself, though "sub" is the remembered one by
    // now: the short name follows the folder of the panel.
    EXPECT_EQ(ReadFile(exports.File("gold.inc")).rfind("#declare Gold =\n\ttexture {\n", 0), 0u);

    Choose("Current library as text...");
    ASSERT_TRUE(window->Commands().ExportPanel()->AcceptPath("library.inc"));
    kit::DrainMessages();
    const std::string library = ReadFile(exports.File("library.inc"));
    // The header carries the program's version, so this line has to follow when the version
    // changes.
    EXPECT_EQ(library.rfind("//\n// Texture Library generated with Kelvane 1.4.1\n//\n\n#declare Gold =\n", 0), 0u);
    EXPECT_TRUE(alerts.empty());

    // A file that cannot be written is reported.
    std::filesystem::create_symlink(exports.File("no/such/folder/x.inc"), exports.File("broken.inc"));
    Choose("Current texture as text...");
    ASSERT_TRUE(window->Commands().ExportPanel()->AcceptPath("broken.inc"));
    kit::DrainMessages();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Export failed");
    EXPECT_NE(alerts[0].text.find(exports.File("broken.inc")), std::string::npos);
}

TEST_F(MainWindowTest, ImportFillsTheTreeInOneStepAndReportsEveryDeclaration)
{
    testing_support::TempDir files;
    const std::string mine = files.File("mine.inc");
    // Amber sorts before Jade, the first: the rows move after Jade's is selected.
    std::string many;  // rows enough to push Jade's out of view
    for (int i = 0; i < 40; ++i)
        many += "#declare Amber" + std::to_string(i) + " = pigment { rgb 0.5 }\n";
    // Each declaration is on a line of its own: Jade on 1, Amber on 2, the forty numbered ones on
    // 3 to 42 and Stripes on 43, the line that the report must name. Stripes is valid but beyond
    // the model, so it is skipped without stopping the rest.
    ASSERT_TRUE(testing_support::WriteFile(mine, "#declare Jade = texture { pigment { rgb <0, 0.6, 0.2> } }\n"
                                "#declare Amber = pigment { rgbf <0.8, 0, 0.1, 0.5> }\n" + many +
                                "#declare Stripes = texture { pigment { slope { y, 0, 0.5 altitude y } } }\n"));
    WriteLibrary({"Gold"});
    Start();

    Choose("Import...");
    ASSERT_NE(window->Commands().ImportPanel(), nullptr);
    EXPECT_TRUE(window->Commands().ImportPanel()->IsShowing());
    ASSERT_TRUE(window->Commands().ImportPanel()->AcceptPath(mine.c_str()));
    kit::DrainMessages();
    ASSERT_TRUE(WaitForImport());
    EXPECT_GE(Row("Jade"), 0);
    EXPECT_GE(Row("Amber"), 0);
    EXPECT_EQ(Row("Stripes"), -1);
    // Gold, Jade, Amber and the forty numbered ones: 1 + 2 + 40 = 43. Stripes is not among them.
    EXPECT_EQ(app->Session()->Library().size(), 43u);
    // The first of them is current, its row the selected one.
    ASSERT_NE(app->Session()->Current(), nullptr);
    EXPECT_STREQ(app->Session()->Current()->name, "Jade");
    EXPECT_EQ(window->Title(), std::string("Kelvane : Jade"));
    EXPECT_EQ(List()->CurrentSelection(), Row("Jade"));
    // and in view, however many rows came in before it.
    const kit::Rect jade = List()->RowFrame(Row("Jade"));
    EXPECT_GE(jade.top, 0);
    EXPECT_LE(jade.bottom, List()->Bounds().bottom);
    ASSERT_NE(window->Commands().ImportReport(), nullptr);
    EXPECT_FALSE(window->Commands().ImportReport()->IsHidden());
    const auto *summary = static_cast<kit::StringView *>(window->Commands().ImportReport()->FindView("summary"));
    EXPECT_STREQ(summary->Text(), "42 textures imported, 1 skipped");
    const auto *lines = static_cast<kit::TextView *>(window->Commands().ImportReport()->FindView("report"));
    EXPECT_NE(std::string(lines->Text()).find("\nmine.inc:43: skipped Stripes: the pattern slope with more in its block than the model holds"), std::string::npos);
    // Escape closes it, as Enter does.
    QTest::keyClick(window->Commands().ImportReport(), Qt::Key_Escape);
    kit::DrainMessages();
    EXPECT_TRUE(window->Commands().ImportReport()->IsHidden());

    // One step undoes it all.
    EXPECT_STREQ(app->Session()->UndoName(), "Import");
    Choose("Undo Import");
    EXPECT_EQ(Row("Jade"), -1);
    EXPECT_EQ(Row("Amber"), -1);
    EXPECT_EQ(app->Session()->Library().size(), 1u);

    // A file dropped on the window is imported too; names kept apart.
    Choose("Redo Import");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(mine))});
    // The enter event goes first, as in a real drag, where the window says there whether it takes
    // the files. Both events are sent directly, so no mouse is moved.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    kit::DrainMessages();
    ASSERT_TRUE(WaitForImport());
    EXPECT_GE(Row("Jade_2"), 0);
    EXPECT_EQ(app->Session()->Library().size(), 85u);
}

// A long import leaves the window answering, shows how far it has got, and
// its Cancel adds nothing and leaves the library and the steps as they were.
TEST_F(MainWindowTest, ALongImportShowsItsProgressAndCanBeCancelled)
{
    testing_support::TempDir files;
    const std::string slow = files.File("slow.inc");
    // The loop has no end, so the import cannot finish before Cancel is clicked, however fast the
    // machine. "First" is declared ahead of it, so there is something read that the cancelling
    // must throw away.
    ASSERT_TRUE(testing_support::WriteFile(
        slow, "#declare First = pigment { rgb 1 }\n#declare I = 0;\n"
              "#while (1) #declare P = pigment { bozo color_map { [0 rgb I] [1 rgb 1] } } #declare I = I + 1; #end\n"));
    WriteLibrary({"Gold"});
    Start();
    // UndoName() may be null when there is no step; it is turned into an empty string, since a
    // std::string cannot be made from null.
    const std::string undo = app->Session()->UndoName() ? app->Session()->UndoName() : "";

    Choose("Import...");
    ASSERT_TRUE(window->Commands().ImportPanel()->AcceptPath(slow.c_str()));
    kit::DrainMessages();
    ASSERT_NE(window->Commands().Importing(), nullptr);
    // The dialog does not have to show at once, so the test waits up to 10 seconds for it. The run
    // is fetched anew each time round, as it would be null once the import had ended.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            const ImportRun *run = window->Commands().Importing();
            return run != nullptr && run->Dialog()->isVisible();
        },
        10000));
    QProgressDialog *dialog = window->Commands().Importing()->Dialog();
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    auto *cancel = dialog->findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    // Cancel asks the reading thread to stop, and the run is over a little later. From here on
    // neither the run nor its dialog may be used.
    ASSERT_TRUE(WaitForImport());
    EXPECT_EQ(Row("First"), -1);
    EXPECT_EQ(app->Session()->Library().size(), 1u);
    EXPECT_EQ(app->Session()->UndoName() ? app->Session()->UndoName() : "", undo);
    // A report may never have been made, which is as good as a hidden one.
    EXPECT_TRUE(!window->Commands().ImportReport() || window->Commands().ImportReport()->IsHidden());
}

// A library read in the background behaves as one read whole before the
// window shows: the same rows (an unreadable file marked, never lost), and
// after an edit, a deletion, a library export and a new texture, the same
// include and the same files at quit.
TEST_F(MainWindowTest, ALibraryReadInTheBackgroundBehavesAsOneReadWhole)
{
    struct Outcome {
        std::string rows, include;
        std::map<std::string, std::string> files;
    };
    // Does the same session twice and returns what can be compared afterwards. The checks inside
    // are EXPECT ones because the ASSERT macros return without a value, which a function giving an
    // Outcome cannot do.
    auto run = [this](bool background) {
        Outcome outcome;
        testing_support::TempDir exports;
        {
            KrTexPrefs prefs;
            EXPECT_EQ(prefs.SetExportDir(exports.Path().c_str()), kit::kOk);
            EXPECT_EQ(prefs.Write(), kit::kOk);
        }
        const std::string folder = program.File("textures");
        // The second run must not meet what the first one saved, so the folder is emptied and
        // filled again with the same five files.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        for (const char *name : {"Gamma", "Alpha", "Beta", "Omega"}) {
            Texture texture(name);
            texture.finish->ambient = 0.3f;
            EXPECT_TRUE(testing_support::WriteFile(folder + "/" + name + ".kvn", texture.Flatten().Flatten()));
        }
        EXPECT_TRUE(testing_support::WriteFile(folder + "/Broken.kvn", "not a texture"));

        testing::internal::CaptureStderr();
        // Done by hand and not by Start(), because the threshold has to be set between making the
        // application and opening its window, which reads the library. With 0 the five files are
        // read in the background, with 1000 they are read at once.
        application = std::make_unique<KelvaneApp>(program.Path());
        app = application.get();
        application->Document().readInBackgroundFrom = background ? 0 : 1000;
        application->OpenMainWindow();
        window = application->mainWindow;
        // In the background the rows come with a turn of the read timer once
        // the listing is over.
        while (!window->Tree()->ShowsLibrary())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        EXPECT_EQ(app->Document().ReadsInBackground(), background);
        kit::DrainMessages();

        ClickRow(window, "Beta");
        EXPECT_NE(app->Session()->Current(), nullptr);
        // The edit goes through the session while other files may still be unread; the new value
        // must reach both the export and the saved file.
        app->Session()->Set("Ambient", &InFinish<&Finish::ambient>, 0.55f);
        ClickRow(window, "Gamma");
        answer = 1;
        Choose("Delete");
        ClickRow(window, "Broken");
        // An unreadable file has a row but no texture behind it, so selecting it leaves nothing
        // current.
        EXPECT_EQ(app->Session()->Current(), nullptr);

        Choose("Current library as text...");
        EXPECT_TRUE(window->Commands().ExportPanel()->AcceptPath("library.inc"));
        kit::DrainMessages();
        outcome.include = ReadFile(exports.File("library.inc"));
        // The export needs the textures of the whole library, so the reading must be over once it
        // is written, in the background run too.
        EXPECT_FALSE(app->Document().Reading());
        NewTexture("Delta");
        // The `true` limits the count to the rows directly below the library row, so the parts of
        // an open texture do not get into the string.
        for (int32_t i = 0; i < List()->CountItemsUnder(window->Tree()->rootItem, true); ++i) {
            auto *row = static_cast<LibraryRow *>(List()->ItemUnderAt(window->Tree()->rootItem, true, i));
            outcome.rows += std::string(row->GetName()) + (row->unreadable ? " (unreadable)" : "") + "|";
        }

        Choose("Quit");
        DrainAll();
        application.reset();
        testing::internal::GetCapturedStderr();
        // Read after the application has gone, when nothing more is written. The map sorts by
        // name, so the order in which the folder is listed does not matter.
        for (const auto &entry : std::filesystem::directory_iterator(folder))
            outcome.files[entry.path().filename().string()] = ReadFile(entry.path().string());
        return outcome;
    };
    // The plain run is checked against fixed values below and the other against it, so a failure
    // tells whether the behaviour is wrong or just differs between the two ways of reading.
    const Outcome whole = run(false);
    const Outcome background = run(true);

    EXPECT_EQ(whole.rows, "Alpha|Beta|Broken (unreadable)|Delta|Omega|");
    EXPECT_EQ(background.rows, whole.rows);
    EXPECT_NE(whole.include.find("#declare Beta ="), std::string::npos);
    EXPECT_EQ(whole.include.find("#declare Gamma ="), std::string::npos);
    EXPECT_EQ(background.include, whole.include);
    std::vector<std::string> names;
    for (const auto &file : whole.files)
        names.push_back(file.first);
    // Gamma was deleted and Delta added. The "library.inc" here is one that the program keeps in
    // the library folder; the exported one of the same name went to the export folder.
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha.kvn", "Beta.kvn", "Broken.kvn", "Delta.kvn", "Omega.kvn",
                                               "library.inc"}));
    // The file that could not be read is kept byte for byte, since saving over or removing it
    // would lose what the user had.
    EXPECT_EQ(whole.files.at("Broken.kvn"), "not a texture");
    // Compared as a bool, so a difference prints the short message and not the contents of all the
    // files.
    EXPECT_TRUE(background.files == whole.files) << "the saved files differ";
}
