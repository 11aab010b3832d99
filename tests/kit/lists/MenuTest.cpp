// Menus: radio marking, labels that follow the mark, where chosen items post,
// Ctrl shortcuts of the menu bar, and pop-ups run by their caller.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "ListsTestSupport.h"
#include "kit/Menu.h"
#include "kit/MenuBar.h"
#include "kit/MenuField.h"
#include "kit/MenuItem.h"
#include "kit/PopUpMenu.h"

using kit::Menu;
using kit::MenuItem;
using kit::Message;
using kit::PopUpMenu;
using kit::Rect;
using lists_test::Recorder;
using lists_test::RecordingWindow;

namespace {

// Builds menus, menu fields, a menu bar and pop-ups, chooses items as a user would and checks
// marks, labels and deliveries. Choices are made by triggering an item's Qt action, by key
// presses, or by a chooser function that takes the place of the pop-up's own loop. The mark and
// the button's label change at once, while messages and calls are looked at after draining the
// queue. Messages go to a target set for the item, or else to the window holding the menu, and
// these codes tell them apart there.
constexpr uint32_t kTypeSelected = 0x1929;
constexpr uint32_t kRender = 0x8009;
constexpr uint32_t kToggleWalls = 0x8016;

// Makes a new message at each call, so that no two items share one.
Message *TypeMessage(int32_t type)
{
    auto *message = new Message(kTypeSelected);
    message->AddInt32("type", type);
    return message;
}

// The values differ from the rows on purpose: the separator takes row 2, so "Checker" sits in row
// 3 but carries 4, and a mix-up of index and value would show.
PopUpMenu *KindMenu()
{
    auto *menu = new PopUpMenu("Color");
    menu->AddItem(new MenuItem("Color", TypeMessage(0)));
    menu->AddItem(new MenuItem("Image map", TypeMessage(1)));
    menu->AddSeparatorItem();
    menu->AddItem(new MenuItem("Checker", TypeMessage(4)));
    return menu;
}

// Lists the marked items in menu order, separators passed over as unmarked and submenus not
// entered. Returning all of them lets a test see when radio marking leaves two.
std::vector<std::string> MarkedLabels(const Menu &menu)
{
    std::vector<std::string> marked;
    for (int32_t i = 0; i < menu.CountItems(); ++i) {
        if (menu.ItemAt(i)->IsMarked())
            marked.push_back(menu.ItemAt(i)->Label());
    }
    return marked;
}

// Key presses and shortcuts need an active window. A failed ASSERT here leaves only this helper;
// the calling test is marked as failed but runs on.
void ShowActive(kit::Window &window)
{
    window.Show();
    window.Activate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

TEST(MenuField, RadioChoiceMarksOneItemAndTheButtonShowsIt)
{
    RecordingWindow window;
    auto *field = new kit::MenuField(Rect(0, 0, 150, 20), "kind", "", KindMenu());
    window.AddChild(field);
    Menu *menu = field->Menu();
    EXPECT_EQ(field->Button()->text(), "Color") << "nothing marked: the menu's name";

    // The second mark must take away the first, as a pop-up menu keeps at most one item marked.
    menu->FindItem("Image map")->SetMarked(true);
    menu->FindItem("Checker")->SetMarked(true);
    EXPECT_EQ(MarkedLabels(*menu), std::vector<std::string>{"Checker"});
    EXPECT_STREQ(field->MenuItem()->Label(), "Checker");
    EXPECT_EQ(field->Button()->text(), "Checker");

    // Chosen as the user does: marks it, relabels, posts to the field's window.
    menu->FindItem("Image map")->Action()->trigger();
    EXPECT_EQ(MarkedLabels(*menu), std::vector<std::string>{"Image map"});
    EXPECT_EQ(field->Button()->text(), "Image map");
    kit::DrainMessages();
    // Exactly one message: the two SetMarked() calls above posted nothing, only the triggered
    // action did.
    ASSERT_EQ(window.Count(kTypeSelected), 1);
    int32_t type = -1;
    EXPECT_EQ(window.received[0].FindInt32("type", &type), kit::kOk);
    EXPECT_EQ(type, 1);

    // Choosing the marked item again keeps it marked (Qt alone would toggle it).
    menu->FindItem("Image map")->Action()->trigger();
    EXPECT_TRUE(menu->FindItem("Image map")->IsMarked());

    // The label returns to the menu's name, "Color", although "Image map" is still the marked
    // item.
    menu->SetLabelFromMarked(false);
    EXPECT_EQ(field->Button()->text(), "Color");
}

// Items standing for a value call with it once the menu has closed (the
// next turn of the event loop), and the stored value marks its item: a
// value no item has marks none.
TEST(MenuField, ChoicesCallWithTheirValueAndAreMarkedByIt)
{
    RecordingWindow window;
    std::vector<int32_t> chosen;
    auto *menu = new PopUpMenu("Color");
    auto choose = [&chosen](int32_t value) { chosen.push_back(value); };
    menu->AddChoice("Color", 0, choose);
    menu->AddChoice("Image map", 1, choose);
    menu->AddSeparatorItem();
    menu->AddChoice("Checker", 4, choose);
    // This item's message carries 4, the same number as the choice "Checker", so marking by value
    // has to tell a choice from a message's field.
    menu->AddItem(new MenuItem("Other", TypeMessage(4)));
    auto *field = new kit::MenuField(Rect(0, 0, 150, 20), "kind", "", menu);
    window.AddChild(field);

    menu->FindItem("Checker")->Action()->trigger();
    EXPECT_TRUE(chosen.empty()) << "called while the menu is still open";
    EXPECT_EQ(MarkedLabels(*menu), std::vector<std::string>{"Checker"});
    kit::DrainMessages();
    EXPECT_EQ(chosen, std::vector<int32_t>{4});
    EXPECT_EQ(window.Count(kTypeSelected), 0) << "a choice posts no message";

    menu->MarkChoice(1);
    EXPECT_EQ(MarkedLabels(*menu), std::vector<std::string>{"Image map"});
    EXPECT_EQ(field->Button()->text(), "Image map");
    menu->MarkChoice(4);
    EXPECT_EQ(MarkedLabels(*menu), std::vector<std::string>{"Checker"}) << "not the item of a message";
    menu->MarkChoice(7);
    // No item has the value 7, and the mark set just before is taken away rather than left on
    // "Checker".
    EXPECT_TRUE(MarkedLabels(*menu).empty());
    EXPECT_EQ(chosen, std::vector<int32_t>{4}) << "marking calls nothing";
}

TEST(MenuField, TheButtonOpensTheMenuAndTheChoiceReachesTheTarget)
{
    RecordingWindow window;
    Recorder view;
    auto *field = new kit::MenuField(Rect(10, 10, 200, 30), "mode menu", "Mode", KindMenu());
    field->SetDivider(65);
    // An explicit target takes the place of the window, which must receive nothing in the end.
    field->Menu()->SetTargetForItems(&view);
    field->Menu()->ItemAt(0)->SetMarked(true);
    window.AddChild(field);
    ShowActive(window);

    // The pop-up runs its own loop: pick the second entry from inside it.
    bool sawPopup = false;
    // Set up before the click, because the click does not return until the menu has closed; the
    // timer fires inside the menu's loop.
    QTimer::singleShot(50, [&] {
        auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        sawPopup = popup == field->Menu()->QtMenu();
        if (popup) {
            // Making the entry active first means Return picks it without any arrow keys,
            // whichever entry was current when the menu opened.
            popup->setActiveAction(field->Menu()->FindItem("Image map")->Action());
            QTest::keyClick(popup, Qt::Key_Return);
        }
    });
    QTest::mouseClick(field->Button(), Qt::LeftButton);
    EXPECT_TRUE(sawPopup);
    kit::DrainMessages();
    EXPECT_EQ(view.Count(kTypeSelected), 1);
    EXPECT_EQ(window.Count(kTypeSelected), 0);
    EXPECT_EQ(field->Button()->text(), "Image map");
    // The divider reserves 65 px for the label "Mode", and the button starts at or after it.
    EXPECT_GE(field->Button()->x(), 65);
}

TEST(MenuField, PreferredWidthFitsTheLongestLabel)
{
    kit::MenuField field(Rect(0, 0, 20, 20), "kind", "", KindMenu());
    float width = 0, height = 0;
    field.GetPreferredSize(&width, &height);
    field.ResizeToPreferred();
    // The longest label is marked only after the field was resized, so the width must have been
    // reckoned from all the items and not just from the text shown.
    field.Menu()->FindItem("Image map")->SetMarked(true);
    // Kit widths are right minus left, one less than the number of pixels covered, so 1 is added
    // before comparing with Qt's pixel width.
    EXPECT_GE(width + 1, field.Button()->sizeHint().width());
    EXPECT_GE(field.Button()->width(), field.Button()->sizeHint().width());
    EXPECT_GT(height, 10);
}

TEST(MenuBar, ItemsPostToTheWindowAndShortcutsUseCtrl)
{
    RecordingWindow window;
    Recorder app;
    // Made as large as the whole window at first; the checks below expect only the height to
    // shrink.
    auto *bar = new kit::MenuBar(window.Bounds(), "menu bar");
    auto *file = new Menu("File");
    auto *help = new MenuItem("Show help...", new Message(0x8010));
    help->SetTarget(&app);
    file->AddItem(help);
    auto *render = new Menu("Render");
    render->AddItem(new MenuItem("Render", new Message(kRender), 'R'));
    render->AddSeparatorItem();
    auto *walls = new MenuItem("Walls", new Message(kToggleWalls));
    render->AddItem(walls);
    auto *size = new Menu("Size");
    size->SetRadioMode(true);
    size->AddItem(new MenuItem("32x32", nullptr));
    size->AddItem(new MenuItem("64x64", nullptr));
    render->AddItem(size);
    bar->AddItem(file);
    bar->AddItem(render);
    window.AddChild(bar);

    EXPECT_LT(bar->Bounds().Height(), 40) << "the bar shrinks to one row";
    EXPECT_EQ(bar->Bounds().Width(), window.Bounds().Width());
    // "Render" is both a title of the bar and an item inside that menu; the title wins, though
    // searching the menu itself finds the item.
    EXPECT_EQ(bar->FindItem("Render"), bar->ItemAt(1)) << "titles come first";
    EXPECT_EQ(render->FindItem("64x64"), size->ItemAt(1)) << "found in submenus";
    EXPECT_EQ(render->FindItem("Render")->Action()->shortcut().toString(), "Ctrl+R");

    ShowActive(window);
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_R);
    kit::DrainMessages();
    EXPECT_EQ(window.Count(kRender), 1) << "Ctrl+R once; a bare R is no shortcut";

    // A toggle item is left to its handler: choosing does not mark it.
    walls->Action()->trigger();
    EXPECT_FALSE(walls->IsMarked());
    walls->SetMarked(true);
    walls->Action()->trigger();
    EXPECT_TRUE(walls->IsMarked());
    help->Action()->trigger();
    size->ItemAt(1)->Action()->trigger();
    kit::DrainMessages();
    // Both triggers of "Walls" were posted, whether the item was marked or not.
    EXPECT_EQ(window.Count(kToggleWalls), 2);
    EXPECT_EQ(app.Count(0x8010), 1);
    EXPECT_EQ(window.Count(0x8010), 0);
    EXPECT_TRUE(size->ItemAt(1)->IsMarked()) << "an item without a message is still chosen";
}

TEST(PopUpMenu, GoReturnsTheChoiceWithoutPostingIt)
{
    RecordingWindow window;
    auto *field = new kit::MenuField(Rect(0, 0, 150, 20), "kind", "", KindMenu());
    window.AddChild(field);
    auto *menu = static_cast<PopUpMenu *>(field->Menu());

    std::string offered;
    // The chooser is static and holds references to this test's locals, so it has to be taken away
    // again before the test ends.
    PopUpMenu::SetTestChooser([&](PopUpMenu *shown) {
        offered = shown->Name();
        return shown->FindItem("Checker");
    });
    MenuItem *chosen = menu->Go(kit::Point{10, 10});
    // Returning null plays a user who closes the menu without choosing; Go() then returns null as
    // well, and the mark from the first call stays.
    PopUpMenu::SetTestChooser([](PopUpMenu *) { return nullptr; });
    MenuItem *none = menu->Go(kit::Point{10, 10});
    PopUpMenu::SetTestChooser(nullptr);

    EXPECT_EQ(offered, "Color");
    ASSERT_NE(chosen, nullptr);
    EXPECT_STREQ(chosen->Label(), "Checker");
    EXPECT_TRUE(chosen->IsMarked());
    EXPECT_EQ(none, nullptr);
    kit::DrainMessages();
    EXPECT_TRUE(window.received.empty());

    // Afterwards the same menu delivers again when used from its field.
    menu->FindItem("Color")->Action()->trigger();
    kit::DrainMessages();
    EXPECT_EQ(window.Count(kTypeSelected), 1);
}

}  // namespace
