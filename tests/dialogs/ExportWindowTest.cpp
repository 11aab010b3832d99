// "Current texture as image..." end to end with the real POV-Ray: the export
// window, its run and progress, Cancel, the files it writes or leaves alone,
// its messages, beeps and alert, and an export beside a preview.

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "kit/Button.h"
#include "kit/Desktop.h"
#include "kit/FilePanel.h"
#include "kit/Menu.h"
#include "kit/MenuField.h"
#include "kit/MenuItem.h"
#include "kit/StatusBar.h"
#include "kit/StringView.h"
#include "kit/TextControl.h"
#include "ui/mainwindow/MainWindowFixture.h"
#include "dialogs/ExportWindow.h"
#include "povray/KrTexIncludeFile.h"
#include "ui/PreviewView.h"
#include "render/PovInvoker.h"
#include "render/Preview.h"
#include "render/RenderJob.h"

using testing_support::MainWindowTest;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Exports textures to image files through the export window and judges the results by the bytes on
// disk, the messages shown and the beeps counted. A test opens the window from the menu first,
// since the helpers that fill it or read its job take the existing window. Clicking "Export" just
// starts the run, so tests look at the renderer's settings straight away and then wait for the
// beep count or for the exporting state to end. Alerts are answered through the fixture's preset
// answer, which has to be set before the click.
constexpr int kRenderTimeout = 60000;

// The exact text expected before the texture in an export's include file. WALL, FLOOR and SKY are
// 0 whatever the stage menu marks; 640 and 480 give "IMG_WIDTH  = 640" and "IMG_HEIGHT = 480",
// with the uneven spaces kept because callers compare the whole string.
std::string Header(long width, long height)
{
    return "global_settings { assumed_gamma 1.0 }\n#declare WALL   = 0;\n#declare FLOOR  = 0;\n#declare SKY    = 0;\n#declare IMG_WIDTH  = " +
           std::to_string(width) + ";\n#declare IMG_HEIGHT = " + std::to_string(height) +
           ";\nbackground { color rgb <1,1,1> }\n\n#declare KVN_TEXTURE = \n";
}

// Adds to the main window fixture a folder for the written images and the steps that the export
// tests share.
class ExportTest : public MainWindowTest {
protected:
    ExportWindow *OpenExport()
    {
        Choose("Current texture as image...");
        return window->Commands().ImageExport();
    }

    // Fills the window as the user would and clicks "Export".
    void Export(const std::string &path, const char *width, const char *height, const char *format = ".PNG")
    {
        // The window is taken as it is, so OpenExport must have run before; a hidden window is not
        // shown again here.
        ExportWindow *exporter = window->Commands().ImageExport();
        exporter->pathControl->SetText(path.c_str());
        exporter->widthControl->SetText(width);
        exporter->heightControl->SetText(height);
        kit::MenuItem *item = exporter->typeField->Menu()->FindItem(format);
        // A failed assertion leaves this helper but not the calling test, which goes on to its own
        // checks.
        ASSERT_NE(item, nullptr) << format;
        // The type is chosen after the path is set, so the path's extension follows the type: a
        // path without one gets ".ppm" when ".PPM" is chosen.
        item->Action()->trigger();
        QTest::mouseClick(exporter->okButton->PushButton(), Qt::LeftButton);
        kit::DrainMessages();
    }

    // Until the completion beeps have come (one, or two after a failure).
    void WaitForBeeps(int count)
    {
        // The beep count is a running total, so callers pass the count from before the run plus
        // what they expect. Waiting for "at least" lets an extra beep through; a caller that cares
        // compares the exact count afterwards.
        QTRY_VERIFY_WITH_TIMEOUT(kit::BeepCount() >= count, kRenderTimeout);
        kit::DrainMessages();
    }

    // The include file the running export was given.
    std::string Include() const { return IncludeOf(window->Commands().ImageExport()->ExportJob()); }

    // Names without their folder, in a set, so a test can compare the whole content of a folder at
    // once and notice a partial file left beside the expected one.
    static std::set<std::string> Listing(const std::string &folder)
    {
        std::set<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Receives the exported images, apart from the program's own files, so that its listing shows
    // what the exports wrote.
    TempDir out;
};

uint16_t LittleEndian16(const std::string &bytes, size_t at)
{
    // The low byte comes first: 0x80 0x02 is 0x80 + 2 * 256 = 640. Without the casts to uint8_t, a
    // byte such as 0x80 could be negative as a char and spoil the upper bits.
    return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}

// The "width height" line of a PPM header, past its comments.
std::string PpmSize(const std::string &bytes)
{
    // Starts behind the magic line and steps over lines that begin with '#'. From "P6\n# note\n640
    // 480\n255\n" the result is "640 480", without its newline.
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
    texture->finish->phong = 0.5f;
    // Stage marks and the preview size have no say in an export.
    Choose("Sky");
    // A preview size unlike the exported 640x480, so a mix-up of the two would show in the checks
    // below.
    Choose("64x64");
    ExportWindow *exporter = OpenExport();
    ASSERT_NE(exporter, nullptr);

    // What is typed and what should be on disk are kept apart in name and file, because the window
    // may complete the typed name.
    struct Case {
        const char *format;
        const char *name;
        const char *file;  // a name without one of the extensions gets the type's
        long outputFormat;
        const char *option;
    };
    for (const Case &c : {Case{".TGA", "image.tga", "image.tga", 1, "+FC"},
                          Case{".PPM", "image-without-extension", "image-without-extension.ppm", 3, "+FP"},
                          Case{".PNG", "image.png", "image.png", 0, "+FN"}}) {
        SCOPED_TRACE(c.format);
        const std::string path = out.File(c.file);
        // Counted anew in each round, since the beeps of earlier rounds stay in the total.
        const int beeps = kit::BeepCount();
        // A successful export hides the window, so later rounds have to open it again; in the
        // first round it is open already.
        Choose("Current texture as image...");
        ASSERT_FALSE(exporter->IsHidden());
        Export(out.File(c.name), "640", "480", c.format);
        // The completed name is visible in the field as soon as the export starts, not just on
        // disk.
        EXPECT_EQ(exporter->pathControl->Text(), path);
        // The window shows the run's progress until it ends.
        EXPECT_FALSE(exporter->IsHidden());
        // From here to the wait the checks describe a run in progress, so they have to come before
        // WaitForBeeps.
        EXPECT_TRUE(exporter->IsExporting());
        EXPECT_FALSE(exporter->progressBar->IsHidden());
        EXPECT_FALSE(exporter->okButton->IsEnabled());

        // The export has an invoker of its own, apart from the preview's, and its settings can be
        // read while it runs.
        PovInvoker *renderer = exporter->invoker.get();
        EXPECT_EQ(renderer->OutputFormat(), c.outputFormat);
        EXPECT_STREQ(renderer->Argument(PovInvoker::SLOT_FORMAT), c.option);
        EXPECT_EQ(renderer->Width(), 640);
        EXPECT_EQ(renderer->Height(), 480);
        EXPECT_EQ(renderer->OutputFilename(), path);
        EXPECT_FALSE(renderer->Display());
        EXPECT_STREQ(renderer->Filename(), program.File("preview-scenes/Orthographic.pov").c_str());
        EXPECT_FLOAT_EQ(renderer->AntiAlias(), 0.3f);
        EXPECT_EQ(renderer->Quality(), 9);
        // "Sky" was marked above, yet the expected header has SKY = 0: the export leaves the stage
        // out.
        EXPECT_EQ(Include(), Header(640, 480) + texture->Text(0));

        WaitForBeeps(beeps + 1);
        // The wait is satisfied by more beeps too; this makes sure that success gives exactly one.
        EXPECT_EQ(kit::BeepCount(), beeps + 1);
        // The message after the check is evaluated just when the check fails, so alerts[0] is not
        // touched while the list is empty.
        EXPECT_TRUE(alerts.empty()) << alerts[0].text;
        EXPECT_TRUE(exporter->IsHidden());
        EXPECT_TRUE(exporter->okButton->IsEnabled());
        ASSERT_TRUE(std::filesystem::exists(path));
        // Catches an extension added a second time to a path that has one already.
        EXPECT_FALSE(std::filesystem::exists(path + ".png"));
        const std::string bytes = ReadFile(path);
        if (c.outputFormat == 1) {
            // A TGA header is 18 bytes long; asserting that first keeps the reads at offsets 2, 12
            // and 14 inside the string.
            ASSERT_GE(bytes.size(), 18u);
            EXPECT_EQ(int(bytes[2]), 10);  // run-length encoded true colour
            EXPECT_EQ(LittleEndian16(bytes, 12), 640);
            EXPECT_EQ(LittleEndian16(bytes, 14), 480);
        } else if (c.outputFormat == 3) {
            // POV-Ray 3.7 puts comment lines between the magic and the size.
            EXPECT_EQ(bytes.rfind("P6\n", 0), 0u) << bytes.substr(0, 16);
            EXPECT_EQ(PpmSize(bytes), "640 480");
        } else {
            // The signature tells the real format; a file with the right name but other contents
            // would fail here.
            EXPECT_EQ(bytes.rfind("\x89PNG", 0), 0u);
            EXPECT_EQ(QImage(QString::fromStdString(path)).size(), QSize(640, 480));
        }
    }
    // The preview keeps its own size and marks.
    EXPECT_EQ(app->RenderSettings().Width(), 64);
    EXPECT_TRUE(window->Item("Sky")->IsMarked());
}

TEST_F(ExportTest, WindowIsMadeOncePlacedBesideTheMainWindowAndKeepsItsValues)
{
    Start();
    ExportWindow *exporter = OpenExport();
    ASSERT_NE(exporter, nullptr);
    EXPECT_FALSE(exporter->IsHidden());
    EXPECT_STREQ(exporter->Title(), "Export...");
    // A copy of the frame, so it keeps the old position when the main window is moved further
    // down.
    const kit::Rect main = window->Frame();
    EXPECT_EQ(exporter->Frame().left, main.left + 40);
    EXPECT_EQ(exporter->Frame().top, main.top + 40);
    EXPECT_STREQ(exporter->typeField->Menu()->FindMarked()->Label(), ".PNG");

    exporter->pathControl->SetText("kept.ppm");
    // The chosen type agrees with the path's extension, so neither changes the other and both can
    // be compared later as they were set.
    exporter->typeField->Menu()->FindItem(".PPM")->Action()->trigger();
    // Escape in a field is Cancel.
    QTest::keyClick(exporter->widthControl->LineEdit(), Qt::Key_Escape);
    kit::DrainMessages();
    EXPECT_TRUE(exporter->IsHidden());

    // The close box only hides it too: a running export must go on.
    exporter->Show();
    exporter->close();
    DrainAll();
    // Asserted before the pointer is used again: had closing destroyed the window, the next line
    // would read freed memory.
    ASSERT_EQ(window->Commands().ImageExport(), exporter);
    EXPECT_TRUE(exporter->IsHidden());

    window->MoveTo(main.left + 100, main.top + 50);
    EXPECT_EQ(OpenExport(), exporter);
    // The main window has moved 100 to the right, but the export window is still 40 from the old
    // left edge: it is placed once and then stays where it is.
    EXPECT_EQ(exporter->Frame().left, main.left + 40);
    EXPECT_STREQ(exporter->pathControl->Text(), "kept.ppm");
    EXPECT_STREQ(exporter->typeField->Menu()->FindMarked()->Label(), ".PPM");
}

TEST_F(ExportTest, FileTypeAndExtensionStayInStep)
{
    Start();
    NewTexture("Steps");
    ExportWindow *exporter = OpenExport();
    QLineEdit *field = exporter->pathControl->LineEdit();
    // Returning a std::string makes the comparison with the expected label compare characters, not
    // pointers.
    auto marked = [&] { return std::string(exporter->typeField->Menu()->FindMarked()->Label()); };
    struct Case {
        const char *typed;
        const char *type;  // chosen after typing, or null
        const char *path;
        const char *marked;
    };
    // An extension is recognised in either case, and "b.PPM" is left as typed. ".jpg" is none of
    // the offered types, so ".png" is added behind it, and the dot in "/tmp/f.x/g" belongs to a
    // folder, so "g" counts as having no extension.
    const Case cases[] = {
        // Typing an extension chooses the type...
        {"/tmp/a.tga", nullptr, "/tmp/a.tga", ".TGA"},
        {"/tmp/b.PPM", nullptr, "/tmp/b.PPM", ".PPM"},
        // ...and choosing a type changes the extension, or adds it.
        {"/tmp/c.png", ".TGA", "/tmp/c.tga", ".TGA"},
        {"/tmp/d", ".PPM", "/tmp/d.ppm", ".PPM"},
        {"/tmp/e.jpg", ".PNG", "/tmp/e.jpg.png", ".PNG"},
        {"/tmp/f.x/g", ".TGA", "/tmp/f.x/g.tga", ".TGA"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // The field still holds the previous case's path; selecting it lets the typed keys replace
        // it.
        field->selectAll();
        QTest::keyClicks(field, c.typed);
        kit::DrainMessages();
        // Null means that the typed extension alone has to move the mark.
        if (c.type != nullptr)
            exporter->typeField->Menu()->FindItem(c.type)->Action()->trigger();
        kit::DrainMessages();
        EXPECT_STREQ(exporter->pathControl->Text(), c.path);
        EXPECT_EQ(marked(), c.marked);
    }
}

TEST_F(ExportTest, ItNamesTheCurrentTextureAndAsksBeforeReplacingAFile)
{
    WriteLibrary({"Gold", "Wood"});
    Start();
    // The suggested path is built from this folder, the current texture's name and the type that
    // is marked.
    app->UserSettings().Change([&](KrTexPrefs &prefs) { prefs.SetExportDir(out.Path().c_str()); });
    Click(Row("Gold"));
    ExportWindow *exporter = OpenExport();
    EXPECT_EQ(exporter->pathControl->Text(), out.File("Gold.png"));
    exporter->typeField->Menu()->FindItem(".TGA")->Action()->trigger();
    kit::DrainMessages();
    // Hidden so that OpenExport shows it anew, which is when the suggestion follows the texture
    // now selected.
    exporter->Hide();
    // Another texture gets its own name, in the folder and type shown.
    Click(Row("Wood"));
    OpenExport();
    EXPECT_EQ(exporter->pathControl->Text(), out.File("Wood.tga"));

    ASSERT_TRUE(WriteFile(out.File("Wood.tga"), "an older picture"));
    // The answer is the index of a button in the alert: 0 is "Cancel" and 1 is "Replace".
    answer = 0;
    Export(out.File("Wood.tga"), "16", "16", ".TGA");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Replace file");
    EXPECT_EQ(alerts[0].text, "\"Wood.tga\" exists already.\n\nReplace it with the image of Wood?");
    EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"Cancel", "Replace"}));
    // Both Escape and Enter lead to button 0, so a key pressed without reading keeps the old file.
    EXPECT_EQ(alerts[0].escapeButton, 0);
    EXPECT_EQ(alerts[0].defaultButton, 0);
    EXPECT_FALSE(exporter->IsExporting());
    EXPECT_EQ(ReadFile(out.File("Wood.tga")), "an older picture");

    answer = 1;
    Export(out.File("Wood.tga"), "16", "16", ".TGA");
    ASSERT_TRUE(exporter->IsExporting());
    QTRY_VERIFY_WITH_TIMEOUT(!exporter->IsExporting(), kRenderTimeout);
    // Checks just that the old bytes are gone; what an image file holds is checked in the format
    // test.
    EXPECT_NE(ReadFile(out.File("Wood.tga")), "an older picture");
}

TEST_F(ExportTest, WhatCannotBeRenderedIsRefusedWithAMessage)
{
    Start();
    NewTexture("Idle");
    ExportWindow *exporter = OpenExport();
    // The one path used by the size cases, so a single check at the end shows that none of them
    // wrote a file.
    const std::string path = out.File("never.png");
    const std::string widthWrong = "The width must be 1 to 32768 pixels.";
    const std::string heightWrong = "The height must be 1 to 32768 pixels.";
    struct Case {
        const char *width, *height;
        std::string path, message;
    };
    // Each case has one fault, so one message is right for it. 40000 is above the limit of 32768,
    // "4.5" is not a whole number, and "64x" must not pass as 64.
    const Case cases[] = {
        {"abc", "480", path, widthWrong},   {"640", "0", path, heightWrong},
        {"", "480", path, widthWrong},      {"-640", "480", path, widthWrong},
        {"64x", "480", path, widthWrong},   {"640", "4.5", path, heightWrong},
        {"40000", "480", path, widthWrong}, {"640", "480", "", "Choose the file to export to."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height + " at '" + c.path + "'");
        const int beeps = kit::BeepCount();
        Export(c.path, c.width, c.height);
        EXPECT_EQ(exporter->statusView->Text(), c.message);
        // A refusal beeps once as well, so a beep alone does not mean that a run has finished.
        EXPECT_EQ(kit::BeepCount(), beeps + 1);
        EXPECT_FALSE(exporter->IsHidden());
        EXPECT_FALSE(exporter->IsExporting());
        // The invoker still has its width of 16 in every case, even where 640 was typed correctly:
        // the values are checked before any of them is handed over.
        EXPECT_EQ(exporter->invoker->Width(), 16);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ExportTest, WithoutACurrentTextureNothingRenders)
{
    Start();
    ExportWindow *exporter = OpenExport();
    // Path and size are both valid, which leaves the missing texture as the one reason to refuse.
    Export(out.File("none.png"), "64", "48");
    EXPECT_FALSE(exporter->IsHidden());
    EXPECT_FALSE(exporter->IsExporting());
    EXPECT_STREQ(exporter->statusView->Text(), "Select the texture to export.");
    EXPECT_TRUE(Listing(out.Path()).empty());
}

TEST_F(ExportTest, FailedRenderLeavesTheFileAtThePathAndShowsPovRaysMessage)
{
    Start();
    Texture *texture = NewTexture("Broken");
    // An image map whose file does not exist lets the export start and then fail inside POV-Ray,
    // not in the window's own checks.
    texture->pigment->type = PIGMENT_IMAGE_MAP;
    ASSERT_TRUE(texture->pigment->SetImagePath(out.File("missing.png").c_str()));
    const std::string path = out.File("existing.png");
    ASSERT_TRUE(WriteFile(path, "an older picture"));

    ExportWindow *exporter = OpenExport();
    const int beeps = kit::BeepCount();
    answer = 1;  // replace it
    Export(path, "64", "48");
    QTRY_VERIFY_WITH_TIMEOUT(!exporter->IsExporting(), kRenderTimeout);
    kit::DrainMessages();
    // One beep for the failed run; the question about replacing the file adds none.
    EXPECT_EQ(kit::BeepCount(), beeps + 1);
    EXPECT_EQ(ReadFile(path), "an older picture");
    // The folder holds the old file and nothing else, so a failed run leaves no partial output
    // behind.
    EXPECT_EQ(Listing(out.Path()), std::set<std::string>{"existing.png"});
    // First the question about the existing file, then the failure. The first is dropped below so
    // that index 0 is the failure.
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].title, "Replace file");
    alerts.erase(alerts.begin());
    EXPECT_EQ(alerts[0].title, "");
    EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"Ok"});
    const std::string lead = "POV-Ray could not render the texture.\n\nIn the pigment's image map: ";
    // Searching backwards from position 0 can match just at the start, so this tests that the text
    // begins with the lead.
    ASSERT_EQ(alerts[0].text.rfind(lead, 0), 0u) << alerts[0].text;
    EXPECT_NE(alerts[0].text.find("missing.png"), std::string::npos) << alerts[0].text;
    // POV-Ray's progress lines contain this word; the alert should carry the error without them.
    EXPECT_EQ(alerts[0].text.find("Rendered"), std::string::npos) << alerts[0].text;
    // The window stays for another try and says what happened.
    EXPECT_FALSE(exporter->IsHidden());
    EXPECT_STREQ(exporter->statusView->Text(), "Export failed; no file was written.");
    EXPECT_TRUE(exporter->progressBar->IsHidden());
}

// A large image renders for a while: the bar follows POV-Ray's pixels, and
// Cancel stops the run without touching the path.
TEST_F(ExportTest, CancelStopsTheRunAndLeavesTheOldFileAlone)
{
    Start();
    // Keeps the preview from rendering the large texture at the same time as the export.
    window->Item("Live preview")->SetMarked(false);
    NewTexture("Large");
    ExportWindow *exporter = OpenExport();
    // The old file comes first; it is removed at the end of its round, so the second round starts
    // with an empty folder and the same path.
    for (bool oldFile : {true, false}) {
        SCOPED_TRACE(oldFile ? "over an old file" : "a new file");
        const std::string path = out.File("large.png");
        if (oldFile) {
            ASSERT_TRUE(WriteFile(path, "an older picture"));
        }
        answer = 1;  // replace it
        Export(path, "4000", "3000");
        // The question about replacing comes up just when there is a file to replace.
        EXPECT_EQ(alerts.size(), oldFile ? 1u : 0u);
        alerts.clear();
        ASSERT_TRUE(exporter->IsExporting());
        // In the second round this also shows that the bar was set back after the cancelled run.
        EXPECT_FLOAT_EQ(exporter->progressBar->CurrentValue(), 0);
        // Waits for the first pixels, so that Cancel meets a render under way and not one still
        // starting.
        QTRY_VERIFY_WITH_TIMEOUT(exporter->progressBar->CurrentValue() > 0, kRenderTimeout);
        // The bar counts pixels: 4000 * 3000 = 12,000,000 at the end.
        EXPECT_FLOAT_EQ(exporter->progressBar->MaxValue(), 4000.0f * 3000.0f);
        EXPECT_LT(exporter->progressBar->CurrentValue(), exporter->progressBar->MaxValue());

        // Taken after the start and before the click, because a cancelled run is expected to end
        // without a beep.
        const int beeps = kit::BeepCount();
        QTest::mouseClick(exporter->cancelButton->PushButton(), Qt::LeftButton);
        kit::DrainMessages();
        // The click just asks for the stop; the run ends a little later, when its process is gone.
        QTRY_VERIFY_WITH_TIMEOUT(!exporter->IsExporting(), 10000);
        kit::DrainMessages();
        EXPECT_FALSE(exporter->IsHidden());
        EXPECT_STREQ(exporter->statusView->Text(), "Export cancelled; no file was written.");
        EXPECT_TRUE(exporter->okButton->IsEnabled());
        EXPECT_EQ(kit::BeepCount(), beeps);
        EXPECT_TRUE(alerts.empty());
        if (oldFile) {
            EXPECT_EQ(ReadFile(path), "an older picture");
            EXPECT_EQ(Listing(out.Path()), std::set<std::string>{"large.png"});
            std::filesystem::remove(path);
        } else {
            EXPECT_TRUE(Listing(out.Path()).empty());
        }
    }
    // Cancel with nothing running closes the window.
    QTest::mouseClick(exporter->cancelButton->PushButton(), Qt::LeftButton);
    kit::DrainMessages();
    EXPECT_TRUE(exporter->IsHidden());
}

TEST_F(ExportTest, ExportAndPreviewRenderSideBySide)
{
    Start();
    window->Item("Live preview")->SetMarked(false);
    Texture *texture = NewTexture("Shared");
    ChooseRender();
    // The preview has to be busy before the export starts, or the test would show two renders in
    // turn and not side by side.
    ASSERT_TRUE(window->Previewing().Renderer().IsBusy());

    ExportWindow *exporter = OpenExport();
    const std::string path = out.File("beside-preview.png");
    Export(path, "80", "40");
    EXPECT_TRUE(exporter->IsExporting());
    EXPECT_TRUE(window->Previewing().Renderer().IsBusy());
    // The export has its own include text with 80x40, although the preview is rendering the same
    // texture at another size.
    EXPECT_EQ(Include(), Header(80, 40) + texture->Text(0));

    QTRY_VERIFY_WITH_TIMEOUT(!exporter->IsExporting() && !window->Previewing().Renderer().IsBusy(), kRenderTimeout);
    kit::DrainMessages();
    EXPECT_EQ(QImage(QString::fromStdString(path)).size(), QSize(80, 40));
    ASSERT_NE(window->PreviewArea()->bitmap, nullptr);
    // The preview's 96x96 and the export's 80x40 differ, so neither render can have taken the
    // other's size or output unnoticed.
    EXPECT_EQ(window->PreviewArea()->bitmap->size(), QSize(96, 96));
    EXPECT_TRUE(alerts.empty()) << alerts[0].text;
}

TEST_F(ExportTest, SavePanelFillsThePathAndBecomesTheExportDirectory)
{
    Start();
    std::filesystem::create_directory(out.File("real"));
    // The export directory is given through a symbolic link, to see which form of the path is
    // shown and stored.
    std::filesystem::create_directory_symlink(out.File("real"), out.File("link"));
    app->UserSettings().Change([&](KrTexPrefs &prefs) { prefs.SetExportDir(out.File("link").c_str()); });

    ExportWindow *exporter = OpenExport();
    QTest::mouseClick(exporter->browseButton->PushButton(), Qt::LeftButton);
    kit::DrainMessages();
    ASSERT_NE(exporter->filePanel, nullptr);
    EXPECT_TRUE(exporter->filePanel->IsShowing());
    // A bare name, which the panel has to complete with the folder it opened in.
    ASSERT_TRUE(exporter->filePanel->AcceptPath("shot.tga"));
    kit::DrainMessages();

    // Resolved in the same way as the expected result, so a link higher up in the temporary path
    // does not upset the comparison.
    const std::string real = std::filesystem::canonical(out.File("real")).string();
    EXPECT_EQ(std::string(exporter->pathControl->Text()), real + "/shot.tga");
    // The setting now names the real folder instead of the link it was given.
    EXPECT_STREQ(app->UserSettings().Get().GetExportDir(), real.c_str());
    EXPECT_FALSE(exporter->filePanel->IsShowing());
}
