// Windows asked to quit by their close box, alerts and the application object.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QPointer>
#include <QTest>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include "KitTestSupport.h"
#include "kit/Alert.h"
#include "kit/AppDefs.h"
#include "kit/Application.h"

using kit::Rect;
using kit_test::RecordingWindow;

namespace {

// Puts windows, alerts and application objects through closing, answering and quitting, and checks
// who was asked and what is left. Quit requests are posted or come from close() or a signal, so
// the tests drain the kit's messages or call Run() before they look at the counts. Alerts are
// answered by a responder function or by a timer that presses a key inside the modal dialog.
// Windows that may delete themselves are made with new and watched through a QPointer, and this
// helper carries out the deletions deleteLater() has queued, which merely processing events may
// leave pending.
void DeleteLaterNow() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

TEST(Window, CloseBoxAsksQuitRequestedWhichDecides)
{
    QPointer<RecordingWindow> window = new RecordingWindow;
    window->Show();

    // The refused close is followed by a flush of deferred deletions too, so a window wrongly
    // queued for deletion would be gone before the next check.
    window->close();
    kit::DrainMessages();
    DeleteLaterNow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->quitRequests, 1);
    EXPECT_TRUE(window->isVisible()) << "QuitRequested said no";

    window->allowQuit = true;
    window->close();
    kit::DrainMessages();
    // At this point the window may be destroyed already or just hidden and waiting for its
    // deferred deletion; both are accepted until the flush below.
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    DeleteLaterNow();
    EXPECT_TRUE(window.isNull()) << "a window that quits is deleted";
}

TEST(Window, NotClosableWindowIgnoresTheCloseBox)
{
    // A window on the stack works here because the close must be ignored; one that quits is
    // deleted, which would be fatal for a local object.
    RecordingWindow window(Rect(100, 100, 299, 199), kit::kNotClosable | kit::kNotResizable);
    window.Show();
    window.close();
    kit::DrainMessages();
    // Zero requests means the close was turned down before QuitRequested() was reached, not that
    // QuitRequested() said no.
    EXPECT_EQ(window.quitRequests, 0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST(Window, FrameIsTheContentAreaOnScreen)
{
    kit::Window window(Rect(40, 60, 239, 159), "frame", kit::kModalWindow, kit::kNotResizable);
    // Bounds are the frame moved to the origin: 239 - 40 = 199 and 159 - 60 = 99.
    EXPECT_EQ(window.Frame(), Rect(40, 60, 239, 159));
    EXPECT_EQ(window.Bounds(), Rect(0, 0, 199, 99));
    EXPECT_EQ(window.windowModality(), Qt::ApplicationModal);
    // Moving keeps the size, so the far corner becomes 80 + 199 = 279 and 100 + 99 = 199.
    window.MoveTo(80, 100);
    EXPECT_EQ(window.Frame(), Rect(80, 100, 279, 199));
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "not resizable";
}

// A saved frame of another screen layout, or a damaged one, opens on the
// screen: moved in, and made smaller only when it is larger than the screen.
TEST(Window, ASavedFrameIsKeptOnTheScreen)
{
    // QRect::right() and bottom() name the last pixel inside, one less than left plus width, which
    // fits the inclusive edges of the kit's Rect.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const float left = float(available.left());
    const float top = float(available.top());
    const float right = float(available.right());
    const float bottom = float(available.bottom());
    // A frame that fits keeps its size when moved: 50000 to 50300 is 300 wide and ends up from
    // right - 300 to right. The damaged one has NaN as its left edge, so no width can be reckoned
    // from it, and a frame reaching 639 by 479 from the top left corner takes its place.
    struct Case {
        const char *title;
        Rect frame;
        Rect expected;
    } cases[] = {
        {"on the screen", Rect(left + 100, top + 100, left + 400, top + 300),
         Rect(left + 100, top + 100, left + 400, top + 300)},
        {"far right and down", Rect(50000, 50000, 50300, 50200), Rect(right - 300, bottom - 200, right, bottom)},
        {"above and left", Rect(-40000, -900, -39700, -700), Rect(left, top, left + 300, top + 200)},
        {"larger than the screen", Rect(-10, -10, right + 500, bottom + 500), Rect(left, top, right, bottom)},
        {"damaged", Rect(std::nanf(""), 0, 300, 200), Rect(left, top, left + 639, top + 479)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        const Rect kept = kit::Window::OnScreen(c.frame);
        EXPECT_EQ(kept, c.expected) << kept.left << "," << kept.top << "," << kept.right << "," << kept.bottom;
        // The kept frame is also given to a real window, to show that its content area, which
        // geometry() reports without decorations, lies inside the screen.
        RecordingWindow window(kept);
        EXPECT_TRUE(available.contains(window.geometry()));
    }
}

// The responder is static and so shared by all alerts; taking it away after each test lets the
// next one open a real dialog.
class AlertTest : public ::testing::Test {
protected:
    void TearDown() override { kit::Alert::SetResponder(nullptr); }
};

TEST_F(AlertTest, ResponderAnswersWithoutADialog)
{
    std::string seen;
    kit::Alert::SetResponder([&seen](const kit::Alert &alert) {
        // Everything the responder can read goes into one string, so a single comparison covers
        // title, text, button count, labels and shortcut. The shortcut appears as a decimal
        // number, 27 for Escape.
        seen = alert.Title() + "|" + alert.Text() + "|" + std::to_string(alert.CountButtons()) + "|" +
               alert.ButtonLabel(0) + "|" + alert.ButtonLabel(1) + "|" + std::to_string(alert.Shortcut(0));
        return 1;
    });
    // The null third label leaves two buttons, so index 2 has no label; the responder's 1 stands
    // for "Yes" and is what Go() returns.
    kit::Alert alert("Delete texture...", "Do you really want to delete this texture?", "No, don't do that!",
                     "Yes", nullptr, kit::kWarningAlert);
    alert.SetShortcut(0, kit::kEscapeKey);
    EXPECT_EQ(alert.Go(), 1);
    EXPECT_EQ(seen, "Delete texture...|Do you really want to delete this texture?|2|No, don't do that!|Yes|27");
    EXPECT_EQ(alert.ButtonLabel(2), nullptr);
}

// Presses `key` in the alert once it is up.
void PressInAlertWhenShown(Qt::Key key)
{
    // The timer has to outlive this function, which returns before the alert opens; it deletes
    // itself from its own callback, through deleteLater() because its signal is still being
    // emitted then.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, key] {
        // Until the dialog is up there is no modal widget, and the next tick 10 ms later tries
        // again. The ticks arrive because Go() runs an event loop while it waits.
        QWidget *dialog = QApplication::activeModalWidget();
        if (dialog == nullptr)
            return;
        // Stopped before the key press, so that no later tick can press the key a second time,
        // perhaps in the next case's alert.
        timer->stop();
        timer->deleteLater();
        QTest::keyClick(dialog, key);
    });
    timer->start(10);
}

TEST_F(AlertTest, RealDialogAnswersEscapeByShortcutAndEnterByTheDefaultButton)
{
    struct Case {
        Qt::Key key;
        int32_t defaultButton;  // -1: not set, the last
        int32_t expected;
    } cases[] = {{Qt::Key_Escape, -1, 0}, {Qt::Key_Return, -1, 2}, {Qt::Key_Return, 0, 0}, {Qt::Key_Enter, 1, 1}};
    // Without a default set, Return picks the last button, index 2 of three. Escape gives 0
    // through the shortcut, whatever the default, and Enter on the keypad counts like Return.
    for (const Case &c : cases) {
        kit::Alert alert("Question", "Which one?", "First", "Second", "Third", kit::kInfoAlert);
        alert.SetShortcut(0, kit::kEscapeKey);
        if (c.defaultButton >= 0)
            alert.SetDefault(c.defaultButton);
        // Armed before Go(), which does not return until the alert is answered.
        PressInAlertWhenShown(c.key);
        EXPECT_EQ(alert.Go(), c.expected) << c.key << " " << c.defaultButton;
    }
}

TEST_F(AlertTest, TheTextIsShownAsItIsNeverAsMarkup)
{
    kit::Alert alert("Replace file", "\"<b>old</b>.png\" exists already.", "Cancel", "Replace");
    // Starts as false, so the test also fails when no label with the text is found.
    bool plain = false;
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, &plain] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (dialog == nullptr)
            return;
        timer->stop();
        timer->deleteLater();
        // The label is recognised by a word of its text. Its format must be set to plain, as a
        // QLabel left to itself guesses from the tags and would show "old" in bold.
        for (QLabel *label : dialog->findChildren<QLabel *>())
            if (label->text().contains("exists"))
                plain = label->textFormat() == Qt::PlainText;
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    timer->start(10);
    alert.SetShortcut(0, kit::kEscapeKey);
    EXPECT_EQ(alert.Go(), 0);
    EXPECT_TRUE(plain);
}

// Counts the requests that reach the application and leaves the decision to the base class, which
// asks the windows; a test can thus tell one refused request from one never made.
class QuittingApplication : public kit::Application {
public:
    QuittingApplication() : kit::Application("application/x-vnd.Kr-Kelvane") {}
    bool QuitRequested() override
    {
        ++quitRequests;
        return kit::Application::QuitRequested();
    }
    void AboutRequested() override { ++aboutRequests; }
    void ReadyToRun() override { ready = true; }
    int quitRequests = 0;
    int aboutRequests = 0;
    bool ready = false;
};

TEST(Application, QuitRequestAsksTheWindowsAndEndsTheLoop)
{
    QuittingApplication application;
    EXPECT_EQ(kit::Application::Current(), &application);
    EXPECT_STREQ(application.Signature(), "application/x-vnd.Kr-Kelvane");
    EXPECT_EQ(QCoreApplication::instance(), qApp) << "uses the existing QApplication";

    QPointer<RecordingWindow> window = new RecordingWindow;
    window->Show();
    kit::PostMessage(&application, kit::kAboutRequested);
    kit::PostMessage(&application, kit::kQuitRequested);  // the window refuses
    // Draining delivers both posted messages without Run(), so the refusal can be checked while no
    // loop is there to end.
    kit::DrainMessages();
    EXPECT_EQ(application.aboutRequests, 1);
    EXPECT_EQ(application.quitRequests, 1);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->quitRequests, 1);

    window->allowQuit = true;
    // Posted before Run() starts, the request waits in the queue and is handled by the loop, which
    // then ends with 0. The counters go on from the refused round, hence 2 below.
    kit::PostMessage(&application, kit::kQuitRequested);
    EXPECT_EQ(application.Run(), 0);  // returns once the request is granted
    EXPECT_TRUE(application.ready);
    EXPECT_EQ(application.quitRequests, 2);
    DeleteLaterNow();
    EXPECT_TRUE(window.isNull());
}

// Ended from outside while it runs, the program quits as by its Quit item,
// asking its windows first, instead of dying on the spot.
TEST(Application, TerminationSignalsAskToQuit)
{
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(number));
        QuittingApplication application;
        QPointer<RecordingWindow> window = new RecordingWindow;
        window->Show();
        window->allowQuit = true;
        // The zero timer fires only once Run() has its loop going. Raised before that, the signal
        // could meet the default action and end the test program.
        QTimer::singleShot(0, [number] { raise(number); });
        EXPECT_EQ(application.Run(), 0);
        EXPECT_EQ(application.quitRequests, 1);
        // Having agreed to quit, the window may be deleted before Run() returns, so its count is
        // read only if it still exists.
        if (window) {
            EXPECT_EQ(window->quitRequests, 1);
        }
        DeleteLaterNow();
        // signal() returns the action it replaces, so this call checks what the run left behind
        // and sets the default in the same step.
        EXPECT_EQ(signal(number, SIG_DFL), SIG_DFL) << "the default action is back after the run";
    }
}

// A second signal while the windows are being asked (one of them shows an
// alert, which runs an event loop of its own) asks nothing more.
TEST(Application, ASecondSignalWaitsForTheAnswer)
{
    class AskingWindow : public RecordingWindow {
    public:
        bool QuitRequested() override
        {
            // Only the first question raises the second signal. Events are then processed for 100
            // ms, long enough for that signal to come through as a further request, which would
            // show as a count of 2.
            if (++asked == 1) {
                ::raise(SIGTERM);
                QElapsedTimer shown;
                shown.start();
                while (shown.elapsed() < 100)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            }
            return true;
        }
        int asked = 0;
    };
    QuittingApplication application;
    QPointer<AskingWindow> window = new AskingWindow;
    window->Show();
    QTimer::singleShot(0, [] { raise(SIGTERM); });
    EXPECT_EQ(application.Run(), 0);
    // Two signals were raised, one from the timer and one from inside the question, yet the
    // application is asked once.
    EXPECT_EQ(application.quitRequests, 1);
    if (window) {
        EXPECT_EQ(window->asked, 1);
    }
    DeleteLaterNow();
}

}  // namespace
