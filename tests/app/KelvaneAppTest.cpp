#include "app/KelvaneApp.h"
#include "cli/CommandLine.h"
#include "edit/EditSession.h"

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
#include "model/Texture.h"
#include "settings/Scoped.h"
#include "render/PovInvoker.h"
#include "render/WorkFolder.h"
#include "support/TestPaths.h"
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
        setenv("XDG_CONFIG_HOME", settings.Path().c_str(), 1);
        kit::Alert::SetResponder([this](const kit::Alert &alert) {
            alerts.push_back(alert.Text());
            return 0;
        });
    }
    void TearDown() override { kit::Alert::SetResponder(nullptr); }

    std::unique_ptr<KelvaneApp> Start(const std::string &directory)
    {
        std::filesystem::create_directories(directory);
        return std::make_unique<KelvaneApp>(directory);
    }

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
    EXPECT_EQ(app, application.get());
}

TEST_F(AppTest, SetsUpThePreviewRendererFromTheSettings)
{
    auto application = Start(programs.File("Kelvane"));
    const std::string scenes = programs.File("Kelvane") + "/preview-scenes";
    EXPECT_EQ(app->povInvoker->Argument(1), "+I" + scenes + "/Cube.pov");
    EXPECT_EQ(app->povInvoker->Argument(2), std::string("+W96"));
    EXPECT_EQ(app->povInvoker->Argument(3), std::string("+H96"));
    EXPECT_EQ(app->povInvoker->Argument(5), std::string("+A0.300000"));
    EXPECT_EQ(app->povInvoker->Argument(11), std::string("+FN"));
    // The preview's image stays in its render's folder.
    EXPECT_EQ(app->povInvoker->Argument(12), nullptr);
}

// What a killed run of the program left in the runtime folder goes at the
// next start; the program's own folder is made by its first render only and
// goes when it ends.
TEST_F(AppTest, StartRemovesWorkFoldersOfKilledRunsAndMakesItsOwnOnlyToRender)
{
    TempDir runtime;
    ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.Path().c_str());
    WorkFolder::Remove();
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string stale = runtime.File(WorkFolder::NameFor(gone));
    const std::string running = runtime.File(WorkFolder::NameFor(getppid()));
    for (const std::string &folder : {stale, running})
        std::filesystem::create_directories(folder + "/job-3-abcdef");
    const std::string own = runtime.File(WorkFolder::NameFor(getpid()));
    {
        auto application = Start(programs.File("Kelvane"));
        EXPECT_FALSE(std::filesystem::exists(stale));
        EXPECT_TRUE(std::filesystem::exists(running));
        EXPECT_FALSE(std::filesystem::exists(own));
        EXPECT_EQ(WorkFolder::Path(), own);
        EXPECT_TRUE(std::filesystem::is_directory(own));
    }
    EXPECT_FALSE(std::filesystem::exists(own));
}

// A frame saved under a larger screen layout opens on this screen.
TEST_F(AppTest, TheMainWindowOpensOnTheScreenWhateverFrameWasSaved)
{
    {
        KrTexPrefs saved;
        saved.SetFrame(kit::Rect(50000, 50000, 50700, 50500));
        ASSERT_EQ(saved.Write(), kit::kOk);
    }
    auto application = Start(programs.File("Kelvane"));
    application->OpenMainWindow();
    const QRect shown = application->mainWindow->geometry();
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(shown))
        << shown.x() << "," << shown.y();
    EXPECT_EQ(shown.size(), QSize(701, 501));
}

TEST_F(AppTest, LibraryRoundTripThroughSaveAndLoad)
{
    const std::string directory = programs.File("Kelvane");
    {
        auto application = Start(directory);
        Texture *gold = application->AddTexture("Gold");
        gold->finish->metallic = 1.0f;
        Texture *gone = application->AddTexture("Gone");
        EXPECT_TRUE(application->Session()->DeleteTexture(gone));
        EXPECT_FALSE(application->Session()->DeleteTexture(gone));
        EXPECT_FALSE(application->Session()->DeleteTexture(nullptr));
        std::string error;
        EXPECT_TRUE(application->SaveTextures(&error)) << error;
    }
    auto application = Start(directory);
    application->LoadTextures();
    ASSERT_EQ(application->textures.size(), 1u);
    EXPECT_STREQ(application->textures[0]->name, "Gold");
    EXPECT_EQ(application->textures[0]->finish->metallic, 1.0f);
}

TEST_F(AppTest, EditsAreSavedOnceTheySettleWithoutWaitingForQuit)
{
    const std::string directory = programs.File("Kelvane");
    auto application = Start(directory);
    EditSession *session = application->Session();
    Texture *stone = session->AddNewTexture("Stone");
    const uint32_t drag = EditSession::NewStroke();
    for (float value : {0.2f, 0.4f, 0.6f})
        session->Set("Turbulence", &InPigment<&Pigment::turbulence>, value, drag);
    ASSERT_TRUE(application->SavePending());

    // What another process would find on disk once the edits have settled.
    auto onDisk = [&directory] {
        std::vector<Texture *> found;
        TextureLibrary(directory + "/textures").Load(&found);
        std::string names;
        for (Texture *texture : found) {
            names += std::string(texture->name) + "=" + std::to_string(texture->pigment->turbulence) + " ";
            delete texture;
        }
        return names;
    };
    EXPECT_EQ(onDisk(), "");
    QTRY_VERIFY_WITH_TIMEOUT(!application->SavePending(), 5 * KelvaneApp::kSaveDelayMs);
    EXPECT_EQ(onDisk(), "Stone=0.600000 ");

    // Undoing the new texture is an edit too: its file goes.
    session->Undo();
    session->Undo();
    ASSERT_EQ(session->Current(), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!application->SavePending(), 5 * KelvaneApp::kSaveDelayMs);
    EXPECT_EQ(onDisk(), "");
    session->Redo();
    EXPECT_EQ(session->Current(), stone);
    QTRY_VERIFY_WITH_TIMEOUT(!application->SavePending(), 5 * KelvaneApp::kSaveDelayMs);
    EXPECT_EQ(onDisk(), "Stone=0.000000 ");
}

TEST_F(AppTest, ExportsTheLibraryAsOneIncludeText)
{
    auto application = Start(programs.File("Kelvane"));
    const std::string path = programs.File("library.inc");
    const std::string header = "//\n// Texture Library generated with Kelvane 1.4.1\n//\n\n";
    EXPECT_TRUE(application->ExportTexturesToTextFile(path.c_str()));
    EXPECT_EQ(ReadFile(path), header);

    application->AddTexture("Wood2");
    EXPECT_TRUE(application->ExportTexturesToTextFile(path.c_str()));
    const std::string text = ReadFile(path);
    EXPECT_EQ(text.rfind(header, 0), 0u);
    EXPECT_NE(text.find("#declare Wood2 =\n\ttexture {\n"), std::string::npos);
    EXPECT_FALSE(application->ExportTexturesToTextFile(programs.File("no/such/dir/x.inc").c_str()));
}

TEST_F(AppTest, HelpPagesOpenAsFileUrls)
{
    std::vector<std::string> opened;
    kit::SetUrlOpener([&](const char *url) {
        opened.push_back(url);
        return true;
    });
    auto application = Start(programs.File("My Kelvane"));
    application->MessageReceived(std::make_unique<kit::Message>(MSG_SHOW_HELP).get());
    application->MessageReceived(std::make_unique<kit::Message>(MSG_SHOW_TUTORIAL).get());
    kit::SetUrlOpener(nullptr);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "file://" + programs.File("My%20Kelvane") + "/help/KVNHelp.html");
    EXPECT_EQ(opened[1], "file://" + programs.File("My%20Kelvane") + "/help/KVNTutorial.html");
}

TEST_F(AppTest, WithoutABrowserHelpOpensInTheProgramsOwnWindow)
{
    kit::SetUrlOpener([](const char *) { return false; });
    const std::string directory = programs.File("Kelvane");
    std::filesystem::create_directories(directory);
    std::filesystem::copy(testing_support::BinaryDir() + "/help", directory + "/help",
                          std::filesystem::copy_options::recursive);
    auto application = Start(directory);
    application->MessageReceived(std::make_unique<kit::Message>(MSG_SHOW_HELP).get());
    ASSERT_NE(application->helpWindow, nullptr);
    HelpWindow *window = application->helpWindow;
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Kelvane Help");
    EXPECT_TRUE(window->Browser()->toPlainText().contains("The main window"));

    // The same window shows the tutorial; Back returns to the help.
    application->MessageReceived(std::make_unique<kit::Message>(MSG_SHOW_TUTORIAL).get());
    EXPECT_EQ(application->helpWindow, window);
    EXPECT_EQ(window->Browser()->source().fileName(), "KVNTutorial.html");
    EXPECT_NE(window->windowTitle(), "Kelvane Help");
    window->Browser()->backward();
    EXPECT_EQ(window->Browser()->source().fileName(), "KVNHelp.html");
    kit::SetUrlOpener(nullptr);
}

TEST(CommandLineChoice, ACommandWordHelpOrVersionRunWithoutTheWindow)
{
    struct Case {
        std::vector<std::string> arguments;
        bool command;
    };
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
        std::vector<char *> argv;
        for (std::string &argument : line)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::string shown;
        for (const std::string &argument : line)
            shown += argument + " ";
        EXPECT_EQ(CommandLine::AsksForCommand(int(line.size()), argv.data()), row.command) << shown;
    }
}
