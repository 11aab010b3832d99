#include "editors/NormalEditor.h"

#include <QFontMetrics>
#include <QLabel>
#include <QToolButton>
#include <vector>

#include "editors/sections/EditorsFixture.h"
#include "kit/Box.h"
#include "kit/Button.h"
#include "kit/Menu.h"
#include "kit/MenuField.h"
#include "kit/MenuItem.h"
#include "editors/PatternTablePanel.h"
#include "editors/ImageMapEditor.h"

using editors_support::EditorsTest;

namespace {

class NormalViewTest : public EditorsTest {
protected:
    NormalEditor *ShowEditor() { return Show(new NormalEditor(editors_support::kDefaultArea, app->Session(), &app->UserSettings())); }

    // The parameter panel the box shows; null when it is empty.
    static PatternPanel *Shown(const NormalEditor *editor)
    {
        PatternPanel *shown = nullptr;
        for (int32_t i = 0; i < editor->typeBox->CountChildren(); ++i)
            if (auto *view = dynamic_cast<PatternPanel *>(editor->typeBox->ChildAt(i))) {
                EXPECT_EQ(shown, nullptr) << "two panels shown";
                shown = view;
            }
        return shown;
    }

    // Chooses the kind the way a click on its menu item does.
    static void Choose(NormalEditor *editor, const char *label)
    {
        kit::MenuItem *item = editor->typeMenu->Menu()->FindItem(label);
        ASSERT_NE(item, nullptr) << label;
        item->Action()->trigger();
        kit::DrainMessages();
    }

    static std::string FieldText(const NormalEditor *editor)
    {
        return editor->typeMenu->Button()->text().toStdString();
    }

    Normal &normal() { return *texture->normal; }
};

TEST_F(NormalViewTest, MenuListsTheKindsInItsOwnOrderAndNothingIsMarkedAtFirst)
{
    // Built while a texture is current, as the main window may be.
    normal().type = NORMAL_WOOD;
    NormalEditor editor(editors_support::kDefaultArea, app->Session(), &app->UserSettings());
    EXPECT_EQ(normal().type, NORMAL_WOOD);
    EXPECT_EQ(Shown(&editor), editor.PatternView(NORMAL_BUMPS));
    EXPECT_EQ(editor.typeMenu->Menu()->FindMarked(), nullptr);
    EXPECT_EQ(FieldText(&editor), "type");

    // The table's order after None; a pattern the model has no kind of its
    // own for is under a code of the table's (kTable here).
    const int32_t kTable = -2;
    const std::vector<std::pair<std::string, int32_t>> expected{
        {"None", 8},       {"Bump map", 1}, {"Agate", 0},      {"Angle of incidence", kTable},
        {"Average", kTable}, {"Boxed", kTable}, {"Bozo", kTable}, {"Brick", kTable}, {"Bumps", 2},
        {"Cells", kTable}, {"Checker", kTable}, {"Crackle", 3}, {"Cubic", kTable},
        {"Cylindrical", kTable}, {"Dents", 4}, {"Facets", kTable}, {"Gradient", kTable},
        {"Granite", 5}, {"Hexagon", kTable}, {"Julia", kTable}, {"Leopard", 7},
        {"Magnet", kTable}, {"Mandel", kTable}, {"Marble", 6}, {"Onion", 9},
        {"Pavement", kTable}, {"Pigment pattern", kTable}, {"Planar", kTable}, {"Quilted", kTable},
        {"Radial", kTable}, {"Ripples", 12}, {"Slope", kTable}, {"Spherical", kTable},
        {"Spiral1", kTable}, {"Spiral2", kTable}, {"Square", kTable}, {"Tiling", kTable},
        {"Triangular", kTable}, {"Waves", 13}, {"Wood", 10}, {"Wrinkles", 11},
    };
    kit::Menu *menu = editor.typeMenu->Menu();
    std::vector<std::pair<std::string, int32_t>> items;
    for (int32_t i = 0; i < menu->CountItems(); ++i) {
        const kit::MenuItem *item = menu->ItemAt(i);
        ASSERT_TRUE(item->Choice()) << item->Label();
        const int32_t type = *item->Choice();
        items.emplace_back(item->Label(), type >= PatternKinds::kTableCode ? kTable : type);
    }
    EXPECT_EQ(items, expected);

    // Every pattern panel is registered under the kind it writes.
    for (int32_t kind = 0; kind < kNormalTypeCount; ++kind) {
        auto *view = editor.PatternView(kind);
        if (kind == NORMAL_NONE || kind == NORMAL_BUMP_MAP)
            continue;
        ASSERT_NE(view, nullptr) << kind;
        EXPECT_EQ(view->Keyword(), normalTypeStrings[kind]);
    }
    EXPECT_EQ(editor.typeViews[NORMAL_BUMP_MAP], editor.bumpMapView);
    EXPECT_TRUE(editor.bumpMapView->bumpMap);
    EXPECT_EQ(editor.typeViews[NORMAL_NONE], nullptr);
}

TEST_F(NormalViewTest, NewTextureShowsAnEmptyBoxAndNone)
{
    NormalEditor *editor = ShowEditor();
    EXPECT_EQ(Shown(editor), nullptr);
    EXPECT_EQ(FieldText(editor), "None");
    EXPECT_EQ(normal().type, NORMAL_NONE);
}

// A normal of amount 0 shows nothing: choosing a kind on one gives it an
// amount that shows, in the same step; an amount of its own is kept.
TEST_F(NormalViewTest, AKindChosenOnANormalOfNoAmountGetsOne)
{
    NormalEditor *editor = ShowEditor();
    ASSERT_EQ(normal().value, 0.0f);
    Choose(editor, "Wrinkles");
    EXPECT_EQ(normal().value, 0.5f);
    EXPECT_EQ(Text(editor->PatternView(NORMAL_WRINKLES)->Row("Value")), "0.500");
    EXPECT_STREQ(app->Session()->UndoName(), "Normal kind");
    app->Session()->Undo();
    EXPECT_EQ(normal().type, NORMAL_NONE);
    EXPECT_EQ(normal().value, 0.0f);

    Choose(editor, "Dents");
    Type(editor->PatternView(NORMAL_DENTS)->Row("Value"), "0.2");
    Choose(editor, "Agate");
    EXPECT_EQ(normal().value, 0.2f);
}

TEST_F(NormalViewTest, BumpsThenNoneThenBumpsKeepsTheValues)
{
    NormalEditor *editor = ShowEditor();
    Choose(editor, "Bumps");
    EXPECT_EQ(normal().type, NORMAL_BUMPS);
    EXPECT_EQ(Shown(editor), editor->PatternView(NORMAL_BUMPS));
    EXPECT_EQ(FieldText(editor), "Bumps");
    Type(editor->PatternView(NORMAL_BUMPS)->Row("Value"), "0.4");
    Type(editor->PatternView(NORMAL_BUMPS)->Row("Turbulence"), "0.25");

    Choose(editor, "None");
    EXPECT_EQ(normal().type, NORMAL_NONE);
    EXPECT_EQ(Shown(editor), nullptr);
    EXPECT_EQ(normal().value, 0.4f);
    EXPECT_EQ(normal().turbulence, 0.25f);

    // Another panel shows the same values: they belong to the normal.
    Choose(editor, "Leopard");
    EXPECT_EQ(Text(editor->PatternView(NORMAL_LEOPARD)->Row("Value")), "0.400");

    Choose(editor, "Bumps");
    EXPECT_EQ(Shown(editor), editor->PatternView(NORMAL_BUMPS));
    EXPECT_EQ(Text(editor->PatternView(NORMAL_BUMPS)->Row("Value")), "0.400");
    EXPECT_EQ(Text(editor->PatternView(NORMAL_BUMPS)->Row("Turbulence")), "0.250");
    EXPECT_EQ(normal().value, 0.4f);
}

TEST_F(NormalViewTest, BumpMapShowsTheBumpMapFormAndStoresItsKind)
{
    NormalEditor *editor = ShowEditor();
    Choose(editor, "Bump map");
    EXPECT_EQ(normal().type, NORMAL_BUMP_MAP);
    EXPECT_EQ(Shown(editor), editor->bumpMapView);
    ASSERT_NE(editor->bumpMapView->bumpSizeSlider, nullptr);
    EXPECT_EQ(editor->bumpMapView->filterSlider, nullptr);

    // Its own change writes the bump map into the normal, and keeps the kind.
    Type(editor->bumpMapView->pathField, "/maps/bumps.png");  // without a file no map is written
    Type(editor->bumpMapView->bumpSizeSlider, "2.55");
    EXPECT_EQ(normal().type, NORMAL_BUMP_MAP);
    EXPECT_FLOAT_EQ(normal().bumpSize, 2.55f);
    // A new texture's normal is off (value 0); editing the bump map turns it
    // on, or the map would never reach the scene.
    EXPECT_EQ(normal().value, 1.0f);
    EXPECT_NE(std::string(app->Session()->Current()->Text(0)).find("bump_map {"), std::string::npos);
}

TEST_F(NormalViewTest, EachSelectionShowsTheStoredKind)
{
    NormalEditor *editor = ShowEditor();
    Texture &other = *app->Document().AddTexture("Other");
    other.normal->type = NORMAL_MARBLE;
    other.normal->value = 0.7f;
    app->Session()->Select(&other);
    Reattach(editor);
    EXPECT_EQ(Shown(editor), editor->PatternView(NORMAL_MARBLE));
    EXPECT_EQ(FieldText(editor), "Marble");
    EXPECT_EQ(Text(editor->PatternView(NORMAL_MARBLE)->Row("Value")), "0.700");

    // A kind with no item marks none and shows nothing.
    other.normal->type = NormalType(20);
    Reattach(editor);
    EXPECT_EQ(Shown(editor), nullptr);
    EXPECT_EQ(editor->typeMenu->Menu()->FindMarked(), nullptr);
    EXPECT_EQ(FieldText(editor), "type");

    // Without a texture a choice swaps the panel and stores nothing.
    app->Session()->Select(nullptr);
    Choose(editor, "Wrinkles");
    EXPECT_EQ(Shown(editor), editor->PatternView(NORMAL_WRINKLES));
    EXPECT_EQ(other.normal->type, NormalType(20));
}

// The Parts' rectangles, grown where the larger font needs it: the menu
// field shows its longest label whole, the panel lies inside the box below
// the field, and in it every label is whole, no two rows overlap and
// "Defaults" sits below the last row.
TEST_F(NormalViewTest, NothingIsClippedAtTheMainWindowsDefaultSize)
{
    texture->normal->type = NORMAL_BUMPS;
    NormalEditor *editor = ShowEditor();
    const QToolButton *field = editor->typeMenu->Button();
    EXPECT_GE(field->width(), QFontMetrics(field->font()).horizontalAdvance("Wrinkles"));

    PatternTablePanel *view = editor->PatternView(NORMAL_BUMPS);
    const kit::Rect box = editor->typeBox->Bounds();
    const kit::Rect panel = view->Frame();
    EXPECT_GT(panel.top, editor->typeMenu->Frame().bottom);
    EXPECT_GE(panel.left, box.left + 1);
    EXPECT_LE(panel.right, box.right - 1);
    EXPECT_LE(panel.bottom, box.bottom - 1);

    float previousBottom = -1;
    for (const char *name : {"Value", "Turbulence", "Octaves", "Omega", "Lambda", "Frequency", "Phase"}) {
        SliderField *slider = view->Row(name);
        ASSERT_NE(slider, nullptr) << name;
        const QLabel *label = slider->LabelView();
        EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->text())) << name;
        // In the panel's coordinates: the rows lie in a scroll area.
        const QRect row(slider->mapTo(view, QPoint(0, 0)), slider->size());
        EXPECT_GT(row.top(), previousBottom) << name;
        EXPECT_LE(row.right(), view->Bounds().right);
        previousBottom = row.bottom();
    }
    const kit::Rect button = view->defaultsButton->Frame();
    EXPECT_GT(button.top, previousBottom);
    EXPECT_LE(button.bottom, view->Bounds().bottom);
    const QPushButton *push = view->defaultsButton->PushButton();
    EXPECT_GE(push->width(), QFontMetrics(push->font()).horizontalAdvance("Defaults"));
}

}  // namespace
