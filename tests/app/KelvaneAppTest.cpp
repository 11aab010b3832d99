/*
 * Runs the application object against real files in temporary folders: start-up, saving of the
 * library and settings, changes made by another process, export and help. Start() builds an
 * application on a given directory, and building a second one on the same directory is how a test
 * sees what the first left behind. Delayed saves need the event loop, so a test first checks that
 * work is pending and then waits in a macro that lets the loop run. The last test needs no
 * application and checks only how a command line is sorted into command or window.
 */
#include "app/KelvaneApp.h"
#include "cli/CommandLine.h"
#include "edit/EditSession.h"
#include "edit/Stroke.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "library/TextureLibrary.h"
#include "settings/KrTexPrefs.h"
#include "kit/Alert.h"
#include "kit/Desktop.h"
#include "kit/MenuBar.h"
#include "kit/MenuItem.h"
#include "kit/Menu.h"
#include <QAction>
#include "model/Texture.h"
#include "settings/Scoped.h"
#include "render/PovInvoker.h"
#include "render/WorkFolder.h"
#include "support/DefaultLibrary.h"
#include "support/OtherProgram.h"
#include "support/TestPaths.h"
#include "dialogs/HelpPages.h"
#include "ui/PreviewController.h"
#include "ui/LibraryTreeView.h"
#include "ui/MainWindow.h"
#include "dialogs/HelpWindow.h"

#include <QTextBrowser>

using testing_support::ReadFile;
using testing_support::TempDir;

namespace {

// A program directory of its own and a settings folder of its own for each
// test, with every alert answered and counted.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be set before an application or a preferences object is made, so that settings are
        // read and written in this test's folder.
        setenv("XDG_CONFIG_HOME", settings.Path().c_str(), 1);
        // No test waits for a person: an alert is recorded and answered with 0 at once. The texts
        // stay in the order raised, so alerts.back() is the latest.
        kit::Alert::SetResponder([this](const kit::Alert &alert) {
            alerts.push_back(alert.Text());
            return 0;
        });
    }
    // The responder holds a pointer to this fixture, so it has to go before the fixture does.
    void TearDown() override { kit::Alert::SetResponder(nullptr); }

    std::unique_ptr<KelvaneApp> Start(const std::string &directory)
    {
        // Does nothing for a directory that exists, so a test may fill the directory first or
        // start twice on it.
        std::filesystem::create_directories(directory);
        return std::make_unique<KelvaneApp>(directory);
    }

    // These outlive the application, which is a local of the test body and is destroyed before the
    // fixture's folders.
    TempDir settings;
    TempDir programs;
    std::vector<std::string> alerts;
};

}  // namespace

// POV-Ray never sees the program's folder, so a blank in it is no matter.
TEST_F(AppTest, AProgramPathWithABlankStartsWithoutAWarning)
{
    auto application = Start(programs.File("My Tools"));
    EXPECT_TRUE(alerts.empty());
}

TEST_F(AppTest, SetsUpThePreviewRendererFromTheSettings)
{
    auto application = Start(programs.File("Kelvane"));
    const std::string scenes = programs.File("Kelvane") + "/preview-scenes";
    EXPECT_EQ(application->RenderSettings().Argument(1), "+I" + scenes + "/Cube.pov");
    EXPECT_EQ(application->RenderSettings().Argument(2), std::string("+W96"));
    EXPECT_EQ(application->RenderSettings().Argument(3), std::string("+H96"));
    EXPECT_EQ(application->RenderSettings().Argument(5), std::string("+A0.300000"));
    EXPECT_EQ(application->RenderSettings().Argument(11), std::string("+FN"));
    // The preview's image stays in its render's folder.
    EXPECT_EQ(application->RenderSettings().Argument(12), nullptr);
}

// What a killed run of the program left in the runtime folder goes at the
// next start; the program's own folder is made by its first render only and
// goes when it ends.
TEST_F(AppTest, StartRemovesWorkFoldersOfKilledRunsAndMakesItsOwnOnlyToRender)
{
    TempDir runtime;
    ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.Path().c_str());
    // Tests may share one process, so a work folder left from an earlier one is dropped here;
    // otherwise the later check that none exists yet could fail.
    WorkFolder::Remove();
    // A child that ends at once supplies a process id that was real and is no longer running. It
    // leaves with _exit() so that it does not run the exit handlers inherited from the test
    // program.
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    // Until it is reaped, the ended child still occupies its process id and could pass for a
    // running program.
    waitpid(gone, nullptr, 0);
    const std::string stale = runtime.File(WorkFolder::NameFor(gone));
    // The parent process is alive throughout the test, so a folder bearing its id must survive the
    // clean-up.
    const std::string running = runtime.File(WorkFolder::NameFor(getppid()));
    // The job folder inside makes both folders non-empty, so removing the stale one has to be
    // recursive.
    for (const std::string &folder : {stale, running})
        std::filesystem::create_directories(folder + "/job-3-abcdef");
    const std::string own = runtime.File(WorkFolder::NameFor(getpid()));
    {
        auto application = Start(programs.File("Kelvane"));
        EXPECT_FALSE(std::filesystem::exists(stale));
        EXPECT_TRUE(std::filesystem::exists(running));
        // Must come before the call to Path() below, since that call is what creates the folder.
        EXPECT_FALSE(std::filesystem::exists(own));
        EXPECT_EQ(WorkFolder::Path(), own);
        EXPECT_TRUE(std::filesystem::is_directory(own));
    }
    // The application was destroyed at the end of the block, and its work folder went with it.
    EXPECT_FALSE(std::filesystem::exists(own));
}

// A frame saved under a larger screen layout opens on this screen.
TEST_F(AppTest, TheMainWindowOpensOnTheScreenWhateverFrameWasSaved)
{
    {
        KrTexPrefs saved;
        // Far beyond the edge of an ordinary screen, yet of a size that fits one: 700 by 500
        // between its corner coordinates.
        saved.SetFrame(kit::Rect(50000, 50000, 50700, 50500));
        ASSERT_EQ(saved.Write(), kit::kOk);
    }
    auto application = Start(programs.File("Kelvane"));
    application->OpenMainWindow();
    const QRect shown = application->mainWindow->geometry();
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(shown))
        << shown.x() << "," << shown.y();
    // Only the position is corrected. A kit::Rect includes both its edges, so 50000 to 50700 is
    // 701 pixels wide and 50000 to 50500 is 501 high.
    EXPECT_EQ(shown.size(), QSize(701, 501));
}

TEST_F(AppTest, LibraryRoundTripThroughSaveAndLoad)
{
    const std::string directory = programs.File("Kelvane");
    {
        auto application = Start(directory);
        Texture *gold = application->Document().AddTexture("Gold");
        gold->finish->metallic = 1.0f;
        Texture *gone = application->Document().AddTexture("Gone");
        EXPECT_TRUE(application->Session()->DeleteTexture(gone));
        // Deleting succeeds once. The same texture again, or null, is refused with false and is no
        // error.
        EXPECT_FALSE(application->Session()->DeleteTexture(gone));
        EXPECT_FALSE(application->Session()->DeleteTexture(nullptr));
        std::string error;
        EXPECT_TRUE(application->SaveTextures(&error)) << error;
    }
    // The first application is gone by now, so whatever this one reads came from disk. Finding a
    // single texture shows that the deleted one was not written.
    auto application = Start(directory);
    application->Document().ReadAll();
    ASSERT_EQ(application->Document().Textures().size(), 1u);
    EXPECT_STREQ(application->Document().Textures()[0]->name, "Gold");
    EXPECT_EQ(application->Document().Textures()[0]->finish->metallic, 1.0f);
}

TEST_F(AppTest, EditsAreSavedOnceTheySettleWithoutWaitingForQuit)
{
    const std::string directory = programs.File("Kelvane");
    auto application = Start(directory);
    EditSession *session = application->Session();
    Texture *stone = session->AddNewTexture("Stone");
    // One stroke id for all three values makes them a single undo step, as a drag of a slider
    // would be.
    const uint32_t drag = NewStroke();
    for (float value : {0.2f, 0.4f, 0.6f})
        session->Set("Turbulence", &InPigment<&Pigment::turbulence>, value, drag);
    // No event loop has run since the edits, so the save is still waiting; this also keeps the
    // later wait from passing trivially.
    ASSERT_TRUE(application->SavePending());

    // What another process would find on disk once the edits have settled.
    auto onDisk = [&directory] {
        // Reads through a library object of its own, so the application's memory has no part in
        // the result. Load() hands over the textures, which are deleted here.
        std::vector<Texture *> found;
        TextureLibrary(directory + "/textures").Load(&found);
        std::string names;
        for (Texture *texture : found) {
            // std::to_string() prints six decimals, which is why 0.6 is expected as "0.600000".
            names += std::string(texture->name) + "=" + std::to_string(texture->pigment->turbulence) + " ";
            delete texture;
        }
        return names;
    };
    EXPECT_EQ(onDisk(), "");
    // The macro runs the event loop while it waits, which lets the delayed save happen. Five times
    // the delay leaves room for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(!application->SavePending(), 5 * KelvaneApp::kSaveDelayMs);
    EXPECT_EQ(onDisk(), "Stone=0.600000 ");

    // Undoing the new texture is an edit too: its file goes.
    session->Undo();
    // The first undo took back the whole drag, from 0.6 to the value before 0.2; this one takes
    // back the adding of the texture.
    session->Undo();
    ASSERT_EQ(session->Current(), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!application->SavePending(), 5 * KelvaneApp::kSaveDelayMs);
    EXPECT_EQ(onDisk(), "");
    // One redo brings back the texture but not the drag, so the file returns with a turbulence of
    // 0. The session must also hand back the same object as before, not a copy.
    session->Redo();
    EXPECT_EQ(session->Current(), stone);
    QTRY_VERIFY_WITH_TIMEOUT(!application->SavePending(), 5 * KelvaneApp::kSaveDelayMs);
    EXPECT_EQ(onDisk(), "Stone=0.000000 ");
}

// A run that is killed keeps what the user chose before: the window's size
// and the render options are in the settings file soon after they change.
TEST_F(AppTest, SettingsAreWrittenShortlyAfterTheyChangeWithoutWaitingForQuit)
{
    const std::string directory = programs.File("Kelvane");
    std::filesystem::create_directories(directory);
    // The preview scenes are looked up below the program's directory, so they have to be there
    // before the window opens.
    std::filesystem::copy(testing_support::BinaryDir() + "/preview-scenes", directory + "/preview-scenes",
                          std::filesystem::copy_options::recursive);
    auto application = Start(directory);
    application->OpenMainWindow();
    MainWindow *window = application->mainWindow;
    // Triggers the menu's own action, so the change takes the path of a user's choice.
    window->Menus()->FindItem("Quality")->Submenu()->FindItem("3")->Action()->trigger();
    window->ResizeTo(720, 500);
    // Checked before the event loop runs again; without it the wait below could succeed with
    // nothing ever scheduled.
    ASSERT_TRUE(application->SettingsPending());
    QTRY_VERIFY_WITH_TIMEOUT(!application->SettingsPending(), 5 * KelvaneApp::kSettingsDelayMs);

    // A fresh object reads the file, so the values compared are those on disk and not the
    // application's.
    KrTexPrefs stored;
    ASSERT_EQ(stored.Read(), kit::kOk);
    EXPECT_EQ(stored.renderQuality, 3);
    // Compared with the frame the window really has, not with the 720 by 500 asked for.
    EXPECT_EQ(stored.frame, window->Frame());
}

// Edits closer together than the save delay are saved while they go on, not
// only once they pause.
TEST_F(AppTest, ABurstOfEditsIsSavedWhileItGoesOn)
{
    const std::string directory = programs.File("Kelvane");
    auto application = Start(directory);
    EditSession *session = application->Session();
    session->AddNewTexture("Stone");
    auto savedTurbulence = [&directory] {
        std::vector<Texture *> found;
        // The folder is read over and over while saves may be under way, so messages on standard
        // error are swallowed here.
        testing::internal::CaptureStderr();
        TextureLibrary(directory + "/textures").Load(&found);
        testing::internal::GetCapturedStderr();
        // Stands for no texture on disk. The values set below start at 0.01, so any result from 0
        // up means that a save took place.
        float turbulence = -1;
        for (Texture *texture : found) {
            turbulence = texture->pigment->turbulence;
            delete texture;
        }
        return turbulence;
    };
    float saved = -1;
    QElapsedTimer burst;
    burst.start();
    for (int i = 1; saved < 0 && burst.elapsed() < 3 * KelvaneApp::kLongestSaveDelayMs; ++i) {
        // Every edit is a stroke of its own with a new value: 0.01, 0.02 and so on.
        session->Set("Turbulence", &InPigment<&Pigment::turbulence>, i / 100.0f, NewStroke());
        // Half the save delay, so the next edit arrives before the pause that would normally bring
        // on a save. A delay that merely restarted with each edit would never run out here.
        QTest::qWait(KelvaneApp::kSaveDelayMs / 2);
        saved = savedTurbulence();
    }
    EXPECT_GE(saved, 0.0f) << "nothing saved during " << burst.elapsed() << " ms of edits";
}

// A folder that is not the one the library was read from holds files the
// program never listed: nothing is written there, and the user is told once.
TEST_F(AppTest, ALibraryFolderRemovedOrReplacedWhileRunningIsSaidAndNeverWrittenInto)
{
    for (bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "removed");
        // Both passes share the fixture, and the count further down must cover this pass alone.
        alerts.clear();
        const std::string directory = programs.File(replaced ? "replaced" : "removed");
        const std::string folder = directory + "/textures";
        {
            std::vector<Texture *> wood{new Texture("Wood")};
            ASSERT_TRUE(TextureLibrary(folder).Save(wood, nullptr, nullptr));
            delete wood[0];
        }
        auto application = Start(directory);
        // Reads the library while the original folder is still in place, so the document knows
        // which folder it belongs to before that is moved away.
        application->Document().ReadAll();
        // Moved rather than deleted, so that its contents can be inspected at the end.
        std::filesystem::rename(folder, folder + ".moved");
        if (replaced)
            std::filesystem::create_directory(folder);

        testing::internal::CaptureStderr();
        EditSession *session = application->Session();
        session->AddNewTexture("Stone");
        QTRY_VERIFY_WITH_TIMEOUT(!application->SavePending(), 2 * KelvaneApp::kLongestSaveDelayMs);
        session->AddNewTexture("Clay");
        // A second edit gives the alert a chance to appear again. The pending state ends after
        // each attempt although nothing could be written.
        QTRY_VERIFY_WITH_TIMEOUT(!application->SavePending(), 2 * KelvaneApp::kLongestSaveDelayMs);
        std::string error;
        // A direct save fails too and returns the text already shown, without raising another
        // alert.
        EXPECT_FALSE(application->SaveTextures(&error));
        testing::internal::GetCapturedStderr();

        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_NE(alerts[0].find(replaced ? "was replaced" : "was removed"), std::string::npos) << alerts[0];
        EXPECT_EQ(error, alerts[0]);
        // A removed folder must not be made again, and a replaced one must remain.
        EXPECT_EQ(std::filesystem::exists(folder), replaced);
        // Asked only in this case, because is_empty() throws for a path that does not exist.
        if (replaced) {
            EXPECT_TRUE(std::filesystem::is_empty(folder));
        }
        EXPECT_EQ(ReadFile(folder + ".moved/Wood.kvn").empty(), false);
        // Only Wood.kvn is left in the moved folder, so the new textures did not follow it there.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder + ".moved"),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

// Another program's saves show in the open window: a new texture gets its
// row, the current texture changed there stays current and shows the other's
// version, and a texture changed in both is kept twice, which is said.
TEST_F(AppTest, AnotherProgramsSavesShowInTheWindow)
{
    using testing_support::Named;
    const std::string directory = programs.File("Kelvane");
    std::filesystem::create_directories(directory);
    std::filesystem::copy(testing_support::BinaryDir() + "/preview-scenes", directory + "/preview-scenes",
                          std::filesystem::copy_options::recursive);
    testing_support::WriteLibrary(directory + "/textures", {"Elm", "Oak"});
    auto application = Start(directory);
    application->OpenMainWindow();
    MainWindow *window = application->mainWindow;
    LibraryDocument &document = application->Document();
    document.ReadAll();
    Texture *elm = Named(document, "Elm");
    EditSession *session = application->Session();
    session->Select(Named(document, "Oak"));
    // Leaves Oak with a change of its own, 0.5, that the other program does not know of. Elm is
    // then selected but not edited, so only Oak can conflict.
    session->Set("Ambient", &InFinish<&Finish::ambient>, 0.5f);
    session->Select(elm);

    ASSERT_EQ(testing_support::RunOtherProgram(directory + "/textures",
                                               [](LibraryDocument &other) {
                                                   // Both textures get 0.9 there. Elm, unchanged here,
                                                   // can simply take it, while Oak now stands at 0.5
                                                   // here and 0.9 on the other side.
                                                   for (const char *name : {"Elm", "Oak"}) {
                                                       other.Session().Select(Named(other, name));
                                                       other.Session().Set("Ambient", &InFinish<&Finish::ambient>,
                                                                           0.9f);
                                                   }
                                                   other.Session().AddNewTexture("Fresh");
                                               }),
              0);
    // Four textures are Elm, Fresh and the two versions of Oak.
    QTRY_VERIFY_WITH_TIMEOUT(Named(document, "Fresh") != nullptr && document.Textures().size() == 4, 10000);
    EXPECT_NE(window->Tree()->RowOf(Named(document, "Fresh")), nullptr);
    // The same object must still be current, so a refresh has to update a texture in place;
    // pointers held elsewhere rely on that.
    EXPECT_EQ(session->Current(), elm);
    EXPECT_EQ(window->CurrentTextureRow(), window->Tree()->RowOf(elm));
    EXPECT_FLOAT_EQ(elm->finish->ambient, 0.9f);
    // Whichever came first, the refresh or this window's save, both Oaks
    // stay and the user hears of it.
    QTRY_VERIFY_WITH_TIMEOUT(!alerts.empty(), 10000);
    EXPECT_NE(alerts.back().find("Oak"), std::string::npos) << alerts.back();
}

TEST_F(AppTest, ExportsTheLibraryAsOneIncludeText)
{
    auto application = Start(programs.File("Kelvane"));
    const std::string path = programs.File("library.inc");
    // Spells out the release number, so it has to change together with KelvaneApp::kRelease.
    const std::string header = "//\n// Texture Library generated with Kelvane 1.4.1\n//\n\n";
    EXPECT_TRUE(application->Document().ExportInclude(path.c_str(), KelvaneApp::kRelease));
    // An empty library still exports successfully, as the header alone.
    EXPECT_EQ(ReadFile(path), header);

    application->Document().AddTexture("Wood2");
    EXPECT_TRUE(application->Document().ExportInclude(path.c_str(), KelvaneApp::kRelease));
    const std::string text = ReadFile(path);
    // rfind() with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(text.rfind(header, 0), 0u);
    EXPECT_NE(text.find("#declare Wood2 =\n\ttexture {\n"), std::string::npos);
    // The parent folder does not exist, so the file cannot be created and the export reports
    // false.
    EXPECT_FALSE(application->Document().ExportInclude(programs.File("no/such/dir/x.inc").c_str(), KelvaneApp::kRelease));
}

TEST_F(AppTest, HelpPagesOpenAsFileUrls)
{
    std::vector<std::string> opened;
    // Returning true tells the program that the page was opened, and no browser is started.
    kit::SetUrlOpener([&](const char *url) {
        opened.push_back(url);
        return true;
    });
    auto application = Start(programs.File("My Kelvane"));
    application->Help().ShowHelp();
    application->Help().ShowTutorial();
    // The opener refers to a local vector, so it is reset before an assertion can leave the test
    // early.
    kit::SetUrlOpener(nullptr);
    ASSERT_EQ(opened.size(), 2u);
    // The blank in the directory's name must be escaped as %20 to make a valid URL.
    EXPECT_EQ(opened[0], "file://" + programs.File("My%20Kelvane") + "/help/KVNHelp.html");
    EXPECT_EQ(opened[1], "file://" + programs.File("My%20Kelvane") + "/help/KVNTutorial.html");
}

TEST_F(AppTest, WithoutABrowserHelpOpensInTheProgramsOwnWindow)
{
    // Answering false stands for a system where no browser could be started.
    kit::SetUrlOpener([](const char *) { return false; });
    const std::string directory = programs.File("Kelvane");
    std::filesystem::create_directories(directory);
    // The window shows the real pages, so they must lie in the program's directory.
    std::filesystem::copy(testing_support::BinaryDir() + "/help", directory + "/help",
                          std::filesystem::copy_options::recursive);
    auto application = Start(directory);
    application->Help().ShowHelp();
    ASSERT_NE(application->Help().Window(), nullptr);
    HelpWindow *window = application->Help().Window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Kelvane Help");
    EXPECT_TRUE(window->Browser()->toPlainText().contains("The main window"));

    // The same window shows the tutorial; Back returns to the help.
    application->Help().ShowTutorial();
    // The window is reused, and this is what gives Back a page to return to.
    EXPECT_EQ(application->Help().Window(), window);
    EXPECT_EQ(window->Browser()->source().fileName(), "KVNTutorial.html");
    EXPECT_NE(window->windowTitle(), "Kelvane Help");
    window->Browser()->backward();
    EXPECT_EQ(window->Browser()->source().fileName(), "KVNHelp.html");
    // The opener is shared by the whole process and would otherwise stay in force for later tests.
    kit::SetUrlOpener(nullptr);
}

TEST(CommandLineChoice, ACommandWordHelpOrVersionRunWithoutTheWindow)
{
    struct Case {
        std::vector<std::string> arguments;
        bool command;
    };
    // The window is chosen when the options and their values leave no word over and neither help
    // nor the version is asked for. An option that takes a value consumes the next word, so "list"
    // after --library is a folder, but after "--library /tmp/lib" it is a command.
    const Case cases[] = {
        {{}, false},
        {{"-platform", "offscreen"}, false},  // Qt's options of the window
        {{"-style", "Fusion", "--library", "list"}, false},  // a library folder called "list"
        {{"--library=/tmp/lib"}, false},
        {{"--debug-log", "trace.txt"}, false},
        {{"--library", "/tmp/lib", "list"}, true},
        {{"-style", "Fusion", "export", "-"}, true},
        {{"--help"}, true},
        {{"-v"}, true},
        {{"lsit"}, true},  // told it is no command, not taken for the window
        {{"--", "list"}, true},
    };
    for (const Case &row : cases) {
        std::vector<std::string> line{"kelvane"};
        line.insert(line.end(), row.arguments.begin(), row.arguments.end());
        // The pointers refer into the strings of `line`, which must not change after this.
        std::vector<char *> argv;
        for (std::string &argument : line)
            argv.push_back(argument.data());
        // A main() argument list ends with a null pointer that its count leaves out, hence
        // line.size() below.
        argv.push_back(nullptr);
        std::string shown;
        for (const std::string &argument : line)
            shown += argument + " ";
        EXPECT_EQ(CommandLine::AsksForCommand(int(line.size()), argv.data()), row.command) << shown;
    }
}
