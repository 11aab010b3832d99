// The editors in the running program: a row of the library tree shows its
// editor, mouse and key edits reach the texture, and "Render" shows them.

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <string>

#include "kit/OutlineListView.h"
#include "kit/TextControl.h"
#include "kit/TextView.h"
#include "ui/mainwindow/MainWindowFixture.h"
#include "support/SliderDrag.h"
#include "ui/PreviewView.h"
#include "render/PovInvoker.h"
#include "render/Preview.h"
#include "editors/FinishEditor.h"
#include "editors/VectorEditor.h"
#include "ui/LibraryRow.h"
#include "ui/LibraryList.h"
#include "ui/LibraryTreeView.h"
#include "widgets/FloatSlider.h"

using testing_support::MainWindowTest;
using testing_support::ReadFile;

namespace {

// Walks the library tree by row index. Expanding a row shifts the ones below it, so the tests look
// up a child row after its parent is open, while the index of a row above, such as `gold`, stays
// valid.
class EditorsInTheProgramTest : public MainWindowTest {
protected:
    // A missing row ends just this helper, not the calling test, because `ASSERT_GE` returns from
    // the function it stands in. Messages are drained so that the new child rows can be looked up
    // next.
    void Expand(int32_t row)
    {
        ASSERT_GE(row, 0);
        List()->Expand(List()->ItemAt(row));
        kit::DrainMessages();
    }

    void Render() { RenderAndWait(); }
    std::string Include() const { return renderedInclude; }
    QImage Preview() const { return PreviewImage(); }
};

TEST_F(EditorsInTheProgramTest, PhongMovedInTheFinishEditorShowsInTheRender)
{
    WriteLibrary({"Gold"});
    Start();
    const int32_t gold = Row("Gold");
    Expand(gold);
    Click(gold);
    Texture *texture = app->Session()->Current();
    ASSERT_NE(texture, nullptr);
    Render();
    ASSERT_TRUE(alerts.empty()) << alerts[0].text;
    const QImage before = Preview();
    ASSERT_FALSE(before.isNull());

    Click(Row("Finish", gold));
    auto *editor = dynamic_cast<FinishEditor *>(window->Editors().Shown());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Frame(), window->Editors().Bounds());
    // How much phong 150 pixels give depends on the slider's width, so the test asks for a clear
    // change and then works with the value stored.
    testing_support::DragThumb(editor->phongSlider->Slider(), 150);
    const float phong = texture->finish->phong;
    ASSERT_GT(phong, 0.3f);
    EXPECT_EQ(phong, editor->phongSlider->GetValue());

    Render();
    EXPECT_TRUE(alerts.empty()) << alerts[0].text;
    char line[64];
    // Three decimals, as the finish is written: a phong of 0.6 is looked for as `phong 0.600`,
    // both in the rendered include and in the text panel.
    snprintf(line, sizeof line, "phong %.3f", double(phong));
    EXPECT_NE(Include().find(line), std::string::npos) << Include();
    EXPECT_NE(std::string(window->TextPanel()->Text()).find(line), std::string::npos);
    const QImage after = Preview();
    // Images of different sizes would compare unequal anyway, so equal sizes are required before
    // the difference can count as the phong's.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after, before);
}

TEST_F(EditorsInTheProgramTest, TransformRowsEditTheVectorOfTheirParent)
{
    WriteLibrary({"Gold"});
    Start();
    const int32_t gold = Row("Gold");
    Expand(gold);
    const int32_t pigment = Row("Pigment", gold);
    Expand(pigment);
    // The search starts at the pigment's row, so it meets the pigment's scale before the texture's
    // own.
    Click(Row("Scale", pigment));
    Texture *texture = app->Session()->Current();
    ASSERT_NE(texture, nullptr);
    auto *editor = dynamic_cast<VectorEditor *>(window->Editors().Shown());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor, window->Editors().EditorFor(ITEM_SCALE));
    // The editor is found by item kind alone; `vectorType` tells whose scale it edits.
    EXPECT_EQ(editor->vectorType, VECTOR_PIGMENT_SCALE);

    QLineEdit *x = editor->xField->LineEdit();
    x->setFocus();
    x->selectAll();
    QTest::keyClicks(x, "2.5");
    QTest::keyClick(x, Qt::Key_Return);
    kit::DrainMessages();
    EXPECT_EQ(texture->pigment->scale.x, 2.5f);
    EXPECT_EQ(texture->scale.x, 1.0f);

    // A finish has no transform rows (POV-Ray refuses transforms there):
    // the rotate row after it, expanded, is the texture's own.
    const int32_t finish = Row("Finish", gold);
    Expand(finish);
    Click(Row("Rotate", finish));
    EXPECT_EQ(window->Editors().Shown(), window->Editors().EditorFor(ITEM_ROTATE));
    EXPECT_EQ(static_cast<VectorEditor *>(window->Editors().EditorFor(ITEM_ROTATE))->vectorType, VECTOR_TEXTURE_ROTATE);
}

}  // namespace
