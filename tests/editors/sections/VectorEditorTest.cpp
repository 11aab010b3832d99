#include "editors/VectorEditor.h"

#include <QLabel>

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
    EXPECT_FALSE(editor->yField->IsEnabled());
    EXPECT_FALSE(editor->zField->LineEdit()->isEnabled());

    // Typing 2 into X shows 2 everywhere and stores (2, 2, 2).
    Type(editor->xField, "2");
    EXPECT_EQ(Texts(editor), "2 2 2");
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
    ClickLock(editor);
    EXPECT_TRUE(editor->yField->IsEnabled());
    ExpectVector(texture->pigment->scale, 1, 1, 1);
}

TEST_F(VectorXYZViewTest, ConfirmedTextIsKeptOrReadAsZero)
{
    VectorEditor *editor = ShowEditor(VECTOR_TEXTURE_TRANSLATE);
    struct Case {
        const char *typed;
        const char *shown;
        float stored;
    } cases[] = {
        {"abc", "0.0", 0},   {"0.5", "0.5", 0.5f},   {"-0", "0.0", 0},      {" 2.5cm", " 2.5cm", 2.5f},
        {"1e3", "1e3", 1000}, {"nan", "0.0", 0},     {"1e40", "0.0", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        Type(editor->yField, c.typed);
        EXPECT_EQ(Text(editor->yField), c.shown);
        EXPECT_EQ(texture->translate.y, c.stored);
    }
    Type(editor->yField, "0.5");
    ShowVector(editor, VECTOR_TEXTURE_TRANSLATE);
    EXPECT_EQ(Text(editor->yField), "0.500");
}

TEST_F(VectorXYZViewTest, AScaleRefusesZero)
{
    texture->pigment->scale = VectorXYZ(VECTOR_PIGMENT_SCALE, 2, 3, 4);
    VectorEditor *editor = ShowEditor(VECTOR_PIGMENT_SCALE);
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
    Type(editor->xField, "0");
    EXPECT_EQ(Texts(editor), "2.000 2.000 2.000");
    ExpectVector(texture->pigment->scale, 2, 2, 2);
    Type(editor->xField, "0.25");
    ExpectVector(texture->pigment->scale, 0.25f, 0.25f, 0.25f);
}

TEST_F(VectorXYZViewTest, EachVectorTypeEditsItsOwnVector)
{
    const VectorType types[] = {VECTOR_TEXTURE_ROTATE,   VECTOR_PIGMENT_ROTATE,   VECTOR_NORMAL_ROTATE,
                                VECTOR_FINISH_ROTATE,    VECTOR_TEXTURE_SCALE,    VECTOR_PIGMENT_SCALE,
                                VECTOR_NORMAL_SCALE,     VECTOR_FINISH_SCALE,     VECTOR_TEXTURE_TRANSLATE,
                                VECTOR_PIGMENT_TRANSLATE, VECTOR_NORMAL_TRANSLATE, VECTOR_FINISH_TRANSLATE};
    VectorEditor *editor = ShowEditor(VECTOR_UNDEF);
    for (VectorType type : types) {
        SCOPED_TRACE(int(type));
        Texture &fresh = *app->AddTexture("Fresh");
        app->Session()->Select(&fresh);
        ShowVector(editor, type);
        Type(editor->zField, "7");
        VectorXYZ *edited = editor->EditedVector();
        ASSERT_NE(edited, nullptr);
        int changed = 0;
        Texture &untouched = *app->AddTexture("Untouched");
        const VectorXYZ *now[] = {&fresh.rotate,           &fresh.scale,           &fresh.translate,
                                  &fresh.pigment->rotate,  &fresh.pigment->scale,  &fresh.pigment->translate,
                                  &fresh.normal->rotate,   &fresh.normal->scale,   &fresh.normal->translate,
                                  &fresh.finish->rotate,   &fresh.finish->scale,   &fresh.finish->translate};
        const VectorXYZ *before[] = {&untouched.rotate,          &untouched.scale,
                                     &untouched.translate,       &untouched.pigment->rotate,
                                     &untouched.pigment->scale,  &untouched.pigment->translate,
                                     &untouched.normal->rotate,  &untouched.normal->scale,
                                     &untouched.normal->translate, &untouched.finish->rotate,
                                     &untouched.finish->scale,   &untouched.finish->translate};
        for (int i = 0; i < 12; i++) {
            if (now[i]->z != before[i]->z) {
                changed++;
                EXPECT_EQ(now[i], edited);
                EXPECT_EQ(now[i]->z, 7.0f);
            }
        }
        EXPECT_EQ(changed, 1);
    }
    app->Session()->Select(texture);
}

TEST_F(VectorXYZViewTest, NothingIsStoredWithoutAVectorOrATexture)
{
    VectorEditor *editor = ShowEditor(VECTOR_UNDEF);
    EXPECT_EQ(Texts(editor), "0 0 0");
    Type(editor->xField, "4");
    EXPECT_EQ(Text(editor->xField), "4");
    ExpectVector(texture->rotate, 0, 0, 0);
    ExpectVector(texture->scale, 1, 1, 1);

    app->Session()->Select(nullptr);
    ShowVector(editor, VECTOR_TEXTURE_SCALE);
    EXPECT_EQ(Text(editor->xField), "4");
    ClickLock(editor);
    EXPECT_EQ(Texts(editor), "4 4 4");
    ExpectVector(texture->scale, 1, 1, 1);
}

TEST_F(VectorXYZViewTest, FinishVectorsSayThatTheyChangeNothing)
{
    VectorEditor *editor = ShowEditor(VECTOR_FINISH_SCALE, editors_support::kMinimumArea);
    QLabel *note = editor->FinishNote();
    EXPECT_TRUE(note->isVisible());
    EXPECT_NE(note->text().indexOf("POV-Ray applies no transforms to a finish"), -1);
    // Wrapped inside the section, below the fields, whole.
    EXPECT_GT(note->y(), int(editor->zField->Frame().bottom));
    EXPECT_LE(note->geometry().right(), int(editor->Bounds().right));
    EXPECT_GE(note->height(), note->heightForWidth(note->width()));
    EXPECT_LE(note->geometry().bottom(), int(editor->Bounds().bottom));

    Type(editor->xField, "3");
    EXPECT_EQ(texture->finish->scale.x, 3.0f);

    for (VectorType type : {VECTOR_TEXTURE_SCALE, VECTOR_PIGMENT_ROTATE, VECTOR_NORMAL_TRANSLATE}) {
        ShowVector(editor, type);
        EXPECT_FALSE(note->isVisible()) << int(type);
    }
    ShowVector(editor, VECTOR_FINISH_TRANSLATE);
    EXPECT_TRUE(note->isVisible());
}

TEST_F(VectorXYZViewTest, FieldsHoldWideComponentsAtTheSmallestArea)
{
    texture->rotate = VectorXYZ(VECTOR_TEXTURE_ROTATE, -250, 180, -90);
    VectorEditor *editor = ShowEditor(VECTOR_TEXTURE_ROTATE, editors_support::kMinimumArea);
    for (kit::TextControl *field : {editor->xField, editor->yField, editor->zField}) {
        QLineEdit *edit = field->LineEdit();
        SCOPED_TRACE(field->Name());
        EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance("-250.000") + 8);
        EXPECT_LE(field->Frame().right, editor->Bounds().right - 6);
        EXPECT_GE(field->Divider(), edit->fontMetrics().horizontalAdvance(field->Label()));
    }
    EXPECT_EQ(Text(editor->xField), "-250.000");
    const kit::Rect lock = editor->lockButton->Frame();
    EXPECT_EQ(lock.Width(), 19);
    EXPECT_LE(lock.right, editor->Bounds().right - 6);
}

}  // namespace
