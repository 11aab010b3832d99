// A part inside a pattern's entries, edited as a user does in the window:
// the pigment's Blend makes a texture map, an entry opens its own editors,
// one of its pigment map's entries opens two levels down, an edit there
// changes that entry alone and is undone there, and the trail leads back
// at every level.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "editors/BlendPanel.h"
#include "editors/ColorPanel.h"
#include "editors/EntryStrip.h"
#include "editors/LayerListPanel.h"
#include "editors/NormalEditor.h"
#include "editors/SlopeMapPanel.h"
#include "editors/VectorEditor.h"
#include "kit/TextControl.h"
#include <QTableWidget>
#include "editors/PartTrail.h"
#include "editors/PatternTablePanel.h"
#include "editors/PigmentEditor.h"
#include "kit/MenuField.h"
#include "kit/PopUpMenu.h"
#include "ui/mainwindow/MainWindowFixture.h"
#include "widgets/FloatSlider.h"

namespace {

using testing_support::MainWindowTest;

class EntryEditingTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Start();
        texture = NewTexture("Nested");
        ASSERT_NE(texture, nullptr);
        pigment = dynamic_cast<PigmentEditor *>(window->Editors().EditorFor(ITEM_PIGMENT));
        ASSERT_NE(pigment, nullptr);
    }

    static void Trigger(kit::Menu *menu, const char *label)
    {
        kit::MenuItem *item = menu->FindItem(label);
        ASSERT_NE(item, nullptr) << label;
        item->Action()->trigger();
        kit::DrainMessages();
    }
    static void Press(QPushButton *button)
    {
        ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        kit::DrainMessages();
    }
    // The blend panel of the pigment editor's panel shown.
    BlendPanel *Blend(int32_t kind) const { return pigment->PatternView(kind)->blend; }
    // The trail as it reads, its buttons then the part shown.
    std::vector<std::string> Trail() const
    {
        std::vector<std::string> words;
        PartTrail *trail = window->Editors().Trail();
        for (QPushButton *step : trail->steps)
            words.push_back(step->text().toStdString());
        words.push_back(trail->findChild<QLabel *>()->text().toStdString());
        return words;
    }

    Texture *texture = nullptr;
    PigmentEditor *pigment = nullptr;
};

TEST_F(EntryEditingTest, AnEntryTwoLevelsDownIsEditedUndoneAndLeftByTheTrail)
{
    // The texture's own pigment: gradient, blending a texture map.
    Click(Row("Pigment", Row("Nested")));
    ASSERT_EQ(window->Editors().Shown(), pigment);
    Trigger(pigment->typeMenu->Menu(), "Gradient");
    const int32_t gradient = pigment->currentType;
    Trigger(Blend(gradient)->blendMenu->Menu(), "Texture map");
    ASSERT_TRUE(texture->IsPatterned());
    ASSERT_EQ(texture->extras.Get().textures.size(), 2u);
    EXPECT_STREQ(window->Item("Undo")->Label(), "Undo Blend");
    EntryStrip *textures = Blend(gradient)->strip;
    ASSERT_TRUE(textures->isVisibleTo(window));
    EXPECT_EQ(textures->RowText(1).toStdString(), "1.000  Color");

    // The second texture, by a double click on its row: its part buttons.
    const QRect second = textures->entries->visualItemRect(textures->entries->item(1));
    QTest::mouseClick(textures->entries->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(textures->entries->viewport(), Qt::LeftButton, {}, second.center());
    kit::DrainMessages();
    LayerListPanel *parts = window->Editors().Layers();
    ASSERT_EQ(window->Editors().Shown(), parts);
    EXPECT_FALSE(parts->layers->isVisibleTo(window)) << "an entry has no layers";
    EXPECT_EQ(Trail(), (std::vector<std::string>{"\u2039 Base texture", "\u203a Pigment", "\u203a Texture map 2"}));

    // Its pigment, marble of a pigment map, and the map's first pigment.
    Press(parts->partButtons[size_t(LayerListPanel::PartEditor::kPigment)]);
    ASSERT_EQ(window->Editors().Shown(), pigment);
    Trigger(pigment->typeMenu->Menu(), "Marble");
    const int32_t marble = pigment->currentType;
    Trigger(Blend(marble)->blendMenu->Menu(), "Pigment map");
    Texture &entry = texture->extras.Edit().textures.PartAt(1);
    ASSERT_EQ(entry.pigment->extras.Get().parts.pigments.size(), 2u);
    EXPECT_EQ(texture->pigment->type, PIGMENT_GRADIENT) << "the entry's pigment changed, not the texture's";
    EntryStrip *pigments = Blend(marble)->strip;
    pigments->entries->setCurrentRow(0);
    Press(pigments->openButton);
    EXPECT_EQ(Trail(), (std::vector<std::string>{"\u2039 Base texture", "\u203a Pigment", "\u203a Texture map 2",
                                                 "\u203a Pigment", "\u203a Pigment map 1"}));
    ASSERT_EQ(pigment->currentType, PIGMENT_COLOR);

    // Green typed there: that pigment alone, one step, undone where it was.
    const std::string before = texture->Text(0);
    QLineEdit *green = pigment->colorView->greenSlider->NumberField();
    green->setFocus();
    green->selectAll();
    QTest::keyClicks(green, "0.5");
    QTest::keyClick(green, Qt::Key_Return);
    kit::DrainMessages();
    const Pigment &first = entry.pigment->extras.Get().parts.pigments.PartAt(0);
    EXPECT_EQ(first.color1.green, 0.5f);
    EXPECT_EQ(entry.pigment->extras.Get().parts.pigments.PartAt(1).color1.green, 1.0f) << "the other entry is as it was";
    EXPECT_STREQ(window->Item("Undo")->Label(), "Undo Green");
    window->Item("Undo")->Action()->trigger();
    kit::DrainMessages();
    EXPECT_EQ(texture->Text(0), before);
    EXPECT_EQ(green->text().toStdString(), "0.000") << "the entry's editor shows the undone value";
    EXPECT_EQ(Trail().back(), "\u203a Pigment map 1");

    // Back one level at a time: the entry's pigment editor, its texture's
    // part buttons, the texture's own pigment, the texture itself.
    PartTrail *trail = window->Editors().Trail();
    Press(trail->steps[3]);
    EXPECT_EQ(window->Editors().Shown(), pigment);
    EXPECT_EQ(pigment->currentType, marble);
    Press(trail->steps[2]);
    EXPECT_EQ(window->Editors().Shown(), parts);
    Press(trail->steps[1]);
    EXPECT_EQ(window->Editors().Shown(), pigment);
    EXPECT_EQ(pigment->currentType, gradient);
    EXPECT_TRUE(app->Session()->CurrentPath().empty());
    EXPECT_FALSE(trail->isVisibleTo(window));

    // A pigment of the map has transformations of its own.
    textures->entries->setCurrentRow(1);
    Press(textures->openButton);
    Press(parts->partButtons[size_t(LayerListPanel::PartEditor::kPigment)]);
    pigments->entries->setCurrentRow(1);
    Press(pigments->transformButtons[0]);
    auto *rotate = dynamic_cast<VectorEditor *>(window->Editors().Shown());
    ASSERT_NE(rotate, nullptr);
    EXPECT_EQ(rotate->vectorType, VECTOR_PIGMENT_ROTATE);
    EXPECT_EQ(Trail().back(), "\u203a Rotate");
    QLineEdit *x = rotate->xField->LineEdit();
    x->setFocus();
    x->selectAll();
    QTest::keyClicks(x, "30");
    QTest::keyClick(x, Qt::Key_Return);
    kit::DrainMessages();
    EXPECT_EQ(entry.pigment->extras.Get().parts.pigments.PartAt(1).rotate.x, 30.0f);
    EXPECT_EQ(entry.pigment->rotate.x, 0.0f);
    EXPECT_EQ(texture->rotate.x, 0.0f);

    // POV-Ray layers no patterned texture: its row offers no layer to add.
    Click(Row("Nested"));
    ASSERT_EQ(window->Editors().Shown(), parts);
    EXPECT_FALSE(parts->addButton->isEnabled());
    EXPECT_FALSE(parts->duplicateButton->isEnabled());
}

// A slope map's cell takes what POV-Ray reads as a number, each one step;
// anything else is refused and the cell shows the value kept.
TEST_F(EntryEditingTest, ASlopeMapCellTakesNumbersAndRefusesTheRest)
{
    auto *normal = dynamic_cast<NormalEditor *>(window->Editors().EditorFor(ITEM_NORMAL));
    ASSERT_NE(normal, nullptr);
    Click(Row("Normal", Row("Nested")));
    Trigger(normal->typeMenu->Menu(), "Bumps");
    BlendPanel *blend = normal->PatternView(NORMAL_BUMPS)->blend;
    Trigger(blend->blendMenu->Menu(), "Slope map");
    ASSERT_TRUE(blend->slopes->isVisibleTo(window));
    EXPECT_FALSE(blend->strip->isVisibleTo(window));
    QTableWidget *rows = blend->slopes->rows;
    ASSERT_EQ(rows->rowCount(), 3);
    EXPECT_NE(texture->Text(0).find("slope_map"), std::string::npos);

    auto type = [rows](int row, int column, const char *text) {
        rows->setCurrentCell(row, column);
        rows->editItem(rows->item(row, column));
        auto *field = rows->findChild<QLineEdit *>();
        ASSERT_NE(field, nullptr);
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        kit::DrainMessages();
    };
    const size_t steps = app->Session()->UndoCount();
    type(1, 1, "0.75");
    EXPECT_EQ(texture->normal->extras.Get().parts.slopes[1].height, 0.75f);
    EXPECT_EQ(app->Session()->UndoCount(), steps + 1);
    EXPECT_STREQ(window->Item("Undo")->Label(), "Undo Slope map");
    type(1, 2, "steep");
    EXPECT_EQ(texture->normal->extras.Get().parts.slopes[1].slope, 0.0f);
    EXPECT_EQ(app->Session()->UndoCount(), steps + 1) << "a refusal is no step";
    EXPECT_EQ(rows->item(1, 2)->text().toStdString(), "0.000");
}

}  // namespace
