// Every control of every editor, as the main window shows them, is one step
// that the Edit menu undoes and redoes bit for bit: the controls are found in
// the editor shown (every pigment and normal kind, the finish, the twelve
// transforms), each is worked as a user would, and each step is checked.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolTip>
#include <functional>
#include <string>
#include <vector>

#include "widgets/ColorCell.h"
#include "colormap/ColorMapEditor.h"
#include "widgets/GradientStrip.h"
#include "editors/ColorPanel.h"
#include "widgets/FloatSlider.h"
#include "kit/Button.h"
#include "kit/MenuField.h"
#include "kit/PopUpMenu.h"
#include "kit/TextControl.h"
#include "ui/mainwindow/MainWindowFixture.h"
#include "editors/ColorListPanel.h"
#include "editors/EntryStrip.h"
#include "editors/SlopeMapPanel.h"
#include "editors/BlendPanel.h"
#include "editors/PatternTablePanel.h"
#include <QTableWidget>
#include "support/SliderDrag.h"
#include "editors/NormalEditor.h"
#include "editors/PigmentEditor.h"
#include "editors/TransformListPanel.h"
#include "editors/VectorEditor.h"
#include "editors/WarpControls.h"
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include "widgets/SliderField.h"
#include <QComboBox>
#include "editors/LayerListPanel.h"
#include "editors/PartTrail.h"
#include "editors/FinishEditor.h"

namespace {

using testing_support::MainWindowTest;

std::string Bytes(const Texture &texture) { return texture.Flatten().Flatten(); }

template <class V>
bool Inside(const QWidget *widget)
{
    for (const QWidget *up = widget->parentWidget(); up != nullptr; up = up->parentWidget())
        if (dynamic_cast<const V *>(up) != nullptr)
            return true;
    return false;
}

// The editor's controls of one class, in the order they were made (our
// widget classes have no meta-object of their own, so findChildren cannot
// tell them apart).
template <class C>
std::vector<C *> ControlsOf(QWidget *editor)
{
    std::vector<C *> controls;
    for (QWidget *child : editor->findChildren<QWidget *>())
        if (auto *control = dynamic_cast<C *>(child))
            controls.push_back(control);
    return controls;
}

class UndoTableTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Start();
        texture = NewTexture("Table");
        ASSERT_NE(texture, nullptr);
    }

    void Undo()
    {
        window->Item("Undo")->Action()->trigger();
        kit::DrainMessages();
    }
    void Redo()
    {
        window->Item("Redo")->Action()->trigger();
        kit::DrainMessages();
    }

    // Shows the editor of a row of the texture: `part` null for the
    // texture's own rows, else the part row the transform row is under.
    kit::View *ShowEditor(const char *row, const char *part = nullptr)
    {
        int32_t from = Row("Table");
        if (part != nullptr) {
            from = Row(part, from);
            List()->Expand(List()->ItemAt(from));
            kit::DrainMessages();
        }
        // The row of that name right under the parent row.
        int32_t index = Row(row, from + 1);
        while (index >= 0 && List()->Superitem(List()->ItemAt(index)) != List()->ItemAt(from))
            index = Row(row, index + 1);
        // Showing an editor is no edit.
        const std::string before = Bytes(*texture);
        const size_t steps = Session()->UndoCount();
        Click(index);
        EXPECT_EQ(Bytes(*texture), before) << "showing the " << row << " editor wrote to the texture";
        EXPECT_EQ(Session()->UndoCount(), steps);
        return window->Editors().Shown();
    }

    // One row of the table: `work` changes the texture as a user would; the
    // step must be named `name` in the Edit menu, and after Undo the texture
    // and what `shown` reads from the editor are as before, after Redo as
    // after the step.
    void CheckStep(const std::string &what, const std::string &name, const std::function<void()> &work,
                   const std::function<std::string()> &shown)
    {
        SCOPED_TRACE(what);
        const std::string before = Bytes(*texture), shownBefore = shown();
        const size_t steps = Session()->UndoCount();
        work();
        const std::string after = Bytes(*texture), shownAfter = shown();
        ASSERT_NE(after, before) << "nothing changed";
        EXPECT_EQ(Session()->UndoCount(), steps + 1) << "not one step";
        EXPECT_EQ(window->Item("Undo")->Label(), "Undo " + name);
        EXPECT_NE(shownAfter, shownBefore) << "the editor does not show the change";

        Undo();
        EXPECT_EQ(Bytes(*texture), before) << "undo is not bit for bit";
        EXPECT_EQ(shown(), shownBefore);
        EXPECT_EQ(window->Item("Redo")->Label(), "Redo " + name);
        Redo();
        EXPECT_EQ(Bytes(*texture), after) << "redo is not bit for bit";
        EXPECT_EQ(shown(), shownAfter);
        ++checked;
    }

    // Works every control the editor shows, in the order they were made.
    // A transform's fields are one step named after the transform.
    void CheckControls(kit::View *editor, const std::string &where, const char *transform = nullptr)
    {
        ASSERT_NE(editor, nullptr) << where;
        const int before = checked;
        auto shownIn = [this](QWidget *widget) { return widget->isVisibleTo(window); };

        for (SliderField *row : ControlsOf<SliderField>(editor)) {
            if (!shownIn(row))
                continue;
            QSlider *slider = row->Slider();
            // The embedded color editor of a pattern of several colors
            // changes a whole color at a time.
            const std::string label = Inside<ColorListPanel>(row)
                                          ? "Color"
                                          : row->LabelView()->text().toStdString();
            const Qt::Key key = slider->value() == slider->maximum() ? Qt::Key_Home : Qt::Key_End;
            CheckStep(
                where + " / " + label, label,
                [&] {
                    QTest::keyClick(slider, key);
                    kit::DrainMessages();
                },
                [row] { return row->NumberField()->text().toStdString(); });
        }

        for (kit::MenuField *field : ControlsOf<kit::MenuField>(editor)) {
            if (!shownIn(field) || IsKindMenu(field))
                continue;
            kit::MenuItem *other = nullptr;
            for (int32_t i = 0; i < field->Menu()->CountItems() && other == nullptr; ++i) {
                kit::MenuItem *item = field->Menu()->ItemAt(i);
                if (item->Label()[0] != '\0' && !item->IsMarked())
                    other = item;
            }
            ASSERT_NE(other, nullptr) << where << " / " << field->Label();
            CheckStep(
                where + " / " + field->Label(), field->Label(),
                [other] {
                    other->Action()->trigger();
                    kit::DrainMessages();
                },
                [field] {
                    kit::MenuItem *marked = field->Menu()->FindMarked();
                    return std::string(marked != nullptr ? marked->Label() : "");
                });
        }

        for (kit::TextControl *field : ControlsOf<kit::TextControl>(editor)) {
            if (!shownIn(field))
                continue;
            const bool path = std::string(field->Name()) == "image path";
            const std::string value = path ? "/maps/wall.png" : std::stof(field->Text()) == 2.5f ? "3.5" : "2.5";
            CheckStep(
                where + " / " + field->Name(), path ? "Image file" : transform != nullptr ? transform : field->Name(),
                [field, &value] {
                    QLineEdit *line = field->LineEdit();
                    line->setFocus();
                    line->selectAll();
                    QTest::keyClicks(line, QString::fromStdString(value));
                    QTest::keyClick(line, Qt::Key_Return);
                    kit::DrainMessages();
                },
                // Compared by value: the field shows "2.500" for "2.5".
                [field, path] { return path ? std::string(field->Text()) : std::to_string(std::stof(field->Text())); });
        }

        // A flag of the language's items: its box, one step named by it.
        for (QCheckBox *box : editor->findChildren<QCheckBox *>()) {
            if (!shownIn(box))
                continue;
            CheckStep(
                where + " / " + box->text().toStdString(), box->text().toStdString(),
                [box] {
                    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
                    kit::DrainMessages();
                },
                [box] { return std::string(box->isChecked() ? "on" : "off"); });
        }

        CheckEntries(editor, where);

        // Defaults last, when the rows above have moved off them.
        for (kit::Button *button : ControlsOf<kit::Button>(editor)) {
            if (!shownIn(button) || std::string(button->Name()) != "defaults")
                continue;
            CheckStep(
                where + " / Defaults", "Defaults",
                [button] {
                    QTest::mouseClick(button->PushButton(), Qt::LeftButton);
                    kit::DrainMessages();
                },
                [editor] {
                    std::string rows;
                    for (SliderField *row : ControlsOf<SliderField>(editor))
                        rows += row->NumberField()->text().toStdString() + "|";
                    return rows;
                });
        }
        // Only a normal of kind None has nothing to set.
        if (where != "Normal None") {
            EXPECT_GT(checked, before) << where << ": no control found";
        }
    }

    // The entries a pattern blends: each button of the strip, and the slope
    // map's buttons and cells, one step each.
    void CheckEntries(kit::View *editor, const std::string &where)
    {
        for (EntryStrip *strip : ControlsOf<EntryStrip>(editor)) {
            if (!strip->isVisibleTo(window))
                continue;
            auto rows = [strip] {
                std::string text;
                for (int row = 0; row < strip->entries->count(); ++row)
                    text += strip->RowText(row).toStdString() + "|" +
                            (strip->Shown(row) != nullptr ? strip->Shown(row)->Text(0) : "") + "|";
                return text;
            };
            const std::pair<QPushButton *, const char *> buttons[] = {
                {strip->addButton, "Add entry"},   {strip->duplicateButton, "Duplicate entry"},
                {strip->downButton, "Move entry"}, {strip->upButton, "Move entry"},
                {strip->deleteButton, "Delete entry"},
            };
            for (auto [button, name] : buttons) {
                // Moved, the second and third: the copy just made is the
                // same as the first, which a move would not change.
                strip->entries->setCurrentRow(button == strip->downButton ? 1 : button == strip->upButton ? 2 : 0);
                CheckStep(
                    where + " / " + button->text().toStdString(), name,
                    [button = button] {
                        QTest::mouseClick(button, Qt::LeftButton);
                        kit::DrainMessages();
                    },
                    rows);
            }
        }
        for (SlopeMapPanel *slopes : ControlsOf<SlopeMapPanel>(editor)) {
            if (!slopes->isVisibleTo(window))
                continue;
            auto rows = [slopes] {
                std::string text;
                for (int row = 0; row < slopes->rows->rowCount(); ++row)
                    for (int column = 0; column < 3; ++column)
                        text += slopes->rows->item(row, column)->text().toStdString() + "|";
                return text;
            };
            slopes->rows->setCurrentCell(0, 0);
            CheckStep(
                where + " / slope Add", "Slope map",
                [slopes] {
                    QTest::mouseClick(slopes->addButton, Qt::LeftButton);
                    kit::DrainMessages();
                },
                rows);
            CheckStep(
                where + " / slope cell", "Slope map",
                [slopes] {
                    // Typed as a user does: the cell's editor, then Enter.
                    slopes->rows->setCurrentCell(1, 2);
                    slopes->rows->editItem(slopes->rows->item(1, 2));
                    auto *field = slopes->rows->findChild<QLineEdit *>();
                    ASSERT_NE(field, nullptr);
                    field->selectAll();
                    QTest::keyClicks(field, "0.75");
                    QTest::keyClick(field, Qt::Key_Return);
                    kit::DrainMessages();
                },
                rows);
            slopes->rows->setCurrentCell(0, 0);
            CheckStep(
                where + " / slope Delete", "Slope map",
                [slopes] {
                    QTest::mouseClick(slopes->deleteButton, Qt::LeftButton);
                    kit::DrainMessages();
                },
                rows);
        }
    }

    bool IsKindMenu(const kit::MenuField *field) const
    {
        auto *pigment = dynamic_cast<PigmentEditor *>(window->Editors().EditorFor(ITEM_PIGMENT));
        auto *normal = dynamic_cast<NormalEditor *>(window->Editors().EditorFor(ITEM_NORMAL));
        return (pigment != nullptr && field == pigment->typeMenu) || (normal != nullptr && field == normal->typeMenu);
    }

    // Every kind of a part's menu: switching to it is a step, then its
    // panel's controls are.
    void CheckKinds(const char *part, kit::MenuField *kindMenu, const char *stepName)
    {
        ShowEditor(part);
        for (int32_t i = 0; i < kindMenu->Menu()->CountItems(); ++i) {
            kit::MenuItem *item = kindMenu->Menu()->ItemAt(i);
            const std::string label = item->Label();
            if (label.empty())
                continue;
            if (!item->IsMarked())
                CheckStep(
                    std::string(part) + " kind " + label, stepName,
                    [item] {
                        item->Action()->trigger();
                        kit::DrainMessages();
                    },
                    [kindMenu] { return std::string(kindMenu->Menu()->FindMarked()->Label()); });
            CheckControls(window->Editors().Shown(), std::string(part) + " " + label);
            // A pattern of several colors edits the one of the cell chosen.
            for (auto *colors : ControlsOf<ColorListPanel>(window->Editors().Shown())) {
                if (!colors->isVisibleTo(window))
                    continue;
                for (int32_t cell = 1; cell < colors->CountCells(); ++cell) {
                    QTest::mouseClick(colors->colorCells[cell], Qt::LeftButton, {}, QPoint(10, 10));
                    kit::DrainMessages();
                    CheckControls(window->Editors().Shown(),
                                  std::string(part) + " " + label + " color " + std::to_string(cell + 1));
                }
            }
        }
    }

    EditSession *Session() { return app->Session(); }

    Texture *texture = nullptr;
    int checked = 0;  // steps checked so far
};

TEST_F(UndoTableTest, EveryControlOfEveryEditorIsOneStepUndoneAndRedoneBitForBit)
{
    auto *pigment = dynamic_cast<PigmentEditor *>(window->Editors().EditorFor(ITEM_PIGMENT));
    auto *normal = dynamic_cast<NormalEditor *>(window->Editors().EditorFor(ITEM_NORMAL));
    ASSERT_NE(pigment, nullptr);
    ASSERT_NE(normal, nullptr);
    CheckKinds("Pigment", pigment->typeMenu, "Pigment kind");
    CheckKinds("Normal", normal->typeMenu, "Normal kind");
    // A slope map instead of the amount: its own controls.
    ShowEditor("Normal");
    for (const char *blend : {"Bumps", "Slope map"}) {
        kit::Menu *menu = blend == std::string("Bumps") ? normal->typeMenu->Menu()
                                                         : normal->PatternView(NORMAL_BUMPS)->blend->blendMenu->Menu();
        menu->FindItem(blend)->Action()->trigger();
        kit::DrainMessages();
    }
    ASSERT_FALSE(texture->normal->extras.Get().parts.slopes.empty());
    CheckEntries(window->Editors().Shown(), "Normal Bumps slope map");
    CheckControls(ShowEditor("Finish"), "Finish");
    for (const char *transform : {"Rotate", "Scale", "Translate"}) {
        CheckControls(ShowEditor(transform), std::string("Texture ") + transform, transform);
        // A finish has no transforms: POV-Ray refuses them there.
        for (const char *part : {"Pigment", "Normal"})
            CheckControls(ShowEditor(transform, part), std::string(part) + " " + transform, transform);
    }
}

// The layer list's buttons are each one step, the list showing the stack
// and choosing the layer each step changed, after undo and redo too; the
// editors the part buttons open edit the chosen layer alone, every control
// one step, and an undo made from the texture itself goes back to the layer.
TEST_F(UndoTableTest, EveryControlOfTheLayerListAndOfALayersEditorsIsOneStep)
{
    Click(Row("Table"));
    LayerListPanel *layers = window->Editors().Layers();
    ASSERT_EQ(window->Editors().Shown(), layers);
    auto shown = [this, layers] {
        std::string rows;
        for (int i = 0; i < layers->layers->count(); ++i)
            rows += layers->layers->item(i)->text().section(':', 0, 0).toStdString() +
                    (i == layers->layers->currentRow() ? "*|" : "|");
        return rows + std::to_string(Session()->CurrentPath().LayerIndex());
    };
    auto press = [](QPushButton *button) {
        return [button] {
            QTest::mouseClick(button, Qt::LeftButton);
            kit::DrainMessages();
        };
    };
    auto choose = [layers](int row) {
        QListWidget *list = layers->layers;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        kit::DrainMessages();
    };
    EXPECT_FALSE(layers->deleteButton->isEnabled()) << "the texture itself is no layer";
    CheckStep("Add", "Add layer", press(layers->addButton), shown);
    EXPECT_EQ(shown(), "Layer 1*|Base texture|0");
    EXPECT_EQ(texture->extras.Get().layers[0]->pigment->color1.transmit, 0.5f) << "a new layer lets the base show";
    // Told apart from the next new one.
    ASSERT_TRUE(Session()->Set("Phong", &InFinish<&Finish::phong>, 0.5f));
    choose(1);
    EXPECT_TRUE(Session()->CurrentPath().empty());
    CheckStep("Add over the base", "Add layer", press(layers->addButton), shown);
    EXPECT_EQ(shown(), "Layer 2|Layer 1*|Base texture|0");
    CheckStep("Up", "Move layer", press(layers->upButton), shown);
    EXPECT_EQ(shown(), "Layer 2*|Layer 1|Base texture|1");
    CheckStep("Down", "Move layer", press(layers->downButton), shown);
    CheckStep("Duplicate", "Duplicate layer", press(layers->duplicateButton), shown);
    EXPECT_EQ(shown(), "Layer 3|Layer 2*|Layer 1|Base texture|1");
    CheckStep("Delete", "Delete layer", press(layers->deleteButton), shown);
    EXPECT_EQ(shown(), "Layer 2|Layer 1*|Base texture|0");
    ASSERT_EQ(texture->extras.Get().layers.size(), 2u);
    EXPECT_EQ(texture->extras.Get().layers[1]->finish->phong, 0.5f);
    EXPECT_EQ(layers->layers->item(0)->text().toStdString(), "Layer 2: Color") << "a row names its pigment";

    // The part buttons open the editors on the chosen layer.
    choose(1);
    ASSERT_EQ(Session()->CurrentPath(), PartPath::Layer(0));
    const std::string base = texture->pigment->Text(0) + texture->finish->Text(0) + texture->normal->Text(0);
    const std::string other = texture->extras.Get().layers[1]->finish->Text(0);
    auto open = [&](LayerListPanel::PartEditor part) {
        press(layers->partButtons[size_t(part)])();
        return window->Editors().Shown();
    };
    CheckControls(open(LayerListPanel::PartEditor::kFinish), "Layer 1 Finish");
    EXPECT_TRUE(window->Editors().Trail()->isVisibleTo(window));
    EXPECT_EQ(window->Editors().Trail()->steps[1]->text().toStdString(), "› Layer 1");
    CheckControls(open(LayerListPanel::PartEditor::kRotate), "Layer 1 Rotate", "Rotate");
    // Its pigment's scale, chosen beside the transformation buttons.
    layers->level->setCurrentIndex(int(LayerListPanel::Level::kPigment));
    CheckControls(open(LayerListPanel::PartEditor::kScale), "Layer 1 pigment Scale", "Scale");
    EXPECT_EQ(window->Editors().Trail()->findChild<QLabel *>()->text().toStdString(), "\u203a Pigment scale");
    EXPECT_EQ(texture->extras.Get().layers[0]->pigment->scale.x, 2.5f);
    layers->level->setCurrentIndex(int(LayerListPanel::Level::kTexture));
    auto *pigment = dynamic_cast<PigmentEditor *>(open(LayerListPanel::PartEditor::kPigment));
    ASSERT_NE(pigment, nullptr);
    kit::MenuItem *marble = pigment->typeMenu->Menu()->FindItem("Marble");
    ASSERT_NE(marble, nullptr);
    CheckStep("Layer 1 pigment kind", "Pigment kind",
              [marble] {
                  marble->Action()->trigger();
                  kit::DrainMessages();
              },
              [pigment] { return std::string(pigment->typeMenu->Menu()->FindMarked()->Label()); });
    CheckControls(window->Editors().Shown(), "Layer 1 Marble");
    const Texture &layer = *texture->extras.Get().layers[0];
    EXPECT_EQ(layer.pigment->colorMap->cells.size(), 2u) << "the layer's kind gave the layer a map";
    EXPECT_EQ(texture->pigment->Text(0) + texture->finish->Text(0) + texture->normal->Text(0), base);
    EXPECT_EQ(texture->extras.Get().layers[1]->finish->Text(0), other);

    // From the texture itself (a tree row), Undo goes back to the layer.
    ShowEditor("Finish");
    EXPECT_TRUE(Session()->CurrentPath().empty());
    EXPECT_FALSE(window->Editors().Trail()->isVisibleTo(window));
    Undo();
    EXPECT_EQ(Session()->CurrentPath(), PartPath::Layer(0));
    EXPECT_TRUE(window->Editors().Trail()->isVisibleTo(window));
    // The trail's first step goes back to the texture itself.
    QTest::mouseClick(window->Editors().Trail()->steps[0], Qt::LeftButton);
    kit::DrainMessages();
    EXPECT_TRUE(Session()->CurrentPath().empty());
    EXPECT_EQ(window->Editors().Shown(), layers);
    EXPECT_EQ(layers->layers->currentRow(), 2);

    // From another texture too: the tree selects this one again, and the
    // layer list shows the layer the undone step changed.
    ASSERT_NE(NewTexture("Other"), nullptr);
    Click(Row("Other"));
    Undo();  // the new texture
    Undo();  // a step on layer 1's pigment
    EXPECT_EQ(Session()->Current(), texture);
    EXPECT_EQ(Session()->CurrentPath(), PartPath::Layer(0));
    EXPECT_EQ(layers->layers->currentRow(), 1);
}

// A drag from press to release is one step however many values it passes;
// a typed value is one more; a new edit after an undo leaves nothing to redo.
TEST_F(UndoTableTest, ADragIsOneStepATypedValueAnotherAndANewEditClearsRedo)
{
    kit::View *editor = ShowEditor("Finish");
    SliderField *phong = nullptr;
    for (SliderField *row : ControlsOf<SliderField>(editor))
        if (row->LabelView()->text() == "Phong")
            phong = row;
    ASSERT_NE(phong, nullptr);
    const float start = texture->finish->phong;

    std::vector<float> passed;
    struct Watcher : EditObserver {
        std::vector<float> *passed;
        Texture *texture;
        void SessionChanged(const EditChange &) override { passed->push_back(texture->finish->phong); }
    } watcher;
    watcher.passed = &passed;
    watcher.texture = texture;
    Session()->AddObserver(&watcher);
    // Each move is delivered before the next one, as when a user drags.
    QSlider *slider = phong->Slider();
    QPoint at = testing_support::ThumbCentre(slider);
    QTest::mousePress(slider, Qt::LeftButton, {}, at);
    for (int moved = 0; moved < 60; moved += 6) {
        at.rx() += 6;
        QTest::mouseMove(slider, at);
        kit::DrainMessages();
    }
    QTest::mouseRelease(slider, Qt::LeftButton, {}, at);
    kit::DrainMessages();
    Session()->RemoveObserver(&watcher);
    const float dragged = texture->finish->phong;
    ASSERT_GT(passed.size(), 3u) << "the drag should report as it goes";
    EXPECT_EQ(Session()->UndoCount(), 2u);  // the new texture, the drag
    EXPECT_STREQ(window->Item("Undo")->Label(), "Undo Phong");

    QLineEdit *field = phong->NumberField();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "0.75");
    QTest::keyClick(field, Qt::Key_Return);
    kit::DrainMessages();
    EXPECT_EQ(texture->finish->phong, 0.75f);
    EXPECT_EQ(Session()->UndoCount(), 3u);

    Undo();
    EXPECT_EQ(texture->finish->phong, dragged);
    Undo();
    EXPECT_EQ(texture->finish->phong, start);
    EXPECT_TRUE(window->Item("Redo")->IsEnabled());
    QTest::keyClick(phong->Slider(), Qt::Key_End);
    kit::DrainMessages();
    EXPECT_FALSE(window->Item("Redo")->IsEnabled());
    EXPECT_STREQ(window->Item("Redo")->Label(), "Redo");
    EXPECT_EQ(Session()->UndoCount(), 2u);
}

// The ordered transformations of a level: Add, a value of the chosen step,
// Up, Down and Delete are each one step, on the level the row is under, and
// what the text says follows the order.
TEST_F(UndoTableTest, EveryControlOfTheOrderedTransformationsIsOneStep)
{
    auto *editor = dynamic_cast<VectorEditor *>(ShowEditor("Scale", "Pigment"));
    ASSERT_NE(editor, nullptr);
    TransformListPanel *order = editor->orderPanel;
    auto shown = [order] {
        std::string rows;
        for (int i = 0; i < order->steps->count(); ++i)
            rows += order->steps->item(i)->text().toStdString() + "|";
        return rows;
    };
    auto press = [](QPushButton *button) {
        return [button] {
            QTest::mouseClick(button, Qt::LeftButton);
            kit::DrainMessages();
        };
    };
    auto type = [order](int axis, const char *text) {
        return [order, axis, text] {
            QLineEdit *line = order->fields[axis]->LineEdit();
            line->setFocus();
            line->selectAll();
            QTest::keyClicks(line, text);
            QTest::keyClick(line, Qt::Key_Return);
            kit::DrainMessages();
        };
    };
    EXPECT_EQ(order->addButton->toolTip(), "Add scale");
    CheckStep("Add", "Add scale", press(order->addButton), shown);
    CheckStep("Value", "Scale", type(0, "2"), shown);
    CheckStep("Add another", "Add scale", press(order->addButton), shown);
    // The user picks the new row.
    QListWidget *rows = order->steps;
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->item(1)).center());
    ASSERT_EQ(rows->currentRow(), 1);
    CheckStep("Value", "Scale", type(2, "3"), shown);
    CheckStep("Up", "Move transformation", press(order->upButton), shown);
    CheckStep("Down", "Move transformation", press(order->downButton), shown);
    const std::string text = texture->pigment->Text(0);
    EXPECT_LT(text.find("scale <2.000, 1.000, 1.000>"), text.find("scale <1.000, 1.000, 3.000>")) << text;
    CheckStep("Delete", "Delete transformation", press(order->deleteButton), shown);
    EXPECT_EQ(texture->pigment->extras.Get().transforms.steps.size(), 1u);
    EXPECT_TRUE(texture->extras.Get().transforms.empty()) << "the pigment's, not the texture's";

    // A scale of 0 is refused there, as in the vector fields.
    const size_t steps = Session()->UndoCount();
    type(1, "0")();
    EXPECT_EQ(Session()->UndoCount(), steps);
    EXPECT_EQ(texture->pigment->extras.Get().transforms.steps[0].values[1], 1.0f);

    // The texture's own Rotate row works on the texture's list.
    auto *rotate = dynamic_cast<VectorEditor *>(ShowEditor("Rotate"));
    ASSERT_NE(rotate, nullptr);
    EXPECT_EQ(rotate->orderPanel->steps->count(), 0);
    EXPECT_EQ(rotate->orderPanel->addButton->toolTip(), "Add rotate");
    press(rotate->orderPanel->addButton)();
    EXPECT_EQ(texture->extras.Get().transforms.steps.size(), 1u);

    // A value left by picking another row belongs to the row it was typed
    // for: the focus leaves the field before the click picks the row.
    TransformListPanel *own = rotate->orderPanel;
    press(own->addButton)();
    QListWidget *ownRows = own->steps;
    auto pick = [ownRows](int row) {
        QTest::mouseClick(ownRows->viewport(), Qt::LeftButton, {}, ownRows->visualItemRect(ownRows->item(row)).center());
        kit::DrainMessages();
        ASSERT_EQ(ownRows->currentRow(), row);
    };
    pick(0);
    QLineEdit *line = own->fields[1]->LineEdit();
    line->setFocus();
    line->selectAll();
    QTest::keyClicks(line, "45");
    pick(1);
    const std::vector<TransformList::Step> &ownSteps = texture->extras.Get().transforms.steps;
    ASSERT_EQ(ownSteps.size(), 2u);
    EXPECT_EQ(ownSteps[0].values[1], 45.0f);
    EXPECT_EQ(ownSteps[1].values[1], 0.0f);
    EXPECT_EQ(own->fields[1]->Text(), std::string("0.000"));
}

// Every warp of the table comes from the Warp menu in one step, on the
// pigment's and the normal's lists, and every control its items get is one
// step undone and redone bit for bit. A plain texture's own list offers
// none: POV-Ray stops at a warp there.
TEST_F(UndoTableTest, EveryWarpAndEveryControlOfItsItemsIsOneStep)
{
    for (const char *part : {"Pigment", "Normal"}) {
        auto *editor = dynamic_cast<VectorEditor *>(ShowEditor("Scale", part));
        ASSERT_NE(editor, nullptr);
        TransformListPanel *order = editor->orderPanel;
        EXPECT_TRUE(order->warpButton->isVisibleTo(window));
        auto shown = [order] {
            std::string rows;
            for (int i = 0; i < order->steps->count(); ++i)
                rows += order->steps->item(i)->text().toStdString() + "|";
            return rows;
        };
        const QList<QAction *> kinds = order->warpMenu->actions();
        ASSERT_EQ(size_t(kinds.size()), [] {
            size_t count = 0;
            PovLanguage::Warps(&count);
            return count;
        }());
        for (QAction *kind : kinds) {
            const std::string label = std::string(part) + " warp " + kind->text().toStdString();
            CheckStep(label, "Add warp",
                      [kind] {
                          kind->trigger();
                          kit::DrainMessages();
                      },
                      shown);
            // The user picks the new row.
            QListWidget *rows = order->steps;
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                              rows->visualItemRect(rows->item(rows->count() - 1)).center());
            kit::DrainMessages();
            ASSERT_NE(order->warpControls, nullptr) << label;
            EXPECT_EQ(order->warpControls->Kind()->menuName, kind->text().toStdString());
            if (order->warpControls->Kind()->items.count > 0)
                CheckControls(order->warpControls, label);
        }
        const TransformList &held = std::string(part) == "Pigment" ? texture->pigment->extras.Get().transforms
                                                                   : texture->normal->extras.Get().transforms;
        ASSERT_EQ(held.steps.size(), size_t(kinds.size()));
        EXPECT_TRUE(held.HasWarps());
    }
    EXPECT_TRUE(texture->extras.Get().transforms.empty()) << "the parts', not the texture's";

    // The repeat's width typed for another axis makes that its axis; a
    // width of 0 would leave it none, which POV-Ray refuses: so is it here.
    auto *editor = dynamic_cast<VectorEditor *>(ShowEditor("Scale", "Pigment"));
    ASSERT_NE(editor, nullptr);
    TransformListPanel *order = editor->orderPanel;
    QListWidget *rows = order->steps;
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->item(1)).center());
    kit::DrainMessages();
    ASSERT_NE(order->warpControls, nullptr);
    ASSERT_STREQ(order->warpControls->Kind()->keyword, "repeat");
    auto type = [order](size_t field, const char *text) {
        kit::TextControl *direction = ControlsOf<kit::TextControl>(order->warpControls).at(field);
        QLineEdit *line = direction->LineEdit();
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        kit::DrainMessages();
    };
    type(1, "0.5");
    const Warp &repeat = texture->pigment->extras.Get().transforms.steps[1].warp;
    EXPECT_EQ(repeat.values[0], 0.0f);
    EXPECT_EQ(repeat.values[1], 0.5f);
    const size_t steps = Session()->UndoCount();
    type(1, "0");
    EXPECT_EQ(Session()->UndoCount(), steps);
    EXPECT_EQ(texture->pigment->extras.Get().transforms.steps[1].warp.values[1], 0.5f);

    auto *rotate = dynamic_cast<VectorEditor *>(ShowEditor("Rotate"));
    ASSERT_NE(rotate, nullptr);
    EXPECT_FALSE(rotate->orderPanel->warpButton->isVisibleTo(window));
}

// Every control of the color map editor is one step too, on a marble whose
// map the kind gave it.
TEST_F(UndoTableTest, EveryControlOfTheColorMapEditorIsOneStepUndoneAndRedoneBitForBit)
{
    auto *pigment = dynamic_cast<PigmentEditor *>(window->Editors().EditorFor(ITEM_PIGMENT));
    ASSERT_NE(pigment, nullptr);
    ShowEditor("Pigment");
    kit::MenuItem *marble = pigment->typeMenu->Menu()->FindItem("Marble");
    ASSERT_NE(marble, nullptr);
    marble->Action()->trigger();
    kit::DrainMessages();
    ASSERT_EQ(texture->pigment->colorMap->cells.size(), 2u);

    ColorMapEditor *editor = app->colorMapWindow;
    editor->Open();
    ASSERT_FALSE(editor->IsHidden());
    // What the editor shows of the map: every stop of its strip.
    auto shown = [editor] {
        std::string stops;
        for (const GradientStop &stop : editor->strip->Stops())
            stops += std::to_string(stop.pos) + ":" + std::to_string(stop.color.red) + "," +
                     std::to_string(stop.color.green) + "," + std::to_string(stop.color.blue) + "," +
                     std::to_string(stop.color.alpha) + "|";
        return stops;
    };
    auto press = [](kit::Button *button) {
        return [button] {
            QTest::mouseClick(button->PushButton(), Qt::LeftButton);
            kit::DrainMessages();
        };
    };
    auto key = [](SliderField *row) {
        return [row] {
            QSlider *slider = row->Slider();
            QTest::keyClick(slider, slider->value() == slider->maximum() ? Qt::Key_Home : Qt::Key_End);
            kit::DrainMessages();
        };
    };
    auto stripAt = [editor](float pos, float to) {
        return [editor, pos, to] {
            GradientStrip *strip = editor->strip;
            const int y = strip->height() - 3;
            QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(int(strip->XOf(pos)), y));
            QTest::mouseMove(strip, QPoint(int(strip->XOf((pos + to) / 2)), y));
            QTest::mouseMove(strip, QPoint(int(strip->XOf(to)), y));
            QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(int(strip->XOf(to)), y));
            kit::DrainMessages();
        };
    };
    CheckStep("Add", "Add color stop", press(editor->addButton), shown);
    CheckStep("Strip pressed", "Add color stop", stripAt(0.25f, 0.25f), shown);
    CheckStep("Marker dragged", "Move color stop", stripAt(0.25f, 0.4f), shown);
    CheckStep("Position", "Color stop position", key(editor->positionRow), shown);
    // The strip cannot tell transmit from filter: the rows of the stop can.
    ColorPanel *colors = editor->colorEditor;
    const std::vector<SliderField *> rows{colors->redSlider, colors->greenSlider, colors->blueSlider,
                                          colors->filterSlider, colors->transmitSlider};
    auto shownWithRows = [&shown, &rows] {
        std::string text = shown();
        for (SliderField *row : rows)
            text += row->NumberField()->text().toStdString() + " ";
        return text;
    };
    for (SliderField *row : rows)
        CheckStep(row->LabelView()->text().toStdString(), "Color", key(row), shownWithRows);
    CheckStep("Reverse", "Reverse color map", press(editor->reverseButton), shown);
    CheckStep("Delete", "Delete color stop", press(editor->deleteButton), shown);
    press(editor->okButton)();
}

// Ctrl+Z and Ctrl+Shift+Z in a number field are the document's undo and
// redo, never the field's own text undo; the field then shows the stored
// value. What is no number is refused there with a word.
TEST_F(UndoTableTest, UndoKeysInAFieldUndoTheDocumentAndTheFieldShowsTheStoredValue)
{
    window->Show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    kit::View *finish = ShowEditor("Finish");
    SliderField *phong = nullptr;
    for (SliderField *row : ControlsOf<SliderField>(finish))
        if (row->LabelView()->text() == "Phong")
            phong = row;
    ASSERT_NE(phong, nullptr);
    kit::View *scale = ShowEditor("Scale", "Pigment");
    kit::TextControl *x = ControlsOf<kit::TextControl>(scale).at(0);
    ShowEditor("Finish");

    QLineEdit *field = phong->NumberField();
    auto type = [](QLineEdit *line, const char *text) {
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        kit::DrainMessages();
    };
    type(field, "0.3");
    EXPECT_EQ(field->text(), "0.300");
    type(field, "0.7");
    ASSERT_EQ(texture->finish->phong, 0.7f);

    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    kit::DrainMessages();
    EXPECT_EQ(texture->finish->phong, 0.3f);
    EXPECT_EQ(field->text(), "0.300");
    // Enter now is no new step: the field holds the stored value.
    QTest::keyClick(field, Qt::Key_Return);
    kit::DrainMessages();
    EXPECT_TRUE(Session()->CanRedo());
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    kit::DrainMessages();
    EXPECT_EQ(texture->finish->phong, 0.7f);
    EXPECT_EQ(field->text(), "0.700");

    const size_t steps = Session()->UndoCount();
    type(field, "lots");
    EXPECT_EQ(field->text(), "0.700");
    EXPECT_EQ(Session()->UndoCount(), steps);
    EXPECT_TRUE(QToolTip::text().contains("is not a number")) << QToolTip::text().toStdString();

    // A transform field too: its typed text goes, the document's step is undone.
    ShowEditor("Scale", "Pigment");
    type(x->LineEdit(), "2");
    EXPECT_STREQ(x->Text(), "2.000");
    ASSERT_EQ(texture->pigment->scale.x, 2.0f);
    QTest::keyClick(x->LineEdit(), Qt::Key_Z, Qt::ControlModifier);
    kit::DrainMessages();
    EXPECT_EQ(texture->pigment->scale.x, 1.0f);
    EXPECT_STREQ(x->Text(), "1.000");
}

// The color map editor is a window of its own: the keys undo and redo there
// too.
TEST_F(UndoTableTest, TheKeysUndoAndRedoInTheColorMapEditorToo)
{
    Session()->Set("Turbulence", &InPigment<&Pigment::turbulence>, 0.5f);
    ColorMapEditor *editor = app->colorMapWindow;
    editor->Show();
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    kit::DrainMessages();
    EXPECT_EQ(texture->pigment->turbulence, 0.0f);
    QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier);
    kit::DrainMessages();
    EXPECT_EQ(texture->pigment->turbulence, 0.5f);
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    kit::DrainMessages();
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    kit::DrainMessages();
    EXPECT_EQ(texture->pigment->turbulence, 0.5f);
    editor->Hide();
}

}  // namespace
