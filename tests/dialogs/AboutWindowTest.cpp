// The About box: Enter and Escape close it, it opens nothing, and a missing
// title picture leaves a plain but working window.
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/KelvaneApp.h"
#include "settings/StoredSettings.h"
#include "kit/Button.h"
#include "kit/Colors.h"
#include "kit/Desktop.h"
#include "kit/Images.h"
#include "kit/StringView.h"
#include "support/TestPaths.h"
#include "dialogs/AboutWindow.h"

using testing_support::TempDir;

namespace {

// Gives each test an application with temporary settings and program folders, and catches the URLs
// it asks to open in `opened` instead of launching anything.
class AboutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the application is built, so that its start already sees the temporary
        // folder.
        setenv("XDG_CONFIG_HOME", settings.Path().c_str(), 1);
        application = std::make_unique<KelvaneApp>(program.Path());
        app = application.get();
        kit::SetUrlOpener([this](const char *url) {
            opened.push_back(url);
            return openerResult;
        });
    }
    // The opener captures this fixture, so it must be removed before the fixture goes away.
    void TearDown() override { kit::SetUrlOpener(nullptr); }

    // A failed assertion here leaves only this helper; the calling test goes on.
    void Open(kit::Window *window)
    {
        window->Show();
        window->Activate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // Declared before the application, so the folders are destroyed after it.
    TempDir settings;
    TempDir program;
    std::unique_ptr<KelvaneApp> application;
    // The application of this test, as the windows are handed it.
    KelvaneApp *app = nullptr;
    std::vector<std::string> opened;
    bool openerResult = true;
};

TEST_F(AboutTest, EnterAndEscapeCloseTheBoxAndOpenNothing)
{
    AboutWindow about;
    EXPECT_STREQ(about.Title(), "About...");
    // rfind with start position 0 can match only at the beginning, so this checks a prefix and
    // leaves the rest of the text free.
    EXPECT_EQ(std::string(about.aboutText->Text()).rfind("Kelvane 1.4.1", 0), 0u);
    // The same window is shown again for the second key, so closing must hide it and leave it
    // usable.
    for (Qt::Key key : {Qt::Key_Enter, Qt::Key_Escape}) {
        Open(&about);
        QTest::keyClick(&about, key);
        kit::DrainMessages();
        EXPECT_TRUE(about.IsHidden()) << key;
    }
    EXPECT_TRUE(opened.empty());
}

TEST_F(AboutTest, TheTitlePictureIsTheBackgroundAndItsAbsenceLeavesAWorkingBox)
{
    const QImage picture = kit::ResourceImage(AboutWindow::kTitlePicture);
    ASSERT_FALSE(picture.isNull());
    AboutWindow about;
    Open(&about);
    const QImage shown = about.grab().toImage();
    // Equal coordinates in window and picture mean that the picture is drawn unscaled from the top
    // left corner.
    EXPECT_EQ(shown.pixelColor(20, 20), picture.pixelColor(20, 20));
    EXPECT_EQ(shown.pixelColor(400, 30), picture.pixelColor(400, 30));

    // No picture has this name, so the point checked above must now show the plain panel colour.
    AboutWindow plain("NoSuchPicture");
    Open(&plain);
    const QImage plainShown = plain.grab().toImage();
    EXPECT_EQ(plainShown.pixelColor(20, 20), kit::ToQColor(kit::PanelBackgroundColor()));
    // Return is the main keyboard's key; the test above sends Enter, the keypad's.
    QTest::keyClick(&plain, Qt::Key_Return);
    kit::DrainMessages();
    EXPECT_TRUE(plain.IsHidden());
    // Shown once more so that the close button is tried on its own.
    Open(&plain);
    QTest::mouseClick(plain.closeButton->PushButton(), Qt::LeftButton);
    kit::DrainMessages();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(plain.IsHidden());
}

}  // namespace
