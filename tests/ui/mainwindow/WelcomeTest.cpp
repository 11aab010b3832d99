// The first start: the window takes most of the screen, and an empty library
// shows the welcome panel, whose "Add POV-Ray's standard textures" adds them
// as one step, one group per file.

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "kit/Button.h"
#include "ui/WelcomePanel.h"
#include "ui/mainwindow/MainWindowFixture.h"

using testing_support::MainWindowTest;
using testing_support::TempDir;
using testing_support::WriteFile;

// Folders without the files add nothing to the result. The expected list is compared in order,
// colors.inc first, and shapes.inc is left out although it lies in the same folder.
TEST(WelcomePanel, TheStandardFilesAreColorsIncAndTheTextureFilesBesideIt)
{
    TempDir none, some;
    for (const char *name : {"colors.inc", "woods.inc", "skies.inc", "shapes.inc"})
        ASSERT_TRUE(WriteFile(some.File(name), "\n"));
    EXPECT_TRUE(WelcomePanel::StandardFiles({none.Path()}).empty());
    EXPECT_EQ(WelcomePanel::StandardFiles({none.Path(), some.Path()}),
              (std::vector<std::string>{some.File("colors.inc"), some.File("woods.inc"), some.File("skies.inc")}));

    // Without them the panel says how to get them, and offers no import.
    WelcomePanel panel(kit::Rect(0, 0, 400, 400), {}, nullptr, nullptr);
    EXPECT_NE(panel.text->text().indexOf("apt install povray-includes"), -1);
    EXPECT_FALSE(panel.addStandard->IsEnabled());
}

TEST_F(MainWindowTest, AFirstStartFillsMostOfTheScreenAndWelcomesToAnEmptyLibrary)
{
    Start();
    const kit::Rect area = kit::Window::ScreenArea();
    EXPECT_EQ(window->Frame(), MainWindow::FirstFrame());
    // The smaller bound counts: on a screen 1280 wide the window must be at least 1088 wide, on
    // one 1920 wide 1600, since 85% would be 1632.
    EXPECT_GE(window->Frame().Width(), std::min(area.Width() * 0.85f, 1600.0f));
    const kit::Rect frame = window->Frame();
    // Two opposite corners are enough, as both rectangles are upright.
    EXPECT_TRUE(area.Contains(kit::Point{frame.left, frame.top}) && area.Contains(kit::Point{frame.right, frame.bottom}));

    WelcomePanel *welcome = window->Welcome();
    ASSERT_NE(welcome, nullptr);
    EXPECT_FALSE(welcome->IsHidden());
    // Its buttons lie inside it, one under the other.
    EXPECT_LE(welcome->newTexture->Frame().bottom, welcome->Bounds().bottom);
    EXPECT_GT(welcome->newTexture->Frame().top, welcome->addStandard->Frame().bottom);
    // The panel follows the library: one texture hides it, and undoing that texture brings it back
    // once the pending messages are handled.
    NewTexture("Mine");
    EXPECT_TRUE(welcome->IsHidden());
    ASSERT_TRUE(app->Session()->Undo());
    kit::DrainMessages();
    EXPECT_FALSE(welcome->IsHidden());

    // The rest needs an installed POV-Ray. The skip leaves the test here, so the checks above
    // still count on a machine without it.
    const std::vector<std::string> files = WelcomePanel::StandardFiles({"/usr/share/povray-3.7/include"});
    if (files.empty())
        GTEST_SKIP() << "POV-Ray's standard include files are not installed";
    QTest::mouseClick(welcome->addStandard->PushButton(), Qt::LeftButton);
    kit::DrainMessages();
    // The click only starts the import; the library is complete after this wait.
    ASSERT_TRUE(WaitForImport());
    EXPECT_TRUE(welcome->IsHidden());
    std::map<std::string, int> perGroup;
    for (const Texture *texture : app->Session()->Library())
        ++perGroup[texture->group];
    EXPECT_EQ(perGroup.count(""), 0u);
    // A group that is missing reads as 0 here, so it fails by name.
    for (const char *group : {"woods", "stones1", "metals", "skies", "textures"})
        EXPECT_GT(perGroup[group], 0) << group;
    ASSERT_NE(app->Session()->UndoName(), nullptr);
    EXPECT_STREQ(app->Session()->UndoName(), "Add standard textures");
    // A single undo has to empty both the textures and their groups, which shows that the import
    // of several files was one step.
    ASSERT_TRUE(app->Session()->Undo());
    kit::DrainMessages();
    EXPECT_TRUE(app->Session()->Library().empty());
    EXPECT_TRUE(app->Document().Groups().empty());
    EXPECT_FALSE(welcome->IsHidden());
}
