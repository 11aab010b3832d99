// Groups in the window: the tree shows them as folders, a texture moves by
// the pop-up, the menu and a drag, groups are renamed and deleted with their
// dialog and confirmation, new and imported textures land in a group, and
// every one of these is a step that Undo takes back and the save follows.

#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <filesystem>

#include "dialogs/GroupDialog.h"
#include "kit/FilePanel.h"
#include "kit/Button.h"
#include "kit/PopUpMenu.h"
#include "kit/TextControl.h"
#include "ui/GroupCommands.h"
#include "ui/mainwindow/MainWindowFixture.h"

using testing_support::MainWindowTest;
using testing_support::WriteFile;

namespace {

class GroupsTest : public MainWindowTest {
protected:
    // Oak and Ash in Woods, Pine in no group, and an empty group Empty.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        auto writer = std::make_unique<KelvaneApp>(program.Path());
        for (const char *name : {"Oak", "Ash", "Pine"})
            writer->Document().AddTexture(name)->group = std::string(name) == "Pine" ? "" : "Woods";
        std::string error;
        ASSERT_TRUE(writer->SaveTextures(&error)) << error;
        writer.reset();
        std::filesystem::create_directory(program.File("textures/Empty"));
        Start();
        List()->Expand(window->Tree()->rootItem);
    }

    // The top-level rows under the library row, with each open group's rows
    // after it ("Woods[Ash Oak]").
    std::string Outline() const
    {
        std::string text;
        LibraryTreeView *tree = window->Tree();
        const int32_t count = List()->CountItemsUnder(tree->rootItem, true);
        for (int32_t i = 0; i < count; ++i) {
            auto *row = static_cast<LibraryRow *>(List()->ItemUnderAt(tree->rootItem, true, i));
            text += (text.empty() ? "" : " ") + std::string(row->name);
            if (row->kind != ITEM_GROUP)
                continue;
            text += "[";
            for (int32_t j = 0; j < List()->CountItemsUnder(row, true); ++j)
                text += (j ? " " : "") +
                        std::string(static_cast<LibraryRow *>(List()->ItemUnderAt(row, true, j))->name);
            text += "]";
        }
        return text;
    }

    Texture *Named(const char *name) const
    {
        for (Texture *texture : app->Session()->Library())
            if (std::string(texture->name) == name)
                return texture;
        return nullptr;
    }

    // Right-clicks the row and picks `label` from its pop-up (or a submenu).
    void PopUp(const char *row, const char *label)
    {
        List()->Expand(List()->ItemAt(Row(row)));
        kit::PopUpMenu::SetTestChooser([label](kit::PopUpMenu *menu) { return menu->FindItem(label); });
        QTest::mouseClick(List(), Qt::RightButton, {}, Middle(Row(row)));
        kit::DrainMessages();
        kit::PopUpMenu::SetTestChooser(nullptr);
    }

    QPoint Middle(int32_t row) const
    {
        const kit::Rect frame = List()->RowFrame(row);
        return QPoint(int(List()->ExpanderFrame(row).right) + 30, int(frame.top + frame.Height() / 2));
    }

    void Confirm(const char *typed)
    {
        GroupDialog *dialog = window->Groups().Dialog();
        ASSERT_NE(dialog, nullptr);
        dialog->nameControl->SetText(typed);
        dialog->okButton->Invoke();
        kit::DrainMessages();
    }
};

}  // namespace

TEST_F(GroupsTest, TexturesMoveByThePopUpTheMenuAndADragAndUndoPutsThemBack)
{
    EXPECT_EQ(Outline(), "Empty[] Woods[Ash Oak] Pine");

    PopUp("Pine", "Woods");
    EXPECT_EQ(Named("Pine")->group, "Woods");
    List()->Expand(List()->ItemAt(Row("Woods")));
    EXPECT_EQ(Outline(), "Empty[] Woods[Ash Oak Pine]");
    EXPECT_EQ(app->Session()->Current(), Named("Pine"));
    EXPECT_NE(window->Menus()->FindItem("Undo Move to group"), nullptr);

    // The menu asks for the group; a new name makes the group.
    Click(Row("Oak"));
    Choose("Move to group...");
    EXPECT_STREQ(window->Groups().Dialog()->nameControl->Text(), "Woods");
    Confirm("Hard woods");
    EXPECT_EQ(Named("Oak")->group, "Hard woods");
    EXPECT_EQ(app->Document().Groups(), (std::set<std::string>{"Empty", "Hard woods", "Woods"}));

    // A drag of Ash onto the library row takes it out of every group; a
    // drag that names another process's row is refused.
    const QPoint target = Middle(0);
    auto drop = [&](const QByteArray &carried) {
        QMimeData data;
        data.setData(LibraryList::kRowMimeType, carried);
        QDragEnterEvent enter(target, Qt::MoveAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(List(), &enter);
        QDropEvent event(target, Qt::MoveAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(List(), &event);
        kit::DrainMessages();
        return event.isAccepted();
    };
    EXPECT_FALSE(drop("1:" + QByteArray::number(quintptr(Named("Ash")))));
    EXPECT_EQ(Named("Ash")->group, "Woods");
    EXPECT_TRUE(drop(LibraryList::RowDragData(Named("Ash"))));
    EXPECT_EQ(Named("Ash")->group, "");

    ASSERT_TRUE(app->Session()->Undo());
    ASSERT_TRUE(app->Session()->Undo());
    ASSERT_TRUE(app->Session()->Undo());
    kit::DrainMessages();
    List()->Expand(List()->ItemAt(Row("Woods")));
    EXPECT_EQ(Outline(), "Empty[] Woods[Ash Oak] Pine");
    EXPECT_EQ(app->Document().Groups(), (std::set<std::string>{"Empty", "Woods"}));
}

TEST_F(GroupsTest, GroupsAreRenamedAndDeletedAndTexturesComeIntoThem)
{
    // A name that would leave the library folder, or is taken, is refused
    // with a word and the dialog stays.
    Click(Row("Woods"));
    Choose("Rename group...");
    EXPECT_STREQ(window->Groups().Dialog()->nameControl->Text(), "Woods");
    for (const char *refused : {"../Woods", ".hidden", "Empty"}) {
        alerts.clear();
        Confirm(refused);
        ASSERT_EQ(alerts.size(), 1u) << refused;
        EXPECT_FALSE(window->Groups().Dialog()->IsHidden()) << refused;
    }
    Confirm("Trees");
    EXPECT_EQ(Named("Oak")->group, "Trees");
    ASSERT_NE(Row("Trees"), -1);
    List()->Expand(List()->ItemAt(Row("Trees")));
    EXPECT_EQ(Outline(), "Empty[] Trees[Ash Oak] Pine");

    // New texture goes into the selected group; an imported file's textures
    // into the group named after it.
    Click(Row("Trees"));
    EXPECT_EQ(NewTexture("Birch")->group, "Trees");
    testing_support::TempDir files;
    ASSERT_TRUE(WriteFile(files.File("marble.inc"), "#declare T_White = texture { pigment { rgb 1 } }\n"));
    Choose("Import...");
    ASSERT_TRUE(window->Commands().ImportPanel()->AcceptPath(files.File("marble.inc").c_str()));
    kit::DrainMessages();
    ASSERT_TRUE(WaitForImport());
    ASSERT_NE(Named("T_White"), nullptr);
    EXPECT_EQ(Named("T_White")->group, "marble");

    // Delete asks first, Escape keeping the group; Undo brings it back whole.
    Click(Row("Trees"));
    answer = 0;
    Choose("Delete group");
    ASSERT_FALSE(alerts.empty());
    EXPECT_NE(alerts.back().text.find("its 3 textures"), std::string::npos) << alerts.back().text;
    EXPECT_EQ(alerts.back().escapeButton, 0);
    EXPECT_NE(Named("Oak"), nullptr);
    answer = 1;
    Choose("Delete group");
    EXPECT_EQ(Named("Oak"), nullptr);
    EXPECT_EQ(Row("Trees"), -1);
    std::string error;
    ASSERT_TRUE(app->SaveTextures(&error)) << error;
    const std::string library = program.File("textures");
    EXPECT_FALSE(std::filesystem::exists(library + "/Trees"));
    EXPECT_FALSE(std::filesystem::exists(library + "/Woods"));
    EXPECT_TRUE(std::filesystem::exists(library + "/marble/T_White.kvn"));

    ASSERT_TRUE(app->Session()->Undo());
    kit::DrainMessages();
    EXPECT_EQ(Named("Birch")->group, "Trees");
    ASSERT_TRUE(app->SaveTextures(&error)) << error;
    for (const char *file : {"Trees/Oak.kvn", "Trees/Ash.kvn", "Trees/Birch.kvn", "Pine.kvn"})
        EXPECT_TRUE(std::filesystem::exists(library + "/" + file)) << file;
}
