// File panels: what confirming posts, which paths are accepted, and which
// entries the filter lets the open panel list.
#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <map>
#include <pwd.h>
#include <set>
#include <unistd.h>

#include "ListsTestSupport.h"
#include "kit/AppDefs.h"
#include "kit/FilePanel.h"
#include "kit/RefFilter.h"
#include "support/TestPaths.h"

using kit::FilePanel;
using kit::FileRef;
using kit::Message;
using lists_test::Recorder;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Runs open and save panels on a temporary folder and checks which paths they accept, what they
// deliver and what they list. Most choices go through AcceptPath(), which takes a path as the user
// would type it; one test also clicks the dialog's own button. An accepted path closes the panel
// at once, but its message or call waits in the queue, so the tests drain the messages before they
// look. The filter test confirms nothing and reads the rows through the dialog's proxy model.
constexpr uint32_t kExportTextureText = 0x801f;

// Lists PNG images only, and notes what it was asked about one folder (the
// dialog looks at the folders above too).
class PngFilter : public kit::RefFilter {
public:
    explicit PngFilter(std::string folder) : folder(std::move(folder)) {}
    bool Filter(const FileRef &ref, const struct stat *st, const char *mimeType) override
    {
        // Folders are compared as plain strings, so the filter must be given the path in the same
        // spelling as the panel. Names asked about again overwrite their entry, while a single
        // missing stat leaves "examined" false for good.
        if (ref.directory == folder) {
            asked[ref.name] = mimeType;
            examined = examined && st != nullptr;
        }
        // The answer rests on the MIME type alone and is given for other folders too, although
        // those are not noted.
        return std::string(mimeType) == "image/png";
    }
    std::string folder;
    std::map<std::string, std::string> asked;
    bool examined = true;
};

TEST(FilePanel, OpenPanelPostsTheChosenFileWithTheMessageFields)
{
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir.File("brick.png"), "not really a png"));
    QDir(QString::fromStdString(dir.Path())).mkdir("maps");
    Recorder app;
    // The address of this local serves as a recognisable pointer value that must come back
    // unchanged in the posted message.
    int handler = 0;
    auto *message = new Message(kit::kRefsReceived);
    message->AddPointer("handler", &handler);
    FilePanel panel(kit::kOpenPanel, &app, dir.Path().c_str(), false, false, message);
    panel.SetTitle("Choose an image");
    panel.Show();
    EXPECT_TRUE(panel.IsShowing());
    EXPECT_EQ(panel.Dialog()->windowTitle(), "Choose an image");

    // Bare names are looked up in the panel's folder. A refused path leaves the panel open, so the
    // user could correct it.
    EXPECT_FALSE(panel.AcceptPath("missing.png"));
    EXPECT_FALSE(panel.AcceptPath("maps")) << "a folder is opened, not chosen";
    EXPECT_TRUE(panel.IsShowing());
    // The detour through "maps" is cleaned away: the posted reference holds the folder itself and
    // "brick.png", as the comparison further down shows.
    EXPECT_TRUE(panel.AcceptPath("maps/../brick.png"));
    EXPECT_FALSE(panel.IsShowing());
    // The dialog's own confirmation takes the same road.
    panel.Show();
    panel.Dialog()->selectFile(QString::fromStdString(dir.File("brick.png")));
    auto *buttons = panel.Dialog()->findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
    EXPECT_FALSE(panel.IsShowing());
    kit::DrainMessages();

    // One message for each of the two confirmations; the assertion guards the indexing that
    // follows.
    ASSERT_EQ(app.received.size(), 2u);
    EXPECT_EQ(app.received[0], app.received[1]);
    const Message &refs = app.received[0];
    EXPECT_EQ(refs.what, kit::kRefsReceived);
    FileRef ref;
    EXPECT_EQ(refs.FindRef("refs", &ref), kit::kOk);
    EXPECT_EQ(ref, (FileRef{dir.Path(), "brick.png"}));
    // Still one reference after two confirmations. Had the panel added to the same message each
    // time, the second would hold two and differ from the first.
    EXPECT_EQ(refs.CountValues("refs"), 1);
    void *pointer = nullptr;
    EXPECT_EQ(refs.FindPointer("handler", &pointer), kit::kOk);
    EXPECT_EQ(pointer, &handler);
}

TEST(FilePanel, SavePanelPostsTheFolderAndTheTypedName)
{
    TempDir dir;
    QDir(QString::fromStdString(dir.Path())).mkdir("sub");
    Recorder window;
    FilePanel panel(kit::kSavePanel, &window, dir.Path().c_str());
    auto *message = new Message(kit::kRefsReceived);
    message->AddInt32("type", int32_t(kExportTextureText));
    panel.SetMessage(message);

    struct Case {
        std::string typed;
        bool accepted;
        std::string directory;
        const char *name;
    };
    // None of the accepted files exists: a save panel needs only an existing folder to put the
    // name in. "sub" is refused as a folder itself, "nowhere/x.inc" because its folder is missing,
    // and the empty name because it names nothing.
    const Case cases[] = {
        {"marble.inc", true, dir.Path(), "marble.inc"},
        {"sub/../sub/wood.inc", true, dir.Path() + "/sub", "wood.inc"},
        {dir.Path() + "/abs.inc", true, dir.Path(), "abs.inc"},
        {"sub", false, "", ""},
        {"nowhere/x.inc", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case &c : cases) {
        window.received.clear();
        // Shown again in each round, since an accepted path closes the panel.
        panel.Show();
        EXPECT_EQ(panel.AcceptPath(c.typed.c_str()), c.accepted) << c.typed;
        kit::DrainMessages();
        if (!c.accepted) {
            EXPECT_TRUE(window.received.empty()) << c.typed;
            continue;
        }
        ASSERT_EQ(window.received.size(), 1u) << c.typed;
        const Message &saved = window.received[0];
        FileRef directory;
        std::string name;
        int32_t type = 0;
        EXPECT_EQ(saved.FindRef("directory", &directory), kit::kOk);
        // The folder travels as a reference with its whole path as the directory and an empty
        // name; the typed name comes in a field of its own.
        EXPECT_EQ(directory, (FileRef{c.directory, ""})) << c.typed;
        EXPECT_EQ(saved.FindString("name", &name), kit::kOk);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(saved.FindInt32("type", &type), kit::kOk);
        EXPECT_EQ(type, int32_t(kExportTextureText));
        EXPECT_EQ(saved.CountValues("name"), 1) << "a fresh copy each time";
    }

    // A panel with a call hands it the same, once the panel is done, and
    // posts nothing.
    std::vector<FileRef> chosen;
    panel.SetChosen([&chosen](const std::vector<FileRef> &entries) { chosen = entries; });
    window.received.clear();
    panel.Show();
    ASSERT_TRUE(panel.AcceptPath("sub/../sub/wood.inc"));
    // Accepting only queues the call; it is made while the messages are drained.
    EXPECT_TRUE(chosen.empty());
    kit::DrainMessages();
    EXPECT_EQ(chosen, (std::vector<FileRef>{{dir.Path() + "/sub", "wood.inc"}}));
    EXPECT_TRUE(window.received.empty());
}

// A shown dialog keeps its state in Qt's own settings file; that file and
// every other folder Qt would write as this user are the test run's own.
TEST(FilePanel, QtWritesOnlyIntoTheTestRunsUserFolders)
{
    TempDir dir;
    Recorder window;
    {
        // The panel lives in a scope of its own because QFileDialog saves its state when it is
        // destroyed, which should be over before the folders are examined.
        FilePanel panel(kit::kSavePanel, &window, dir.Path().c_str());
        panel.Show();
        kit::DrainMessages();
    }
    // HOME points to a folder directly inside the run's root, so its parent is the root that all
    // the paths must lie in.
    const QString root = QDir::cleanPath(QDir(qEnvironmentVariable("HOME")).absoluteFilePath(".."));
    ASSERT_TRUE(QDir(root).dirName().startsWith("kelvane-home-")) << root.toStdString();
    // The account database gives the user's real home folder even when HOME has been pointed
    // elsewhere.
    const passwd *entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    const QString account = QString::fromLocal8Bit(entry->pw_dir);
    QStringList written = {QSettings(QSettings::UserScope, "QtProject").fileName()};
    for (QStandardPaths::StandardLocation location :
         {QStandardPaths::HomeLocation, QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation,
          QStandardPaths::GenericCacheLocation, QStandardPaths::RuntimeLocation})
        written << QStandardPaths::writableLocation(location);
    for (const QString &path : written) {
        // The slash at the end matters: without it a sibling such as "kelvane-home-12" would pass
        // as lying inside "kelvane-home-1".
        EXPECT_TRUE(QDir::cleanPath(path).startsWith(QDir::cleanPath(root) + "/")) << path.toStdString();
        // With "/" as the account's home every absolute path lies below it, so the comparison
        // would tell nothing.
        if (account != "/") {
            EXPECT_FALSE(path.startsWith(account + "/")) << path.toStdString();
        }
    }
}

TEST(FilePanel, TheFilterDecidesWhatIsListedButFoldersStay)
{
    TempDir dir;
    const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The length is passed along because the array has no terminating zero to stop at.
    ASSERT_TRUE(WriteFile(dir.File("brick.png"), std::string(reinterpret_cast<const char *>(png), sizeof png)));
    ASSERT_TRUE(WriteFile(dir.File("photo.jpg"), "\xff\xd8\xff\xe0"));
    ASSERT_TRUE(WriteFile(dir.File("notes.txt"), "hello\n"));
    QDir(QString::fromStdString(dir.Path())).mkdir("maps");
    PngFilter filter(dir.Path());
    FilePanel panel(kit::kOpenPanel, nullptr, dir.Path().c_str(), false, false, nullptr, &filter);
    panel.Show();

    auto *proxy = panel.Dialog()->proxyModel();
    ASSERT_NE(proxy, nullptr);
    auto *files = qobject_cast<QFileSystemModel *>(proxy->sourceModel());
    ASSERT_NE(files, nullptr);
    // Rows are counted through the proxy, which holds what the filter left over. The folder's
    // index must first be mapped from the file system model, as indexes of one model mean nothing
    // to the other.
    const auto listed = [&] {
        std::set<std::string> names;
        const QModelIndex folder = proxy->mapFromSource(files->index(QString::fromStdString(dir.Path())));
        for (int row = 0; row < proxy->rowCount(folder); ++row)
            names.insert(proxy->index(row, 0, folder).data().toString().toStdString());
        return names;
    };
    // QFileSystemModel reads folders in the background, so the rows turn up some time after
    // Show(); the wait ends as soon as two are listed or after five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed().size() == 2; }, 5000));
    EXPECT_EQ(listed(), (std::set<std::string>{"brick.png", "maps"}));
    // Three files were asked about but not "maps", which is why the folder stays although its type
    // is not image/png.
    EXPECT_EQ(filter.asked, (std::map<std::string, std::string>{
                                {"brick.png", "image/png"}, {"notes.txt", "text/plain"}, {"photo.jpg", "image/jpeg"}}));
    EXPECT_TRUE(filter.examined);
}

}  // namespace
