// "Current texture as image..." end to end with the real POV-Ray: the export
// window, its renderer, the files it writes, its beeps and alert, and how an
// export and a preview wait for each other.

#include <QImage>
#include <QPushButton>
#include <QTest>
#include <cstdint>
#include <filesystem>
#include <string>

#include "kit/Button.h"
#include "kit/Desktop.h"
#include "kit/FilePanel.h"
#include "kit/Menu.h"
#include "kit/MenuField.h"
#include "kit/MenuItem.h"
#include "kit/TextControl.h"
#include "mainwindow/MainWindowFixture.h"
#include "ui/KrTexExportWin.h"
#include "povray/KrTexIncludeFile.h"
#include "ui/KrTexRenderView.h"
#include "render/PovInvoker.h"

using testing_support::MainWindowTest;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// In milliseconds, so one minute. The waits end as soon as their condition holds, and the full
// time passes just when a render hangs.
constexpr int kRenderTimeout = 60000;

// The text expected at the start of the include file. Wall, floor and sky are off and the size is
// the export's, so Header(640, 480) declares IMG_WIDTH as 640. It ends in an open declaration,
// which the texture's own text completes.
std::string Header(long width, long height)
{
    return "#declare WALL   = 0;\n#declare FLOOR  = 0;\n#declare SKY    = 0;\n#declare IMG_WIDTH  = " +
           std::to_string(width) + ";\n#declare IMG_HEIGHT = " + std::to_string(height) +
           ";\nbackground { color rgb <1,1,1> }\n\n#declare KVN_TEXTURE = \n";
}

// Adds the export steps to the main window fixture. A test calls Start and OpenExport before
// Export, because Export uses the window that OpenExport made.
class ExportTest : public MainWindowTest {
protected:
    KrTexExportWin *OpenExport()
    {
        Choose("Current texture as image...");
        return window->exportWin.data();
    }

    // Fills the window as the user would and clicks "Export".
    void Export(const std::string &path, const char *width, const char *height, const char *format = ".PNG")
    {
        KrTexExportWin *exporter = window->exportWin.data();
        exporter->pathControl->SetText(path.c_str());
        exporter->widthControl->SetText(width);
        exporter->heightControl->SetText(height);
        kit::MenuItem *item = exporter->typeField->Menu()->FindItem(format);
        // A failed assertion leaves just this helper; the calling test runs on without the click.
        ASSERT_NE(item, nullptr) << format;
        // Triggers the item's action directly, which picks the format without opening the popup
        // menu.
        item->Action()->trigger();
        QTest::mouseClick(exporter->okButton->PushButton(), Qt::LeftButton);
        kit::DrainMessages();
    }

    // Until the completion beeps have come (one, or two after a failure).
    void WaitForBeeps(int count)
    {
        // Waits for at least the count, so that a surplus beep ends the wait too. Tests that care
        // about the exact number compare it afterwards.
        QTRY_VERIFY_WITH_TIMEOUT(kit::BeepCount() >= count, kRenderTimeout);
        kit::DrainMessages();
    }

    // The preview and the export both write this one file, which is why their runs have to wait
    // for each other.
    std::string Include() const { return ReadFile(program.File("preview-scenes/krtex.inc")); }

    TempDir out;
};

uint16_t LittleEndian16(const std::string &bytes, size_t at)
{
    // The low byte comes first: 0x80 0x02 gives 0x80 | 0x02 << 8 = 0x0280 = 640. Without the
    // uint8_t casts a byte of 0x80 or more could turn negative and spoil the upper bits.
    return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}

// The "width height" line of a PPM header, past its comments.
std::string PpmSize(const std::string &bytes)
{
    // For "P6\n# made\n640 480\n255\n" the search starts at 3, finds a comment there, moves on to
    // 10 and returns "640 480".
    size_t line = bytes.find('\n') + 1;
    while (line < bytes.size() && bytes[line] == '#')
        line = bytes.find('\n', line) + 1;
    return bytes.substr(line, bytes.find('\n', line) - line);
}

}  // namespace

TEST_F(ExportTest, EachFormatIsWrittenAtTheTypedPathAndSize)
{
    Start();
    Texture *texture = NewTexture("Exported");
    // Gives the texture a value of its own, so that the include file is compared with more than
    // default text.
    texture->finish->phong = 0.5f;
    // Stage marks and the preview size have no say in an export.
    Choose("Sky");
    Choose("64x64");
    KrTexExportWin *exporter = OpenExport();
    ASSERT_NE(exporter, nullptr);

    struct Case {
        const char *format;
        const char *name;  // taken as typed: no extension is added
        long outputFormat;
        const char *option;
    };
    for (const Case &c : {Case{".TGA", "image.tga", 1, "+FC"}, Case{".PPM", "image-without-extension", 3, "+FP"},
                          Case{".PNG", "image.png", 0, "+FN"}}) {
        SCOPED_TRACE(c.format);
        const std::string path = out.File(c.name);
        const int beeps = kit::BeepCount();
        // A successful click on "Export" hides the window, so every pass opens it again. The
        // pointer stays good because the same window is reused.
        Choose("Current texture as image...");
        ASSERT_FALSE(exporter->IsHidden());
        Export(path, "640", "480", c.format);
        EXPECT_TRUE(exporter->IsHidden());

        // These settings are read while the render is still running, right after the click and
        // before any waiting.
        PovInvoker *renderer = exporter->invoker.get();
        EXPECT_TRUE(renderer->IsRunning());
        EXPECT_EQ(renderer->OutputFormat(), c.outputFormat);
        EXPECT_STREQ(renderer->Argument(PovInvoker::SLOT_FORMAT), c.option);
        EXPECT_EQ(renderer->Width(), 640);
        EXPECT_EQ(renderer->Height(), 480);
        EXPECT_EQ(renderer->OutputFilename(), path);
        EXPECT_TRUE(renderer->Display());
        EXPECT_STREQ(renderer->Filename(), program.File("preview-scenes/Orthographic.pov").c_str());
        EXPECT_FLOAT_EQ(renderer->AntiAlias(), 0.3f);
        EXPECT_EQ(renderer->Quality(), 9);
        // SKY is 0 in the expected header although "Sky" is switched on, and the size is 640 by
        // 480 although the preview is set to 64x64.
        EXPECT_EQ(Include(), Header(640, 480) + texture->Text(0));

        WaitForBeeps(beeps + 1);
        // Success gives exactly one beep, while a failed render gives two.
        EXPECT_EQ(kit::BeepCount(), beeps + 1);
        EXPECT_TRUE(alerts.empty()) << alerts[0].text;
        ASSERT_TRUE(std::filesystem::exists(path));
        // The name must reach the disk as typed, without an extension added after the existing
        // one.
        EXPECT_FALSE(std::filesystem::exists(path + ".png"));
        const std::string bytes = ReadFile(path);
        if (c.outputFormat == 1) {
            // A TGA header is 18 bytes long, so this also keeps the reads at 2, 12 and 14 inside
            // the string.
            ASSERT_GE(bytes.size(), 18u);
            EXPECT_EQ(int(bytes[2]), 10);  // run-length encoded true colour
            EXPECT_EQ(LittleEndian16(bytes, 12), 640);
            EXPECT_EQ(LittleEndian16(bytes, 14), 480);
        } else if (c.outputFormat == 3) {
            // POV-Ray 3.7 puts comment lines between the magic and the size.
            EXPECT_EQ(bytes.rfind("P6\n", 0), 0u) << bytes.substr(0, 16);
            EXPECT_EQ(PpmSize(bytes), "640 480");
        } else {
            EXPECT_EQ(bytes.rfind("\x89PNG", 0), 0u);
            // Loading the picture proves more than the signature does: a null image would have an
            // empty size.
            EXPECT_EQ(QImage(QString::fromStdString(path)).size(), QSize(640, 480));
        }
    }
    // The preview keeps its own size and marks.
    EXPECT_EQ(app->povInvoker->Width(), 64);
    // The export switched the sky off in its own include file, which must not clear the mark in
    // the main window's menu.
    EXPECT_TRUE(window->skyItem->IsMarked());
}

TEST_F(ExportTest, WindowIsMadeOncePlacedBesideTheMainWindowAndKeepsItsValues)
{
    Start();
    KrTexExportWin *exporter = OpenExport();
    ASSERT_NE(exporter, nullptr);
    EXPECT_FALSE(exporter->IsHidden());
    EXPECT_STREQ(exporter->Title(), "Export...");
    const kit::Rect main = window->Frame();
    EXPECT_EQ(exporter->Frame().left, main.left + 40);
    EXPECT_EQ(exporter->Frame().top, main.top + 40);
    EXPECT_STREQ(exporter->typeField->Menu()->FindMarked()->Label(), ".PNG");

    exporter->pathControl->SetText("kept.ppm");
    exporter->typeField->Menu()->FindItem(".PPM")->Action()->trigger();
    QTest::mouseClick(exporter->cancelButton->PushButton(), Qt::LeftButton);
    kit::DrainMessages();
    EXPECT_TRUE(exporter->IsHidden());

    // The close box only hides it too: a running export must go on.
    exporter->Show();
    // Checked after draining, so that a deletion put off to the event loop would have happened and
    // emptied the pointer.
    exporter->close();
    DrainAll();
    ASSERT_EQ(window->exportWin.data(), exporter);
    EXPECT_TRUE(exporter->IsHidden());

    window->MoveTo(main.left + 100, main.top + 50);
    EXPECT_EQ(OpenExport(), exporter);
    // The main window has moved by (100, 50), yet the export window stays 40 from the old corner:
    // it is placed when it is made, not on each opening.
    EXPECT_EQ(exporter->Frame().left, main.left + 40);
    EXPECT_STREQ(exporter->pathControl->Text(), "kept.ppm");
    EXPECT_STREQ(exporter->typeField->Menu()->FindMarked()->Label(), ".PPM");
}

TEST_F(ExportTest, SizeThatIsNoNumberOrAnEmptyPathDoesNothing)
{
    Start();
    NewTexture("Idle");
    KrTexExportWin *exporter = OpenExport();
    const std::string path = out.File("never.png");
    struct Case {
        const char *width, *height, *path;
    };
    // Zero and negative sizes are turned down like text that is no number. The last row has a
    // valid size, so the empty path alone must stop it.
    for (const Case &c : {Case{"abc", "480", path.c_str()}, Case{"640", "0", path.c_str()},
                          Case{"", "480", path.c_str()}, Case{"-640", "480", path.c_str()},
                          Case{"640", "480", ""}}) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height + " at '" + c.path + "'");
        Export(c.path, c.width, c.height);
        // The window stays open, so the user can correct the entry.
        EXPECT_FALSE(exporter->IsHidden());
        EXPECT_FALSE(exporter->invoker->IsRunning());
        // 16 is the width the renderer has before any export, so the 640 of a half valid pair was
        // not passed on.
        EXPECT_EQ(exporter->invoker->Width(), 16);
    }
    // No render has started in this test, so the include file must not exist at all.
    EXPECT_FALSE(std::filesystem::exists(program.File("preview-scenes/krtex.inc")));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ExportTest, WithoutACurrentTextureTheWindowHidesAndNothingRenders)
{
    Start();
    KrTexExportWin *exporter = OpenExport();
    const int beeps = kit::BeepCount();
    Export(out.File("none.png"), "64", "48");
    EXPECT_TRUE(exporter->IsHidden());
    EXPECT_FALSE(exporter->invoker->IsRunning());
    // The request is dropped, not kept until a texture is selected, and no beep announces it.
    EXPECT_FALSE(exporter->ExportPending());
    EXPECT_FALSE(std::filesystem::exists(program.File("preview-scenes/krtex.inc")));
    EXPECT_EQ(kit::BeepCount(), beeps);
}

TEST_F(ExportTest, FailedRenderLeavesTheFileAtThePathAndShowsPovRaysMessage)
{
    Start();
    Texture *texture = NewTexture("Broken");
    // An image map whose file does not exist makes POV-Ray itself fail, after the export has
    // started normally. SetImagePath accepts the path without the file being there.
    texture->pigment->type = PIGMENT_IMAGE_MAP;
    ASSERT_TRUE(texture->pigment->SetImagePath(out.File("missing.png").c_str()));
    const std::string path = out.File("existing.png");
    // The user's earlier picture must survive a failed render at the same path, byte for byte.
    ASSERT_TRUE(WriteFile(path, "an older picture"));

    KrTexExportWin *exporter = OpenExport();
    const int beeps = kit::BeepCount();
    Export(path, "64", "48");
    WaitForBeeps(beeps + 2);
    EXPECT_EQ(kit::BeepCount(), beeps + 2);
    EXPECT_EQ(exporter->invoker->exitStatus, 1);
    EXPECT_EQ(ReadFile(path), "an older picture");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "");
    EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"Ok"});
    const std::string lead = "POV-Ray returned an error with the following message :\n\n";
    ASSERT_EQ(alerts[0].text.rfind(lead, 0), 0u) << alerts[0].text;
    // The rest of the alert must be the renderer's last error message unchanged, and it has to
    // name the missing file so that the user knows what to look for.
    EXPECT_EQ(alerts[0].text.substr(lead.size()), exporter->invoker->GetLastErrorMsg());
    EXPECT_NE(alerts[0].text.find("missing.png"), std::string::npos) << alerts[0].text;
}

TEST_F(ExportTest, ExportAndPreviewWaitForEachOthersRun)
{
    Start();
    Texture *texture = NewTexture("Shared");
    ChooseRender();
    // Needed for the rest of the test: without a running preview the export would start at once
    // and not wait.
    ASSERT_TRUE(app->povInvoker->IsRunning());
    const std::string preview = Include();

    // An export asked for during the preview waits for it.
    KrTexExportWin *exporter = OpenExport();
    const std::string path = out.File("after-preview.png");
    Export(path, "80", "40");
    EXPECT_TRUE(exporter->IsHidden());
    EXPECT_TRUE(exporter->ExportPending());
    EXPECT_FALSE(exporter->invoker->IsRunning());
    // Writing the export's include file now would change the scene under the running preview.
    EXPECT_EQ(Include(), preview);

    // Nothing is clicked again here: the end of the preview has to start the waiting export by
    // itself.
    QTRY_VERIFY_WITH_TIMEOUT(exporter->invoker->IsRunning(), kRenderTimeout);
    EXPECT_FALSE(exporter->ExportPending());
    ASSERT_NE(window->renderView->bitmap, nullptr);
    EXPECT_EQ(Include(), Header(80, 40) + texture->Text(0));

    // A preview asked for during the export waits likewise.
    ChooseRender();
    // The same rule the other way round: the include file keeps the export's 80 by 40 header until
    // that render is done.
    EXPECT_TRUE(window->RenderPending());
    EXPECT_FALSE(app->povInvoker->IsRunning());
    EXPECT_EQ(Include(), Header(80, 40) + texture->Text(0));

    QTRY_VERIFY_WITH_TIMEOUT(app->povInvoker->IsRunning(), kRenderTimeout);
    EXPECT_FALSE(window->RenderPending());
    // The preview starts after the export has ended, so the exported picture must be complete by
    // now.
    EXPECT_EQ(QImage(QString::fromStdString(path)).size(), QSize(80, 40));
    // Lets the preview finish, so that an alert from it would be seen by the last check.
    QTRY_VERIFY_WITH_TIMEOUT(!window->renderView->rendering, kRenderTimeout);
    EXPECT_TRUE(alerts.empty()) << alerts[0].text;
}

TEST_F(ExportTest, SavePanelFillsThePathAndBecomesTheExportDirectory)
{
    Start();
    std::filesystem::create_directory(out.File("real"));
    std::filesystem::create_directory_symlink(out.File("real"), out.File("link"));
    // The preference points at the directory through a symbolic link, to show that the chosen path
    // comes back resolved.
    app->prefs->SetExportDir(out.File("link").c_str());

    KrTexExportWin *exporter = OpenExport();
    QTest::mouseClick(exporter->browseButton->PushButton(), Qt::LeftButton);
    kit::DrainMessages();
    ASSERT_NE(exporter->filePanel, nullptr);
    EXPECT_TRUE(exporter->filePanel->IsShowing());
    // Plays the user choosing a bare file name, which is taken relative to the directory the panel
    // shows.
    ASSERT_TRUE(exporter->filePanel->AcceptPath("shot.tga"));
    kit::DrainMessages();

    // Canonical form is needed on this side as well, since the temporary directory may itself lie
    // behind a link.
    const std::string real = std::filesystem::canonical(out.File("real")).string();
    EXPECT_EQ(std::string(exporter->pathControl->Text()), real + "/shot.tga");
    EXPECT_STREQ(app->prefs->GetExportDir(), real.c_str());
    EXPECT_FALSE(exporter->filePanel->IsShowing());
}
