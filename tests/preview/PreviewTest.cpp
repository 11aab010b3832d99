// "Render" end to end with the real POV-Ray: the include file, the run, the
// completion notice and the image in the preview; and how the preview draws.

#include <QImage>
#include <QTest>
#include <filesystem>

#include "kit/Desktop.h"
#include "kit/TextView.h"
#include "mainwindow/MainWindowFixture.h"
#include "povray/KrTexIncludeFile.h"
#include "ui/KrTexRenderView.h"
#include "render/PovInvoker.h"

using testing_support::MainWindowTest;
using testing_support::ReadFile;

namespace {

// In milliseconds, as an upper limit: the waiting macros poll and go on as soon as their condition
// holds, so only a stuck render costs the full minute.
constexpr int kRenderTimeout = 60000;

// What a new window's default marks give: wall and floor on, sky off, 96 by 96. The tests compare
// it byte for byte, so the column spacing and the closing blank line count too.
const char kHeader96[] =
    "#declare WALL   = 1;\n#declare FLOOR  = 1;\n#declare SKY    = 0;\n#declare IMG_WIDTH  = 96;\n"
    "#declare IMG_HEIGHT = 96;\nbackground { color rgb <1,1,1> }\n\n";

class PreviewTest : public MainWindowTest {
protected:
    // Reads the file from disk on each call, so a test that compares two states must keep the
    // earlier text in a string of its own.
    std::string Include() const { return ReadFile(program.File("preview-scenes/krtex.inc")); }

    void WaitForRender()
    {
        // Both conditions are needed: one is the view's state, the other the renderer's. The macro
        // keeps the event loop running while it polls, so the completion notice can arrive.
        QTRY_VERIFY_WITH_TIMEOUT(!window->renderView->rendering && !app->povInvoker->IsRunning(), kRenderTimeout);
        kit::DrainMessages();
    }
};

QColor Pixel(const QImage &image, int x, int y) { return image.pixelColor(x, y); }

}  // namespace

TEST_F(PreviewTest, RenderWritesTheIncludeFileRunsPovRayAndShowsTheImage)
{
    Start();
    Texture *texture = NewTexture("Plain_1");
    ASSERT_NE(texture, nullptr);
    // Changed directly in the texture, with no control told of it, so the text compared below has
    // to be built when the render is asked for.
    texture->finish->phong = 0.8f;

    QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
    kit::DrainMessages();
    EXPECT_TRUE(window->renderView->rendering);
    const std::string text = texture->Text(0);
    // The body is the same in both places but the name differs: the include file declares the
    // fixed KVN_TEXTURE, the text view the texture's own name.
    EXPECT_EQ(Include(), std::string(kHeader96) + "#declare KVN_TEXTURE = \n" + text);
    EXPECT_EQ(std::string(window->textView->Text()), "#declare Plain_1 = \n" + text);

    WaitForRender();
    // The streamed alerts[0] is evaluated only when the check fails, which is just when the list
    // has an entry.
    EXPECT_TRUE(alerts.empty()) << alerts[0].text;
    ASSERT_NE(window->renderView->bitmap, nullptr);
    EXPECT_EQ(window->renderView->bitmap->size(), QSize(96, 96));
    EXPECT_TRUE(std::filesystem::exists(program.File("preview-scenes/preview.png")));
}

TEST_F(PreviewTest, HeaderCarriesTheMarksAndTheRendererSize)
{
    Start();
    Texture *texture = NewTexture("Options");
    // Each choice flips a mark from its default: floor goes from 1 to 0 and sky from 0 to 1. Wall
    // isn't touched and must stay 1.
    Choose("Floor");  // off
    Choose("Sky");    // on
    Choose("64x64");
    ChooseRender();
    EXPECT_EQ(Include(),
              "#declare WALL   = 1;\n#declare FLOOR  = 0;\n#declare SKY    = 1;\n#declare IMG_WIDTH  = 64;\n"
              "#declare IMG_HEIGHT = 64;\nbackground { color rgb <1,1,1> }\n\n#declare KVN_TEXTURE = \n" +
                  std::string(texture->Text(0)));
    WaitForRender();
    ASSERT_NE(window->renderView->bitmap, nullptr);
    EXPECT_EQ(window->renderView->bitmap->size(), QSize(64, 64));
}

TEST_F(PreviewTest, NothingHappensWithoutACurrentTexture)
{
    Start();
    // A marker text: a render request that got as far as refreshing the view would overwrite it.
    window->textView->SetText("kept");
    ChooseRender();
    EXPECT_FALSE(window->renderView->rendering);
    EXPECT_FALSE(app->povInvoker->IsRunning());
    EXPECT_STREQ(window->textView->Text(), "kept");
    EXPECT_FALSE(std::filesystem::exists(program.File("preview-scenes/krtex.inc")));
}

TEST_F(PreviewTest, IncludeFileThatCannotBeWrittenBeepsAndRendersNothing)
{
    Start();
    NewTexture("Blocked");
    // A directory of the same name makes opening the file for writing fail for every user, which
    // permission bits would not do for root.
    std::filesystem::create_directory(program.File("preview-scenes/krtex.inc"));
    // The counter is a running total, so only the difference from this value says what the request
    // did.
    const int beeps = kit::BeepCount();
    ChooseRender();
    EXPECT_EQ(kit::BeepCount(), beeps + 1);
    EXPECT_FALSE(window->renderView->rendering);
    EXPECT_FALSE(app->povInvoker->IsRunning());
    // The text view was refreshed before the file was tried.
    EXPECT_EQ(std::string(window->textView->Text()).rfind("#declare Blocked = \n", 0), 0u);
}

TEST_F(PreviewTest, PovRayErrorIsShownAndThePreviousImageStays)
{
    Start();
    Texture *texture = NewTexture("Good");
    ChooseRender();
    WaitForRender();
    ASSERT_NE(window->renderView->bitmap, nullptr);
    // A copy by value, because the view owns its bitmap and may replace it during the second run.
    const QImage before = *window->renderView->bitmap;

    // The path is accepted although no such file exists, so the failure comes from POV-Ray during
    // the run and not from the setter.
    texture->pigment->type = PIGMENT_IMAGE_MAP;
    ASSERT_TRUE(texture->pigment->SetImagePath(program.File("missing.png").c_str()));
    const int beeps = kit::BeepCount();
    ChooseRender();
    WaitForRender();
    EXPECT_EQ(kit::BeepCount(), beeps + 1);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "");
    EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"Ok"});
    const std::string lead = "POV-Ray returned an error with the following message :\n\n";
    EXPECT_EQ(alerts[0].text.rfind(lead, 0), 0u) << alerts[0].text;
    // After the fixed lead, the rest of the alert must be the invoker's message and nothing else.
    EXPECT_EQ(alerts[0].text.substr(lead.size()), app->povInvoker->GetLastErrorMsg());
    EXPECT_NE(alerts[0].text.find("missing.png"), std::string::npos) << alerts[0].text;
    ASSERT_NE(window->renderView->bitmap, nullptr);
    // Compares size and pixels, not the pointer, so a reloaded but equal image would pass as well.
    EXPECT_EQ(*window->renderView->bitmap, before);
}

TEST_F(PreviewTest, RendererThatCannotStartSaysWhyAndClearsTheBand)
{
    Start();
    NewTexture("Nowhere");
    app->povInvoker->SetPovRayPath(program.File("no-povray-here").c_str());
    ChooseRender();
    WaitForRender();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_TRUE(app->povInvoker->LaunchFailed());
    // A failed launch shows the bare message, without the "returned an error" lead that a failed
    // run gets in the test above.
    EXPECT_EQ(alerts[0].text, app->povInvoker->GetLastErrorMsg());
    EXPECT_NE(alerts[0].text.find("no-povray-here"), std::string::npos) << alerts[0].text;
    EXPECT_FALSE(window->renderView->rendering);
    // No render came before in this test, so there is no earlier image that could stay.
    EXPECT_EQ(window->renderView->bitmap, nullptr);
}

TEST_F(PreviewTest, RequestDuringARenderRunsAfterItWithTheLatestEdit)
{
    Start();
    Texture *texture = NewTexture("Busy");
    ChooseRender();
    // There is no wait after the request: the rest of the test means something only while the
    // first run is still going.
    ASSERT_TRUE(app->povInvoker->IsRunning());
    ASSERT_TRUE(IncludeFileInUse());
    const std::string first = Include();

    texture->finish->ambient = 0.5f;
    ChooseRender();
    // Two requests with an edit before each: they must merge into one waiting render that carries
    // both values, ambient 0.5 and diffuse 0.25.
    texture->finish->diffuse = 0.25f;
    ChooseRender();
    // The running render's file is left alone; one request waits.
    EXPECT_TRUE(window->RenderPending());
    EXPECT_EQ(Include(), first);

    // The first run ends, the waiting one starts with the texture as it is now.
    QTRY_VERIFY_WITH_TIMEOUT(Include() != first, kRenderTimeout);
    EXPECT_FALSE(window->RenderPending());
    // Compared with the texture's present text, so a copy taken at the first waiting request,
    // without the diffuse edit, would fail here.
    EXPECT_EQ(Include(), std::string(kHeader96) + "#declare KVN_TEXTURE = \n" + texture->Text(0));
    EXPECT_TRUE(window->renderView->rendering);
    WaitForRender();
    EXPECT_TRUE(alerts.empty());
    EXPECT_FALSE(window->RenderPending());
    ASSERT_NE(window->renderView->bitmap, nullptr);
}

TEST_F(PreviewTest, ImageIsCentredInAGreyFrameAndTheBandCoversTheTop)
{
    // Right and bottom are inclusive, so this rectangle covers 221 by 211 pixels, the size the
    // grabbed picture is checked for.
    KrTexRenderView view(kit::Rect(0, 0, 220, 210));
    const QColor background(216, 216, 216), grey(176, 176, 176), white(255, 255, 255);
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 40));
    view.bitmap = std::make_unique<QImage>(picture);
    // Half of what the picture leaves free: (221 - 64) / 2 = 78.5 across and (211 - 64) / 2 = 73.5
    // down.
    EXPECT_FLOAT_EQ(view.ImageOrigin().x, 78.5f);
    EXPECT_FLOAT_EQ(view.ImageOrigin().y, 73.5f);

    QImage shot = view.grab().toImage();
    ASSERT_EQ(shot.size(), QSize(221, 211));
    // Drawn on whole pixels from (78, 73): the frame is the 6 pixels around.
    EXPECT_EQ(Pixel(shot, 78, 73), QColor(200, 30, 40));
    // The picture's last pixel: 78 + 63 = 141 and 73 + 63 = 136.
    EXPECT_EQ(Pixel(shot, 141, 136), QColor(200, 30, 40));
    // Outer and inner edge of the frame: columns 72 to 77 on the left and 142 to 147 on the right,
    // then the outermost rows 67 and 142.
    for (QPoint p : {QPoint(72, 100), QPoint(77, 100), QPoint(142, 100), QPoint(147, 100), QPoint(100, 67),
                     QPoint(100, 142)})
        EXPECT_EQ(Pixel(shot, p.x(), p.y()), grey) << p.x() << "," << p.y();
    // One pixel beyond the frame on each side, which pins its thickness to exactly 6.
    for (QPoint p : {QPoint(71, 100), QPoint(148, 100), QPoint(100, 66), QPoint(100, 143)})
        EXPECT_EQ(Pixel(shot, p.x(), p.y()), background) << p.x() << "," << p.y();

    view.rendering = true;
    shot = view.grab().toImage();
    EXPECT_EQ(view.BandFrame(), kit::Rect(5, 6, 215, 31));
    for (QPoint p : {QPoint(5, 6), QPoint(215, 31), QPoint(200, 10)})
        EXPECT_EQ(Pixel(shot, p.x(), p.y()), grey) << p.x() << "," << p.y();
    // Four points lie just outside the band. The fifth, (110, 105), is inside the area the picture
    // had, so it shows that the picture isn't drawn while rendering, though the bitmap is still
    // set.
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
    // Only pure white is counted, not the blended edges of letters, and the low limit leaves room
    // for different fonts.
    EXPECT_GT(whitePixels, 20);

    // An unreadable image leaves the view empty.
    view.rendering = false;
    // The bitmap set above is still there at this point, so a failed load must drop it and not
    // merely leave it alone.
    view.DisplayPreviewBitmap("/no/such/preview.png");
    EXPECT_EQ(view.bitmap, nullptr);
    view.DisplayPreviewBitmap(nullptr);
    EXPECT_EQ(view.bitmap, nullptr);
}

TEST_F(PreviewTest, ImageLargerThanTheViewIsShownWholeScaledToFit)
{
    KrTexRenderView view(kit::Rect(0, 0, 220, 210));
    const QColor grey(176, 176, 176), background(216, 216, 216);
    // Twice as wide as high, with a marked corner at each end.
    QImage picture(800, 400, QImage::Format_RGB32);
    picture.fill(QColor(30, 160, 40));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // The marks sit in opposite corners, so a cropped or mirrored picture would show the
            // wrong colour at one of them.
            picture.setPixelColor(x, y, QColor(200, 30, 40));
            picture.setPixelColor(799 - x, 399 - y, QColor(20, 30, 200));
        }
    view.bitmap = std::make_unique<QImage>(picture);

    // Inside the frame's 6 pixels, as wide as the view allows, half as high.
    const QRect shown = view.ImageFrame();
    // The width is 221 - 2 * 6 = 209. Half of that, 104.5, is cut to 104, and the top is (211 -
    // 104) / 2 = 53.5, cut to 53.
    EXPECT_EQ(shown, QRect(6, 53, 209, 104)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                              << shown.height();
    const QImage shot = view.grab().toImage();
    // Scaled by 209 / 800, a 40 pixel mark is still about 10 pixels wide, so 2 pixels in from the
    // corner is clear of smoothed edges.
    EXPECT_EQ(Pixel(shot, shown.left() + 2, shown.top() + 2), QColor(200, 30, 40));
    EXPECT_EQ(Pixel(shot, shown.right() - 2, shown.bottom() - 2), QColor(20, 30, 200));
    EXPECT_EQ(Pixel(shot, shown.center().x(), shown.center().y()), QColor(30, 160, 40));
    EXPECT_EQ(Pixel(shot, 2, shown.center().y()), grey);
    // The frame starts at row 53 - 6 = 47, so row 20 is above it.
    EXPECT_EQ(Pixel(shot, 110, 20), background);

    // One that fits keeps its own pixels.
    view.bitmap = std::make_unique<QImage>(picture.copy(0, 0, 209, 199));
    EXPECT_EQ(view.ImageFrame().size(), QSize(209, 199));
}
