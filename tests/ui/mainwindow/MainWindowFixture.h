#pragma once
// The program started for real on a program directory of its own (a copy of
// the staged preview-scenes/ and an optional library), with a settings folder
// of its own and every alert answered by the test and recorded.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QAction>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/KelvaneApp.h"
#include "edit/EditSession.h"
#include "settings/KrTexPrefs.h"
#include "kit/Alert.h"
#include "kit/Button.h"
#include "kit/Handler.h"
#include "kit/Menu.h"
#include "kit/MenuBar.h"
#include "kit/MenuItem.h"
#include "kit/OutlineListView.h"
#include "kit/Splitter.h"
#include "kit/TextControl.h"
#include "model/Texture.h"
#include "render/Preview.h"
#include "render/RenderJob.h"
#include "support/TestPaths.h"
#include "ui/LibraryRow.h"
#include "dialogs/NewTextureDialog.h"
#include "ui/LibraryList.h"
#include "ui/LibraryPane.h"
#include "ui/SwatchGrid.h"
#include "ui/LibraryTreeView.h"
#include "ui/PreviewView.h"
#include "ui/EditorHost.h"
#include "ui/LibraryCommands.h"
#include "ui/MainWindow.h"
#include "ui/PreviewController.h"

namespace testing_support {

struct SeenAlert {
    std::string title;
    std::string text;
    std::vector<std::string> buttons;
    char escapeButton = -1;  // the button Escape chooses, -1 for none
    int32_t defaultButton = -1;  // the button Enter chooses
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", settings.Path().c_str(), 1);
        std::filesystem::copy(BinaryDir() + "/preview-scenes", program.File("preview-scenes"),
                              std::filesystem::copy_options::recursive);
        kit::Alert::SetResponder([this](const kit::Alert &alert) {
            SeenAlert seen{alert.Title(), alert.Text(), {}, -1, alert.Default()};
            for (int32_t i = 0; i < alert.CountButtons(); ++i) {
                seen.buttons.push_back(alert.ButtonLabel(i));
                if (alert.Shortcut(i) == 27)
                    seen.escapeButton = char(i);
            }
            alerts.push_back(seen);
            return answer;
        });
    }

    void TearDown() override
    {
        application.reset();
        kit::Alert::SetResponder(nullptr);
    }

    // A library of default textures with these names, saved before the start.
    void WriteLibrary(const std::vector<std::string> &names)
    {
        auto writer = std::make_unique<KelvaneApp>(program.Path());
        for (const std::string &name : names)
            writer->Document().AddTexture(name.c_str());
        std::string error;
        ASSERT_TRUE(writer->SaveTextures(&error)) << error;
    }

    void Start()
    {
        application = std::make_unique<KelvaneApp>(program.Path());
        app = application.get();
        application->OpenMainWindow();
        window = application->mainWindow;
        kit::DrainMessages();
    }

    // Chooses a menu item the way a click does; an import it starts has
    // ended when it returns.
    void Choose(const char *label)
    {
        kit::MenuItem *item = window->Menus()->FindItem(label);
        ASSERT_NE(item, nullptr) << label;
        const QPointer<MainWindow> open(window);  // Quit and Close take it away
        item->Action()->trigger();
        kit::DrainMessages();
        if (open) {
            ASSERT_TRUE(WaitForImport());
        }
    }

    // An import reads its files on a thread of its own; what they give is
    // added when it has ended.
    bool WaitForImport() const
    {
        const bool ended = QTest::qWaitFor([this] { return window->Commands().Importing() == nullptr; }, 60000);
        kit::DrainMessages();
        return ended;
    }

    kit::OutlineListView *List() const { return window->Tree()->listView; }
    // The views of the editor area that are not hidden (the trail back from
    // a layer is hidden while the texture itself is edited).
    int32_t ShownEditors() const
    {
        int32_t shown = 0;
        for (int32_t i = 0; i < window->Editors().CountChildren(); ++i)
            shown += window->Editors().ChildAt(i)->IsHidden() ? 0 : 1;
        return shown;
    }

    // The first visible row of the tree with this label from `from` on; -1
    // when none.
    int32_t Row(const char *label, int32_t from = 0) const
    {
        for (int32_t i = from; i < List()->CountItems(); ++i)
            if (std::string(static_cast<LibraryRow *>(List()->ItemAt(i))->GetName()) == label)
                return i;
        return -1;
    }

    // Clicks a tree row on its label, as a user would.
    void Click(int32_t row)
    {
        ASSERT_GE(row, 0);
        const kit::Rect frame = List()->RowFrame(row);
        const int x = int(List()->ExpanderFrame(row).right) + 30;
        QTest::mouseClick(List(), Qt::LeftButton, {}, QPoint(x, int(frame.top + frame.Height() / 2)));
        kit::DrainMessages();
    }

    // "Render" is also the title of its menu; this is the item.
    void ChooseRender()
    {
        window->Menus()->FindItem("Render")->Submenu()->ItemAt(0)->Action()->trigger();
        kit::DrainMessages();
    }

    // "Render" once the preview is idle (a live render may be going), until
    // its image is shown; keeps the include file it was given.
    void RenderAndWait()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!window->Previewing().Renderer().IsBusy(), 60000);
        kit::DrainMessages();
        ChooseRender();
        renderedInclude = IncludeOf(window->Previewing().Renderer().Job());
        QTRY_VERIFY_WITH_TIMEOUT(!window->PreviewArea()->rendering && !window->Previewing().Renderer().IsBusy(), 60000);
        kit::DrainMessages();
    }

    // The include file a render job was given.
    static std::string IncludeOf(const RenderJob *job)
    {
        if (job == nullptr)
            return "<no render>";
        for (const auto &[name, text] : job->Request().inputs)
            if (name == "krtex.inc")
                return text;
        return "<no include file>";
    }

    // The image the preview shows; null when none.
    QImage PreviewImage() const { return window->PreviewArea()->bitmap ? *window->PreviewArea()->bitmap : QImage(); }

    // Delivers posted messages and then the windows deleted on quitting.
    static void DrainAll()
    {
        kit::DrainMessages();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A new texture, made as the user does: File > New texture..., the name
    // typed, Ok. It becomes the current one.
    Texture *NewTexture(const char *name)
    {
        Choose("New texture...");
        NewTextureDialog *dialog = window->Commands().NewDialog();
        dialog->nameControl->SetText(name);
        dialog->okButton->PushButton()->click();
        kit::DrainMessages();
        // The keyboard back to the window, as the desktop gives it when the
        // dialog goes.
        window->Activate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return app->Session()->Current();
    }

    TempDir settings;
    TempDir program;
    std::unique_ptr<KelvaneApp> application;
    // The application of this test, as the windows are handed it.
    KelvaneApp *app = nullptr;
    MainWindow *window = nullptr;
    std::vector<SeenAlert> alerts;
    int32_t answer = 0;
    // What the last RenderAndWait() rendered.
    std::string renderedInclude;
};

}  // namespace testing_support
