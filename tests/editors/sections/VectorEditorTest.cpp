/*
 * Drives the editor for a three-part vector through its text fields and padlock, and compares what
 * the fields show with what the selected texture stores. The vector type picks which vector of the
 * texture is edited, and the editor loads it when it is added to the window. For that reason the
 * tests set the texture first and show the editor afterwards, or take it out and add it again. A
 * confirmed number travels from the field to the texture and back to the field as formatted text,
 * while a refused one leaves the texture alone and restores the old text.
 */
#include "editors/VectorEditor.h"

#include <QLabel>
#include <QToolTip>

#include "EditorsFixture.h"
#include "kit/Desktop.h"
#include "kit/PictureButton.h"

using editors_support::EditorsTest;

namespace {

class VectorXYZViewTest : public EditorsTest {
protected:
    VectorEditor *ShowEditor(VectorType type, kit::Rect frame = editors_support::kDefaultArea)
    {
        return Show(new VectorEditor(frame, "Scale", type, app->Session()));
    }

    // Shows `type` again, as the main window does for another row.
    void ShowVector(VectorEditor *editor, VectorType type)
    {
        // The type changes while the editor is outside the window, so that adding it again loads
        // the fields and the padlock from the new vector.
        window->RemoveChild(editor);
        editor->vectorType = type;
        window->AddChild(editor);
        kit::DrainMessages();
    }

    static void ClickLock(VectorEditor *editor)
    {
        QTest::mouseClick(editor->lockButton, Qt::LeftButton, {}, QPoint(10, 10));
        kit::DrainMessages();
    }

    static void ExpectVector(const VectorXYZ &v, float x, float y, float z)
    {
        // Exact comparison works because the numbers used here, such as 2 and 0.25, have exact
        // float values.
        EXPECT_EQ(v.x, x);
        EXPECT_EQ(v.y, y);
        EXPECT_EQ(v.z, z);
    }

    static std::string Texts(VectorEditor *editor)
    {
        return Text(editor->xField) + " " + Text(editor->yField) + " " + Text(editor->zField);
    }
};

TEST_F(VectorXYZViewTest, ThePadlockTiesYAndZToX)
{
    // Stored before the editor is shown, since the fields are filled from the texture at that
    // moment.
    texture->scale = VectorXYZ(VECTOR_TEXTURE_SCALE, 1, 2, 3);
    VectorEditor *editor = ShowEditor(VECTOR_TEXTURE_SCALE);
    ASSERT_NE(editor->lockButton, nullptr);
    EXPECT_EQ(Texts(editor), "1.000 2.000 3.000");
    EXPECT_EQ(editor->lockButton->Value(), 0);

    // Closing it on (1, 2, 3) stores (1, 1, 1).
    ClickLock(editor);
    EXPECT_EQ(editor->lockButton->Value(), 1);
    EXPECT_EQ(Texts(editor), "1.000 1.000 1.000");
    ExpectVector(texture->scale, 1, 1, 1);
    // Y and Z are locked while the padlock is closed, so X is the one field left to type in.
    EXPECT_FALSE(editor->yField->IsEnabled());
    EXPECT_FALSE(editor->zField->LineEdit()->isEnabled());

    // Typing 2 into X shows 2 everywhere and stores (2, 2, 2).
    Type(editor->xField, "2");
    EXPECT_EQ(Texts(editor), "2.000 2.000 2.000");
    ExpectVector(texture->scale, 2, 2, 2);

    // A uniform vector keeps it closed; another one opens it.
    texture->pigment->scale = VectorXYZ(VECTOR_TEXTURE_SCALE, 1, 1, 1);
    ShowVector(editor, VECTOR_PIGMENT_SCALE);
    EXPECT_EQ(editor->lockButton->Value(), 1);
    EXPECT_FALSE(editor->yField->IsEnabled());

    texture->pigment->scale = VectorXYZ(VECTOR_TEXTURE_SCALE, 1, 2, 3);
    ShowVector(editor, VECTOR_PIGMENT_SCALE);
    EXPECT_EQ(editor->lockButton->Value(), 0);
    EXPECT_TRUE(editor->yField->IsEnabled());
    EXPECT_TRUE(editor->zField->LineEdit()->isEnabled());
    EXPECT_EQ(Texts(editor), "1.000 2.000 3.000");

    // Opening it by hand frees Y and Z and stores what they show.
    ClickLock(editor);
    // The first click closes the padlock on (1, 2, 3) and makes it (1, 1, 1). The second opens it
    // and stores the shown 1s, so the old 2 and 3 do not come back.
    ClickLock(editor);
    EXPECT_TRUE(editor->yField->IsEnabled());
    ExpectVector(texture->pigment->scale, 1, 1, 1);
}

// A confirmed number is stored and shown formatted; what is no number (or
// none a float holds) is refused with a word at the field, the stored
// component shown again.
TEST_F(VectorXYZViewTest, ConfirmedNumbersAreShownAsStoredAndTheRestIsRefused)
{
    VectorEditor *editor = ShowEditor(VECTOR_TEXTURE_TRANSLATE);
    struct Case {
        const char *typed;
        const char *shown;
        float stored;
        bool refused;
    } cases[] = {
        {"0.5", "0.500", 0.5f, false},   {"abc", "0.500", 0.5f, true}, {" 2.5cm", "0.500", 0.5f, true},
        {" 1e3 ", "1000.000", 1000, false}, {"nan", "1000.000", 1000, true}, {"1e40", "1000.000", 1000, true},
        {"-0", "-0.000", -0.0f, false},
    };
    // The rows build on each other, as a refused entry shows the value of the last accepted one:
    // "abc" falls back to the 0.5 of the first row, "nan" to the 1000 of " 1e3 ". Spaces around a
    // number are accepted, but text after it, as in " 2.5cm", is not. 1e40 is refused because a
    // float ends near 3.4e38.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const int beeps = kit::BeepCount();
        Type(editor->yField, c.typed);
        EXPECT_EQ(Text(editor->yField), c.shown);
        // -0.0f equals 0 in this comparison, so it is the shown "-0.000" that proves the sign was
        // kept.
        EXPECT_EQ(texture->translate.y, c.stored);
        EXPECT_EQ(kit::BeepCount(), beeps + (c.refused ? 1 : 0));
        if (c.refused) {
            EXPECT_TRUE(QToolTip::text().contains("is not a number")) << QToolTip::text().toStdString();
        }
    }
}

TEST_F(VectorXYZViewTest, AScaleRefusesZero)
{
    texture->pigment->scale = VectorXYZ(VECTOR_PIGMENT_SCALE, 2, 3, 4);
    VectorEditor *editor = ShowEditor(VECTOR_PIGMENT_SCALE);
    // "-0" is refused along with "0" because the two compare equal. Y goes back to its stored 3
    // each time, and X and Z are untouched.
    for (const char *typed : {"0", "abc", "-0", "nan"}) {
        SCOPED_TRACE(typed);
        const int beeps = kit::BeepCount();
        Type(editor->yField, typed);
        EXPECT_EQ(Text(editor->yField), "3.000");
        EXPECT_EQ(kit::BeepCount(), beeps + 1);
        ExpectVector(texture->pigment->scale, 2, 3, 4);
    }
    // With the padlock closed, a 0 in X is refused for all three.
    ClickLock(editor);
    // Closing the padlock has already copied X, so (2, 3, 4) became (2, 2, 2), and that is what
    // the refused 0 falls back to.
    Type(editor->xField, "0");
    EXPECT_EQ(Texts(editor), "2.000 2.000 2.000");
    ExpectVector(texture->pigment->scale, 2, 2, 2);
    Type(editor->xField, "0.25");
    ExpectVector(texture->pigment->scale, 0.25f, 0.25f, 0.25f);
}

TEST_F(VectorXYZViewTest, EachVectorTypeEditsItsOwnVector)
{
    const VectorType types[] = {VECTOR_TEXTURE_ROTATE,    VECTOR_PIGMENT_ROTATE,    VECTOR_NORMAL_ROTATE,
                                VECTOR_TEXTURE_SCALE,     VECTOR_PIGMENT_SCALE,     VECTOR_NORMAL_SCALE,
                                VECTOR_TEXTURE_TRANSLATE, VECTOR_PIGMENT_TRANSLATE, VECTOR_NORMAL_TRANSLATE};
    VectorEditor *editor = ShowEditor(VECTOR_UNDEF);
    for (VectorType type : types) {
        SCOPED_TRACE(int(type));
        // A new texture for each type keeps the edits of earlier passes out of the comparison
        // below.
        Texture &fresh = *app->Document().AddTexture("Fresh");
        app->Session()->Select(&fresh);
        ShowVector(editor, type);
        Type(editor->zField, "7");
        VectorXYZ *edited = editor->EditedVector();
        ASSERT_NE(edited, nullptr);
        int changed = 0;
        // Supplies the default value of every vector, against which the edited texture is
        // compared.
        Texture &untouched = *app->Document().AddTexture("Untouched");
        const VectorXYZ *now[] = {&fresh.rotate,           &fresh.scale,           &fresh.translate,
                                  &fresh.pigment->rotate,  &fresh.pigment->scale,  &fresh.pigment->translate,
                                  &fresh.normal->rotate,   &fresh.normal->scale,   &fresh.normal->translate,
                                  &fresh.finish->rotate,   &fresh.finish->scale,   &fresh.finish->translate};
        // Must list the vectors in the same order as the array above, since entries are compared
        // by index.
        const VectorXYZ *before[] = {&untouched.rotate,          &untouched.scale,
                                     &untouched.translate,       &untouched.pigment->rotate,
                                     &untouched.pigment->scale,  &untouched.pigment->translate,
                                     &untouched.normal->rotate,  &untouched.normal->scale,
                                     &untouched.normal->translate, &untouched.finish->rotate,
                                     &untouched.finish->scale,   &untouched.finish->translate};
        // 7 differs from the default z of these vectors, so exactly one entry may differ, and it
        // must be the one EditedVector returns.
        for (int i = 0; i < 12; i++) {
            if (now[i]->z != before[i]->z) {
                changed++;
                EXPECT_EQ(now[i], edited);
                EXPECT_EQ(now[i]->z, 7.0f);
            }
        }
        EXPECT_EQ(changed, 1);
    }
    // Selects the fixture's own texture again, in place of the last one made in the loop.
    app->Session()->Select(texture);
}

TEST_F(VectorXYZViewTest, NothingIsStoredWithoutAVectorOrATexture)
{
    VectorEditor *editor = ShowEditor(VECTOR_UNDEF);
    EXPECT_EQ(Texts(editor), "0 0 0");
    Type(editor->xField, "4");
    // The text stays "4" and not "4.000": with no vector to store into, nothing is read back and
    // formatted.
    EXPECT_EQ(Text(editor->xField), "4");
    ExpectVector(texture->rotate, 0, 0, 0);
    ExpectVector(texture->scale, 1, 1, 1);

    app->Session()->Select(nullptr);
    ShowVector(editor, VECTOR_TEXTURE_SCALE);
    EXPECT_EQ(Text(editor->xField), "4");
    ClickLock(editor);
    // The padlock still copies X into Y and Z on screen, although no texture is selected to store
    // them.
    EXPECT_EQ(Texts(editor), "4 4 4");
    ExpectVector(texture->scale, 1, 1, 1);
}

// POV-Ray refuses transforms in a finish: the editor has none to edit.
TEST_F(VectorXYZViewTest, AFinishHasNoTransformToEdit)
{
    // The whole texture as one string, so a change to any flattened value would show, not just one
    // in the finish.
    const std::string before = texture->Flatten().Flatten();
    for (VectorType type : {VECTOR_FINISH_ROTATE, VECTOR_FINISH_SCALE, VECTOR_FINISH_TRANSLATE}) {
        VectorEditor *editor = ShowEditor(type);
        EXPECT_EQ(editor->EditedVector(), nullptr) << int(type);
        Type(editor->xField, "3");
    }
    EXPECT_EQ(texture->Flatten().Flatten(), before);
    // An edit that stores nothing must not leave an undo step behind either.
    EXPECT_FALSE(app->Session()->CanUndo());
}

TEST_F(VectorXYZViewTest, FieldsHoldWideComponentsAtTheSmallestArea)
{
    texture->rotate = VectorXYZ(VECTOR_TEXTURE_ROTATE, -250, 180, -90);
    VectorEditor *editor = ShowEditor(VECTOR_TEXTURE_ROTATE, editors_support::kMinimumArea);
    for (kit::TextControl *field : {editor->xField, editor->yField, editor->zField}) {
        QLineEdit *edit = field->LineEdit();
        SCOPED_TRACE(field->Name());
        // "-250.000" is the longest text used here; the 8 extra pixels leave room around it inside
        // the field.
        EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance("-250.000") + 8);
        EXPECT_LE(field->Frame().right, editor->Bounds().right - 6);
        // The divider is the space kept for the label, which must not run into the text field.
        EXPECT_GE(field->Divider(), edit->fontMetrics().horizontalAdvance(field->Label()));
    }
    EXPECT_EQ(Text(editor->xField), "-250.000");
    const kit::Rect lock = editor->lockButton->Frame();
    EXPECT_EQ(lock.Width(), 19);
    EXPECT_LE(lock.right, editor->Bounds().right - 6);
}

}  // namespace
