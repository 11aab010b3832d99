// The preview end to end with the real POV-Ray: Render and Live preview, the
// run in its own folder, the image in the preview, failures; and how the
// preview draws.

#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <filesystem>

#include "edit/EditSession.h"
#include "edit/TextureField.h"
#include "kit/Desktop.h"
#include "kit/TextView.h"
#include "support/Processes.h"
#include "ui/mainwindow/MainWindowFixture.h"
#include "render/PovInvoker.h"
#include "render/Preview.h"
#include "render/RenderJob.h"
#include "render/WorkFolder.h"
#include "ui/PreviewView.h"

using testing_support::MainWindowTest;

namespace {

constexpr int kRenderTimeout = 60000;

const char kHeader96[] =
    "global_settings { assumed_gamma 1.0 }\n#declare WALL   = 1;\n#declare FLOOR  = 1;\n#declare SKY    = 0;\n#declare IMG_WIDTH  = 96;\n"
    "#declare IMG_HEIGHT = 96;\nbackground { color rgb <1,1,1> }\n\n";

class PreviewTest : public MainWindowTest {
protected:
    void WaitForRender()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!window->PreviewArea()->rendering && !window->Previewing().Renderer().IsBusy(), kRenderTimeout);
        kit::DrainMessages();
    }

    // The include file the running render was given.
    std::string Include() const { return IncludeOf(window->Previewing().Renderer().Job()); }

    // Render folders in the work folder now.
    static int JobFolders()
    {
        // The library tree's swatch runs share the work folder.
        int count = 0;
        for (const auto &entry : std::filesystem::directory_iterator(WorkFolder::Path()))
            count += entry.path().filename().string().rfind("job-", 0) == 0;
        return count;
    }
};

QColor Pixel(const QImage &image, int x, int y) { return image.pixelColor(x, y); }

}  // namespace

TEST_F(PreviewTest, RenderRunsPovRayInItsOwnFolderAndShowsTheImage)
{
    Start();
    window->Item("Live preview")->SetMarked(false);
    Texture *texture = NewTexture("Plain_1");
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(window->Previewing().Renderer().IsBusy());
    app->Session()->Set("Phong", &InFinish<&Finish::phong>, 0.8f);

    QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
    kit::DrainMessages();
    EXPECT_TRUE(window->PreviewArea()->rendering);
    const std::string text = texture->Text(0);
    EXPECT_EQ(Include(), std::string(kHeader96) + "#declare KVN_TEXTURE = \n" + text);
    EXPECT_EQ(std::string(window->TextPanel()->Text()), "#declare Plain_1 = \n" + text);

    WaitForRender();
    EXPECT_TRUE(alerts.empty()) << alerts[0].text;
    ASSERT_NE(window->PreviewArea()->bitmap, nullptr);
    EXPECT_EQ(window->PreviewArea()->bitmap->size(), QSize(96, 96));
    // Nothing is written beside the program; what is left are the runs
    // waiting for the next edit.
    EXPECT_FALSE(std::filesystem::exists(program.File("preview-scenes/krtex.inc")));
    EXPECT_FALSE(std::filesystem::exists(program.File("preview-scenes/preview.png")));
    EXPECT_EQ(window->Previewing().Renderer().RunsWaiting(), 2u);
    EXPECT_EQ(JobFolders(), 2);
}

TEST_F(PreviewTest, HeaderCarriesTheMarksAndTheRendererSize)
{
    Start();
    window->Item("Live preview")->SetMarked(false);
    Texture *texture = NewTexture("Options");
    Choose("Floor");  // off
    Choose("Sky");    // on
    Choose("64x64");
    ChooseRender();
    EXPECT_EQ(Include(),
              "global_settings { assumed_gamma 1.0 }\n#declare WALL   = 1;\n#declare FLOOR  = 0;\n#declare SKY    = 1;\n#declare IMG_WIDTH  = 64;\n"
              "#declare IMG_HEIGHT = 64;\nbackground { color rgb <1,1,1> }\n\n#declare KVN_TEXTURE = \n" +
                  std::string(texture->Text(0)));
    WaitForRender();
    ASSERT_NE(window->PreviewArea()->bitmap, nullptr);
    EXPECT_EQ(window->PreviewArea()->bitmap->size(), QSize(64, 64));
}

TEST_F(PreviewTest, NothingHappensWithoutACurrentTexture)
{
    Start();
    window->TextPanel()->SetText("kept");
    ChooseRender();
    EXPECT_FALSE(window->PreviewArea()->rendering);
    EXPECT_FALSE(window->Previewing().Renderer().IsBusy());
    EXPECT_STREQ(window->TextPanel()->Text(), "kept");
}

TEST_F(PreviewTest, AFailedRenderIsToldAndTheOldImageGoes)
{
    Start();
    window->Item("Live preview")->SetMarked(false);
    Texture *texture = NewTexture("Good");
    ChooseRender();
    WaitForRender();
    ASSERT_NE(window->PreviewArea()->bitmap, nullptr);

    texture->pigment->type = PIGMENT_IMAGE_MAP;
    ASSERT_TRUE(texture->pigment->SetImagePath(program.File("missing.png").c_str()));
    const int beeps = kit::BeepCount();
    ChooseRender();
    WaitForRender();
    EXPECT_EQ(kit::BeepCount(), beeps + 1);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "");
    EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"Ok"});
    // Where, in the texture's terms, and why; never the include file's line.
    const std::string why = "In the pigment's image map: Cannot find file '" + program.File("missing.png") + "'";
    const std::string lead = "POV-Ray could not render the texture.\n\n" + why;
    EXPECT_EQ(alerts[0].text.rfind(lead, 0), 0u) << alerts[0].text;
    EXPECT_EQ(alerts[0].text.find("krtex.inc"), std::string::npos) << alerts[0].text;
    EXPECT_EQ(alerts[0].text.find("Rendered"), std::string::npos) << alerts[0].text;
    // The image of the texture before the edit is not passed off as this one.
    EXPECT_EQ(window->PreviewArea()->bitmap, nullptr);
    EXPECT_EQ(window->PreviewArea()->Text().rfind("Render failed\n\n" + why, 0), 0u) << window->PreviewArea()->Text();

    // A live render that fails says so in the preview only.
    window->Item("Live preview")->SetMarked(true);
    window->Previewing().RenderLive();
    WaitForRender();
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_EQ(window->PreviewArea()->Text().rfind("Render failed\n\n" + why, 0), 0u) << window->PreviewArea()->Text();
}

// POV-Ray 3.7 reads accents in a path as blanks and fails on long ones: the
// run's folder links such an image under an ASCII name, and the texture keeps
// its path.
TEST_F(PreviewTest, ImageMapsAtPathsPovRayCannotTakeRenderThroughALink)
{
    Start();
    window->Item("Live preview")->SetMarked(false);
    Texture *texture = NewTexture("Photo");
    std::string longFolder = program.File("images");
    while (longFolder.size() < 260)
        longFolder += "/" + std::string(30, 'l');
    for (const std::string &folder : {program.File("Bilder été"), longFolder}) {
        SCOPED_TRACE(folder);
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/orangé.png";
        QImage orange(8, 8, QImage::Format_RGB32);
        orange.fill(QColor(255, 128, 0));
        ASSERT_TRUE(orange.save(QString::fromStdString(path), "PNG"));
        texture->pigment->type = PIGMENT_IMAGE_MAP;
        ASSERT_TRUE(texture->pigment->SetImagePath(path.c_str()));
        RenderAndWait();
        EXPECT_TRUE(alerts.empty()) << alerts[0].text;
        EXPECT_EQ(texture->pigment->imagePath, path);
        EXPECT_EQ(renderedInclude.find(path), std::string::npos);
        EXPECT_NE(renderedInclude.find("\"image-1.png\""), std::string::npos) << renderedInclude;
        const QImage image = PreviewImage();
        ASSERT_FALSE(image.isNull());
        const QColor middle = image.pixelColor(48, 48);
        EXPECT_GT(middle.red(), middle.blue() + 60) << middle.name().toStdString();
    }
}

TEST_F(PreviewTest, RendererThatCannotStartSaysWhyAndClearsTheBand)
{
    Start();
    window->Item("Live preview")->SetMarked(false);
    NewTexture("Nowhere");
    app->RenderSettings().SetPovRayPath(program.File("no-povray-here").c_str());
    ChooseRender();
    WaitForRender();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, "POV-Ray could not be started (" + program.File("no-povray-here") +
                                  "): No such file or directory");
    EXPECT_FALSE(window->PreviewArea()->rendering);
    EXPECT_EQ(window->PreviewArea()->bitmap, nullptr);
}

// A renderer that says it rendered but wrote no picture: the preview says
// "Render failed" and why, instead of going blank.
TEST_F(PreviewTest, AnImageThatIsNoPictureIsARenderThatFailed)
{
    Start();
    window->Item("Live preview")->SetMarked(false);
    NewTexture("Garbage");
    const std::string fake = program.File("writes-garbage");
    ASSERT_TRUE(testing_support::WriteFile(fake, "#!/bin/sh\nfor a; do case $a in +O*) out=${a#+O};; esac; done\n"
                                                 "out=${out#\\\"}; out=${out%\\\"}\necho garbage > \"$out\"\n"));
    std::filesystem::permissions(fake, std::filesystem::perms(0755));
    app->RenderSettings().SetPovRayPath(fake.c_str());
    ChooseRender();
    WaitForRender();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, "POV-Ray's image is not a PNG image");
    EXPECT_EQ(window->PreviewArea()->Text(), "Render failed\n\nPOV-Ray's image is not a PNG image");
    EXPECT_EQ(window->PreviewArea()->bitmap, nullptr);
}

// Edits come faster than POV-Ray renders: a run that has started is let
// finish and its image shown, only the newest edit waiting goes next, never
// two render at once, and the image shown at the end is the last edit's; an
// undo renders too.
TEST_F(PreviewTest, RapidEditsShowImagesAndEndWithTheImageOfTheLastEdit)
{
    Start();
    ASSERT_TRUE(window->Previewing().LiveOn());
    ASSERT_NE(NewTexture("Rapid"), nullptr);
    WaitForRender();
    const int32_t before = window->Previewing().Renderer().RunsStarted();
    const Color colors[] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 0, 0}, {0, 0, 1}};
    // Pauses before the next edit: none, within a run, past its image.
    const int pauses[] = {0, 0, 150, 40, 0, 400, 0};
    int most = 0;
    std::vector<qint64> shown;
    const auto look = [&] {
        // At most one render beside those waiting for an edit.
        most = std::max(most, JobFolders() - int(window->Previewing().Renderer().RunsWaiting()));
        if (window->PreviewArea()->bitmap != nullptr &&
            (shown.empty() || shown.back() != window->PreviewArea()->bitmap->cacheKey()))
            shown.push_back(window->PreviewArea()->bitmap->cacheKey());
    };
    QElapsedTimer wait;
    EditSession *session = app->Session();
    for (size_t i = 0; i < std::size(colors); ++i) {
        // As the color editor makes them: the preview hears of them from the
        // session.
        ASSERT_TRUE(session->Set("Color", &InPigment<&Pigment::color1>, colors[i]));
        wait.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            look();
        } while (wait.elapsed() < pauses[i]);
    }
    QElapsedTimer timer;
    timer.start();
    while (window->Previewing().Renderer().IsBusy() && timer.elapsed() < kRenderTimeout) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        look();
    }
    kit::DrainMessages();
    EXPECT_LE(most, 1);
    const int32_t renders = window->Previewing().Renderer().RunsStarted() - before;
    EXPECT_GE(renders, 3);
    EXPECT_LT(renders, int32_t(std::size(colors)));
    // The first image, one while the edits went on, the last.
    EXPECT_GE(shown.size(), 3u);
    EXPECT_TRUE(alerts.empty());
    ASSERT_NE(window->PreviewArea()->bitmap, nullptr);
    // The middle of the scene shows the last color: blue.
    const QColor middle = window->PreviewArea()->bitmap->pixelColor(48, 48);
    EXPECT_GT(middle.blue(), 2 * middle.red()) << middle.name().toStdString();
    EXPECT_GT(middle.blue(), 2 * middle.green()) << middle.name().toStdString();

    ASSERT_TRUE(session->Undo());
    EXPECT_TRUE(window->Previewing().Renderer().IsBusy());
    QTRY_VERIFY_WITH_TIMEOUT(!window->Previewing().Renderer().IsBusy(), kRenderTimeout);
    kit::DrainMessages();
    const QColor undone = window->PreviewArea()->bitmap->pixelColor(48, 48);
    EXPECT_GT(undone.red(), 2 * undone.blue()) << undone.name().toStdString();
}

// The runs waiting for an edit end when the live preview is turned off, and
// with the preview; they leave no folder.
TEST_F(PreviewTest, WaitingRunsEndWithTheLivePreviewAndWithTheWindow)
{
    Start();
    NewTexture("Waiting");
    WaitForRender();
    EXPECT_EQ(window->Previewing().Renderer().RunsWaiting(), 2u);
    Choose("Live preview");
    EXPECT_EQ(window->Previewing().Renderer().RunsWaiting(), 0u);
    Choose("Live preview");
    WaitForRender();
    EXPECT_EQ(window->Previewing().Renderer().RunsWaiting(), 2u);
    const std::vector<pid_t> runs = testing_support::ProcessesIn(WorkFolder::Path());
    EXPECT_EQ(runs.size(), 2u);
    window = nullptr;
    app = nullptr;
    application.reset();
    RenderJob::WaitForEndedJobs();
    EXPECT_EQ(JobFolders(), 0);
    for (pid_t run : runs)
        EXPECT_TRUE(testing_support::Ended(run)) << run;
}

TEST_F(PreviewTest, LivePreviewFollowsTheSelectionAndTheSettings)
{
    Start();
    ASSERT_TRUE(window->Previewing().LiveOn());
    NewTexture("First");
    WaitForRender();
    const int32_t runs = window->Previewing().Renderer().RunsStarted();
    EXPECT_GE(runs, 1);
    ASSERT_NE(window->PreviewArea()->bitmap, nullptr);

    Choose("64x64");
    EXPECT_TRUE(window->Previewing().Renderer().IsBusy());
    // A live render keeps the last image in view until the new one comes.
    EXPECT_FALSE(window->PreviewArea()->rendering);
    WaitForRender();
    EXPECT_EQ(window->PreviewArea()->bitmap->size(), QSize(64, 64));

    // Off: nothing renders by itself, Render still does; the choice is kept.
    Choose("Live preview");
    EXPECT_FALSE(window->Previewing().LiveOn());
    const int32_t before = window->Previewing().Renderer().RunsStarted();
    Choose("96x96");
    NewTexture("Second");
    EXPECT_EQ(window->Previewing().Renderer().RunsStarted(), before);
    ChooseRender();
    EXPECT_EQ(window->Previewing().Renderer().RunsStarted(), before + 1);
    WaitForRender();
    window->QuitRequested();
    EXPECT_FALSE(app->UserSettings().Get().livePreview);
}

TEST_F(PreviewTest, ImageIsCentredInAGreyFrameAndTheBandCoversTheTop)
{
    PreviewView view(kit::Rect(0, 0, 220, 210));
    const QColor background(216, 216, 216), grey(176, 176, 176), white(255, 255, 255);
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 40));
    view.bitmap = std::make_unique<QImage>(picture);
    EXPECT_FLOAT_EQ(view.ImageOrigin().x, 78.5f);
    EXPECT_FLOAT_EQ(view.ImageOrigin().y, 73.5f);

    QImage shot = view.grab().toImage();
    ASSERT_EQ(shot.size(), QSize(221, 211));
    // Drawn on whole pixels from (78, 73): the frame is the 6 pixels around.
    EXPECT_EQ(Pixel(shot, 78, 73), QColor(200, 30, 40));
    EXPECT_EQ(Pixel(shot, 141, 136), QColor(200, 30, 40));
    for (QPoint p : {QPoint(72, 100), QPoint(77, 100), QPoint(142, 100), QPoint(147, 100), QPoint(100, 67),
                     QPoint(100, 142)})
        EXPECT_EQ(Pixel(shot, p.x(), p.y()), grey) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(71, 100), QPoint(148, 100), QPoint(100, 66), QPoint(100, 143)})
        EXPECT_EQ(Pixel(shot, p.x(), p.y()), background) << p.x() << "," << p.y();

    view.rendering = true;
    shot = view.grab().toImage();
    EXPECT_EQ(view.BandFrame(), kit::Rect(5, 6, 215, 31));
    for (QPoint p : {QPoint(5, 6), QPoint(215, 31), QPoint(200, 10)})
        EXPECT_EQ(Pixel(shot, p.x(), p.y()), grey) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(4, 10), QPoint(216, 10), QPoint(100, 5), QPoint(100, 32), QPoint(110, 105)})
        EXPECT_EQ(Pixel(shot, p.x(), p.y()), background) << p.x() << "," << p.y();
    // White text in the band, from x = 10 on.
    int whitePixels = 0;
    for (int y = 6; y <= 31; ++y)
        for (int x = 0; x < 221; ++x)
            if (Pixel(shot, x, y) == white) {
                ++whitePixels;
                EXPECT_GE(x, 10);
            }
    EXPECT_GT(whitePixels, 20);

    // An unreadable image leaves the view empty.
    view.rendering = false;
    view.DisplayPreviewBitmap("/no/such/preview.png");
    EXPECT_EQ(view.bitmap, nullptr);
    view.DisplayPreviewBitmap(nullptr);
    EXPECT_EQ(view.bitmap, nullptr);

    // A failure's text takes the image's place, and an image the text's.
    view.bitmap = std::make_unique<QImage>(picture);
    view.ShowText("Render failed");
    EXPECT_EQ(view.bitmap, nullptr);
    shot = view.grab().toImage();
    int textPixels = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            textPixels += Pixel(shot, x, y) != background;
    EXPECT_GT(textPixels, 20);
}

TEST_F(PreviewTest, ImageLargerThanTheViewIsShownWholeScaledToFit)
{
    PreviewView view(kit::Rect(0, 0, 220, 210));
    const QColor grey(176, 176, 176), background(216, 216, 216);
    // Twice as wide as high, with a marked corner at each end.
    QImage picture(800, 400, QImage::Format_RGB32);
    picture.fill(QColor(30, 160, 40));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            picture.setPixelColor(x, y, QColor(200, 30, 40));
            picture.setPixelColor(799 - x, 399 - y, QColor(20, 30, 200));
        }
    view.bitmap = std::make_unique<QImage>(picture);

    // Inside the frame's 6 pixels, as wide as the view allows, half as high.
    const QRect shown = view.ImageFrame();
    EXPECT_EQ(shown, QRect(6, 53, 209, 104)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                              << shown.height();
    const QImage shot = view.grab().toImage();
    EXPECT_EQ(Pixel(shot, shown.left() + 2, shown.top() + 2), QColor(200, 30, 40));
    EXPECT_EQ(Pixel(shot, shown.right() - 2, shown.bottom() - 2), QColor(20, 30, 200));
    EXPECT_EQ(Pixel(shot, shown.center().x(), shown.center().y()), QColor(30, 160, 40));
    EXPECT_EQ(Pixel(shot, 2, shown.center().y()), grey);
    EXPECT_EQ(Pixel(shot, 110, 20), background);

    // One that fits keeps its own pixels.
    view.bitmap = std::make_unique<QImage>(picture.copy(0, 0, 209, 199));
    EXPECT_EQ(view.ImageFrame().size(), QSize(209, 199));
}
