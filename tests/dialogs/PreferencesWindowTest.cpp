// Edit > Preferences...: what it shows, what it refuses, and that OK reaches
// the preview, the swatches and the settings file; Escape leaves all as it
// was.

#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <string>

#include "dialogs/PreferencesWindow.h"
#include "kit/Button.h"
#include "kit/Menu.h"
#include "kit/MenuField.h"
#include "kit/MenuItem.h"
#include "kit/TextControl.h"
#include "render/PovInvoker.h"
#include "ui/LibraryTreeView.h"
#include "ui/PreviewController.h"
#include "ui/PreviewView.h"
#include "ui/TextureSwatches.h"
#include "ui/mainwindow/MainWindowFixture.h"

namespace {

using testing_support::MainWindowTest;
using testing_support::WriteFile;

// Changes settings in the preferences window and follows them from the fields to the stored
// settings, the renderers and the file read back from disk. The helpers open and activate the
// window before keys are sent, and replace a field's text by typing. Return confirms and Escape
// discards, so the same bad input gives an alert in one case and silence in the other. The
// settings file is written with a delay, so it is read once nothing is pending.
class PreferencesTest : public MainWindowTest {
protected:
    PreferencesWindow *Open()
    {
        Choose("Preferences...");
        PreferencesWindow *dialog = window->Preferences();
        // The fatal form of this check cannot be used in a function that returns a value. Callers
        // therefore assert on the result where null would crash them.
        EXPECT_NE(dialog, nullptr);
        if (dialog != nullptr) {
            EXPECT_FALSE(dialog->IsHidden());
            dialog->Activate();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        }
        return dialog;
    }

    static void Type(kit::TextControl *field, const std::string &text)
    {
        // Typing replaces selected text; without the selection it would be added to what the field
        // shows.
        field->LineEdit()->selectAll();
        QTest::keyClicks(field->LineEdit(), QString::fromStdString(text));
    }
};

TEST_F(PreferencesTest, OkStoresTheSettingsAndTheRendersTakeThem)
{
    Start();
    window->Item("Live preview")->SetMarked(false);
    NewTexture("Shown");
    PreferencesWindow *dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->libraryControl->Text(), "");
    EXPECT_STREQ(dialog->povrayControl->Text(), "");
    EXPECT_STREQ(dialog->gammaField->Menu()->FindMarked()->Label(), "1.0");

    // A POV-Ray that is not there is refused, and nothing changes.
    Type(dialog->povrayControl, program.File("no-povray"));
    QTest::keyClick(dialog->povrayControl->LineEdit(), Qt::Key_Return);
    kit::DrainMessages();
    ASSERT_EQ(alerts.size(), 1u);
    // The alert names the full path that was typed, so the expected text is built from the same
    // call.
    EXPECT_EQ(alerts[0].text, "There is no program at " + program.File("no-povray") + ".");
    EXPECT_FALSE(dialog->IsHidden());
    alerts.clear();

    // A program of its own, found on PATH or by its path, and the sRGB gamma.
    const std::string povray = program.File("my-povray");
    // The script hands its arguments on to the povray found on PATH, so the render below really
    // works while the setting differs from the default.
    ASSERT_TRUE(WriteFile(povray, "#!/bin/sh\nexec povray \"$@\"\n"));
    // The file is written as plain text; it needs permission to execute before it can count as a
    // program and be run.
    std::filesystem::permissions(povray, std::filesystem::perms::owner_all);
    Type(dialog->povrayControl, povray);
    Type(dialog->libraryControl, program.File("elsewhere"));
    dialog->gammaField->Menu()->FindItem("srgb")->Action()->trigger();
    QTest::keyClick(dialog->povrayControl->LineEdit(), Qt::Key_Return);
    kit::DrainMessages();
    EXPECT_TRUE(alerts.empty()) << alerts[0].text;
    EXPECT_TRUE(dialog->IsHidden());

    EXPECT_EQ(app->UserSettings().Get().gamma, WorkingGamma::Srgb());
    EXPECT_STREQ(app->UserSettings().Get().povrayProgram, povray.c_str());
    EXPECT_STREQ(app->UserSettings().Get().libraryDir, program.File("elsewhere").c_str());
    // The running preview takes the new program at once, without a restart.
    EXPECT_EQ(app->RenderSettings().PovRayPath(), povray);
    // The swatches have a renderer of their own, which must get the gamma separately from the
    // preview.
    EXPECT_EQ(window->Tree()->swatches->Renderer().Gamma(), WorkingGamma::Srgb());
    // Written to the settings file a moment later.
    QTRY_VERIFY_WITH_TIMEOUT(!app->SettingsPending(), 5000);
    // A separate object filled from disk, so these checks cannot pass on the values the app holds
    // in memory.
    KrTexPrefs stored;
    ASSERT_EQ(stored.Read(), kit::kOk);
    EXPECT_EQ(stored.gamma, WorkingGamma::Srgb());
    EXPECT_STREQ(stored.povrayProgram, povray.c_str());

    // The preview renders with both.
    RenderAndWait();
    // The gamma has to be in the first line of the include text, so the match is tied to position
    // 0.
    EXPECT_EQ(renderedInclude.rfind("global_settings { assumed_gamma srgb }\n", 0), 0u) << renderedInclude;
    EXPECT_NE(window->PreviewArea()->bitmap, nullptr);
    EXPECT_TRUE(alerts.empty()) << alerts[0].text;

    // Shown again, it shows them.
    dialog = Open();
    EXPECT_STREQ(dialog->povrayControl->Text(), povray.c_str());
    EXPECT_STREQ(dialog->gammaField->Menu()->FindMarked()->Label(), "srgb");
}

TEST_F(PreferencesTest, EscapeLeavesEverythingAsItWas)
{
    Start();
    PreferencesWindow *dialog = Open();
    ASSERT_NE(dialog, nullptr);
    dialog->gammaField->Menu()->FindItem("srgb")->Action()->trigger();
    // Not a whole path, so Return would refuse it; Escape must close without looking at it.
    Type(dialog->libraryControl, "relative/folder");
    QTest::keyClick(dialog->libraryControl->LineEdit(), Qt::Key_Escape);
    kit::DrainMessages();
    EXPECT_TRUE(dialog->IsHidden());
    EXPECT_TRUE(alerts.empty());
    // A default-made gamma is the setting before any change, so the "srgb" picked in the menu was
    // dropped.
    EXPECT_EQ(app->UserSettings().Get().gamma, WorkingGamma());
    EXPECT_STREQ(app->UserSettings().Get().libraryDir, "");

    // A library folder must be a whole path.
    dialog = Open();
    // The discarded text is gone from the field as well: opening fills it from the settings again.
    EXPECT_STREQ(dialog->libraryControl->Text(), "");
    Type(dialog->libraryControl, "relative/folder");
    QTest::keyClick(dialog->libraryControl->LineEdit(), Qt::Key_Return);
    kit::DrainMessages();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, "The library folder must be a whole path, from \"/\".");
    EXPECT_STREQ(app->UserSettings().Get().libraryDir, "");
}

}  // namespace
