// The normal editor in the program itself, rendered by the real POV-Ray.

#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <QToolButton>

#include "kit/Menu.h"
#include "kit/MenuField.h"
#include "kit/MenuItem.h"
#include "kit/TextView.h"
#include "ui/mainwindow/MainWindowFixture.h"
#include "editors/PatternTablePanel.h"
#include "ui/PreviewView.h"
#include "render/PovInvoker.h"
#include "render/Preview.h"
#include "editors/NormalEditor.h"
#include "ui/LibraryRow.h"
#include "ui/LibraryList.h"
#include "ui/LibraryTreeView.h"
#include "widgets/FloatSlider.h"

using testing_support::MainWindowTest;

namespace {

// Milliseconds, so one POV-Ray run gets up to a minute before the wait gives up.
constexpr int kRenderTimeout = 60000;

// Both helpers work on the window and session that Start() sets up, so a test must call it, with a
// texture current, before using either.
class NormalInMainWindowTest : public MainWindowTest {
protected:
    // Opens the current texture's row and clicks its "Normal" row.
    void SelectNormalRow()
    {
        kit::OutlineListView *list = window->Tree()->listView;
        for (int32_t i = 0; i < list->CountItems(); ++i) {
            auto *row = static_cast<LibraryRow *>(list->ItemAt(i));
            if (row->kind == ITEM_TEXTURE && row->object == app->Session()->Current())
                list->Expand(row);
        }
        // A second pass over the list, because expanding a row changes the items and their
        // indices. The first normal row found is clicked without checking whose it is, which is
        // enough for a library of one texture.
        for (int32_t i = 0; i < list->CountItems(); ++i) {
            auto *row = static_cast<LibraryRow *>(list->ItemAt(i));
            if (row->kind != ITEM_NORMAL)
                continue;
            const kit::Rect frame = list->RowFrame(i);
            // The click lands 30 pixels right of the expander, so it selects the row instead of
            // folding it.
            const int x = int(list->ExpanderFrame(i).right) + 30;
            QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(x, int(frame.top + frame.Height() / 2)));
            kit::DrainMessages();
            return;
        }
        ADD_FAILURE() << "no Normal row";
    }

    // Renders into *image after POV-Ray exited with 0.
    void Render(QImage *image)
    {
        QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
        kit::DrainMessages();
        // Waits for both the preview area and the renderer to finish, running the event loop
        // meanwhile so that the render can progress.
        QTRY_VERIFY_WITH_TIMEOUT(!window->PreviewArea()->rendering && !window->Previewing().Renderer().IsBusy(), kRenderTimeout);
        kit::DrainMessages();
        // The message is evaluated only when the check fails, so alerts[0] is not read from an
        // empty list.
        EXPECT_TRUE(alerts.empty()) << alerts[0].text;
        // A failed ASSERT leaves only this function, so callers wrap Render in
        // ASSERT_NO_FATAL_FAILURE. ASSERT also needs a void function, hence the image passed by
        // pointer.
        ASSERT_NE(window->PreviewArea()->bitmap, nullptr);
        *image = *window->PreviewArea()->bitmap;
    }
};

TEST_F(NormalInMainWindowTest, BumpsWithARaisedValueChangeTheRenderedImage)
{
    WriteLibrary({"Plain"});
    Start();
    ASSERT_NE(app->Session()->Current(), nullptr);
    SelectNormalRow();
    auto *editor = dynamic_cast<NormalEditor *>(window->Editors().Shown());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->typeMenu->Button()->text().toStdString(), "None");
    // Taken while the kind is still "None", as the baseline for the comparison at the end.
    QImage plain;
    ASSERT_NO_FATAL_FAILURE(Render(&plain));

    editor->typeMenu->Menu()->FindItem("Bumps")->Action()->trigger();
    kit::DrainMessages();
    QLineEdit *value = editor->PatternView(NORMAL_BUMPS)->Row("Value")->NumberField();
    value->setFocus();
    value->selectAll();
    QTest::keyClicks(value, "0.9");
    QTest::keyClick(value, Qt::Key_Return);
    kit::DrainMessages();
    EXPECT_EQ(app->Session()->Current()->normal->type, NORMAL_BUMPS);
    // Exact equality holds because the typed number itself is stored, not a nearby slider
    // position.
    EXPECT_EQ(app->Session()->Current()->normal->value, 0.9f);

    QImage bumpy;
    ASSERT_NO_FATAL_FAILURE(Render(&bumpy));
    EXPECT_NE(std::string(window->TextPanel()->Text()).find("\t\tbumps 0.900\n"), std::string::npos);
    // QImage also compares unequal when sizes differ, so equal sizes first make the next check one
    // about pixels.
    EXPECT_EQ(bumpy.size(), plain.size());
    EXPECT_NE(bumpy, plain);
}

}  // namespace
