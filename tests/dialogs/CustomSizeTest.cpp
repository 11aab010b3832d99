// "Custom..." in the Size submenu: the custom size dialog and the preview
// size it sets, rendered for real.

#include <QPushButton>
#include <QTest>
#include <string>

#include "kit/Button.h"
#include "kit/Menu.h"
#include "kit/MenuItem.h"
#include "kit/TextControl.h"
#include "ui/mainwindow/MainWindowFixture.h"
#include "dialogs/CustomSizeDialog.h"
#include "ui/PreviewView.h"
#include "render/PovInvoker.h"
#include "render/Preview.h"

using testing_support::MainWindowTest;

namespace {

// Opens the custom size dialog from the menu, types sizes into it and follows them into the render
// settings, the scene's include text and the finished bitmap. The helpers fetch the dialog from
// the window's preview controller, so it has to be opened once before a size can be typed.
// Rejected sizes are checked from the other side: the dialog stays up and the settings keep their
// old values.
class CustomSizeTest : public MainWindowTest {
protected:
    CustomSizeDialog *OpenDialog()
    {
        Choose("Custom...");
        return window->Previewing().SizeDialog();
    }

    void Set(const char *width, const char *height)
    {
        CustomSizeDialog *dialog = window->Previewing().SizeDialog();
        dialog->widthControl->SetText(width);
        dialog->heightControl->SetText(height);
        QTest::mouseClick(dialog->okButton->PushButton(), Qt::LeftButton);
        kit::DrainMessages();
    }

    const char *MarkedSize() const
    {
        // The 96x96 item is just a way to reach the menu that holds the sizes; the mark found
        // there may be on another item.
        const kit::MenuItem *marked = window->Menus()->FindItem("96x96")->Supermenu()->FindMarked();
        return marked ? marked->Label() : "(none)";
    }
};

}  // namespace

TEST_F(CustomSizeTest, SetMakesTheNextPreviewThatSizeAndTheSizeMarkStays)
{
    Start();
    // With live preview off, the render checked below is the one that ChooseRender starts.
    window->Item("Live preview")->SetMarked(false);
    NewTexture("Wide");

    CustomSizeDialog *dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsHidden());
    EXPECT_STREQ(dialog->Title(), "Custom size");
    EXPECT_EQ(dialog->Frame().left, window->Frame().left + 40);
    EXPECT_EQ(dialog->Frame().top, window->Frame().top + 40);
    EXPECT_STREQ(MarkedSize(), "96x96");

    Set("300", "200");
    EXPECT_TRUE(dialog->IsHidden());
    EXPECT_EQ(app->RenderSettings().Width(), 300);
    EXPECT_EQ(app->RenderSettings().Height(), 200);
    EXPECT_STREQ(MarkedSize(), "96x96");

    ChooseRender();
    // The request is read before the wait, while the job that was just started is still there to
    // ask.
    const std::string include = window->Previewing().Renderer().Job()->Request().inputs.at(0).second;
    EXPECT_NE(include.find("#declare IMG_WIDTH  = 300;\n#declare IMG_HEIGHT = 200;\n"), std::string::npos);
    QTRY_VERIFY_WITH_TIMEOUT(!window->PreviewArea()->rendering && !window->Previewing().Renderer().IsBusy(), 60000);
    EXPECT_TRUE(alerts.empty()) << alerts[0].text;
    ASSERT_NE(window->PreviewArea()->bitmap, nullptr);
    EXPECT_EQ(window->PreviewArea()->bitmap->size(), QSize(300, 200));

    // Shown again with what was typed; a size chosen from the menu still
    // moves the mark.
    EXPECT_EQ(OpenDialog(), dialog);
    EXPECT_STREQ(dialog->widthControl->Text(), "300");
    EXPECT_STREQ(MarkedSize(), "96x96");
    QTest::mouseClick(dialog->cancelButton->PushButton(), Qt::LeftButton);
    kit::DrainMessages();
    EXPECT_TRUE(dialog->IsHidden());
    Choose("128x128");
    OpenDialog();
    EXPECT_STREQ(MarkedSize(), "128x128");
}

TEST_F(CustomSizeTest, ZeroNegativeOrLettersKeepTheDialogOpen)
{
    Start();
    CustomSizeDialog *dialog = OpenDialog();
    // "300x" shows that a leading number is not enough, and the pairs with one good half show that
    // a single bad field refuses both.
    for (auto [width, height] : {std::pair{"0", "200"}, std::pair{"300", "abc"}, std::pair{"", ""},
                                 std::pair{"-300", "200"}, std::pair{"300x", "200"}}) {
        SCOPED_TRACE(std::string(width) + " x " + height);
        Set(width, height);
        EXPECT_FALSE(dialog->IsHidden());
        // Still the starting 96x96: a valid 300 or 200 beside a bad field must not be stored
        // alone.
        EXPECT_EQ(app->RenderSettings().Width(), 96);
        EXPECT_EQ(app->RenderSettings().Height(), 96);
    }
}
