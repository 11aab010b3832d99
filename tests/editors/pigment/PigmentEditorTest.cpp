// The pigment editor in the running program: its kind menu, the panel it
// shows for the stored kind, switching kinds, and every kind rendered by the
// real POV-Ray after an edit made with real mouse and key events.

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <string>
#include <vector>

#include "PigmentFixture.h"
#include "TinyImages.h"
#include "colormap/EditorFixture.h"
#include "widgets/ColorCell.h"
#include "kit/Box.h"
#include "kit/Menu.h"
#include "kit/TextControl.h"
#include "model/ColorMap.h"
#include "editors/BlendPanel.h"
#include "editors/EntryStrip.h"
#include "editors/PatternTablePanel.h"
#include "widgets/GradientStrip.h"
#include "editors/ColorPanel.h"
#include "editors/ColorListPanel.h"
#include "editors/ImageMapEditor.h"
#include "widgets/FloatSlider.h"

using pigment_support::PigmentInTheProgramTest;
using pigment_support::WriteTinyImage;

namespace {

// Separators stay in the list as empty strings, so a comparison with the result also checks where
// they stand.
std::vector<std::string> Labels(kit::Menu *menu)
{
    std::vector<std::string> labels;
    for (int32_t i = 0; i < menu->CountItems(); ++i)
        labels.push_back(menu->ItemAt(i)->Label());
    return labels;
}

// Types over a field's text and confirms it with Enter.
void Type(QLineEdit *field, const char *text)
{
    field->setFocus();
    // Selecting the old text makes the first key replace it; otherwise the new characters would be
    // added to what is there.
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    // The edit may reach the model through posted messages, so the queue is drained before the
    // caller reads the result.
    kit::DrainMessages();
}

// The point is relative to the cell's own top left corner. Draining the queue lets the editor
// below switch to the clicked cell before anything is typed into it.
void ClickCell(ColorCell *cell)
{
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(10, 10));
    kit::DrainMessages();
}

TEST_F(PigmentInTheProgramTest, KindMenuListsTheKindsInItsOwnOrderWithColorMarked)
{
    Start();
    // The cast gives null if the window holds another kind of editor for this item, which the
    // ASSERT turns into a failure before anything is dereferenced.
    auto *editor = dynamic_cast<PigmentEditor *>(window->Editors().EditorFor(ITEM_PIGMENT));
    ASSERT_NE(editor, nullptr);
    kit::Menu *menu = editor->typeMenu->Menu();
    // Separators have an empty label. The table's order: Gradient before
    // Granite and Radial before Ripples, although their kinds run 9, 8 and
    // 23, 21, and the patterns the model holds by their keyword among them.
    EXPECT_EQ(Labels(menu),
              (std::vector<std::string>{"Color", "Image map", "", "Agate", "Angle of incidence", "Average",
                                        "Boxed", "Bozo", "Brick", "Bumps", "Cells", "Checker", "Crackle", "Cubic",
                                        "Cylindrical", "Dents", "Gradient", "Granite", "Hexagon", "Julia", "Leopard",
                                        "Magnet", "Mandel", "Marble", "Onion", "Pavement", "Pigment pattern",
                                        "Planar", "Quilted", "Radial", "Ripples", "Slope", "Spherical", "Spiral1",
                                        "Spiral2", "Square", "Tiling", "Triangular", "Waves", "Wood", "Wrinkles"}));
    ASSERT_NE(menu->FindMarked(), nullptr);
    EXPECT_STREQ(menu->FindMarked()->Label(), "Color");
    EXPECT_EQ(editor->currentType, PIGMENT_COLOR);
    // The panel on show is the one whose parent is the box. A panel that is not shown may still
    // exist, but without a parent.
    EXPECT_EQ(editor->colorView->Parent(), editor->typeBox);

    for (int32_t i = 0; i < menu->CountItems(); ++i) {
        // The choice is the kind an item stands for, apart from its position in the menu. The
        // separator at index 2 has none.
        const std::optional<int32_t> choice = menu->ItemAt(i)->Choice();
        if (i == 2) {
            EXPECT_FALSE(choice) << "the separator";
            continue;
        }
        ASSERT_TRUE(choice) << menu->ItemAt(i)->Label();
        const int32_t kind = *choice;
        // Two ranges of codes share the menu. Kinds below kPigmentTypeCount have their label in
        // nicePigmentTypeStrings, while the patterns known by their keyword have codes from
        // PatternKinds::kTableCode upward and no entry to compare with in that array.
        if (kind < kPigmentTypeCount)
            EXPECT_STREQ(nicePigmentTypeStrings[kind], menu->ItemAt(i)->Label());
        else
            EXPECT_GE(kind, PatternKinds::kTableCode) << menu->ItemAt(i)->Label();
        // Indexed by the kind and not by the menu position, so Gradient is looked up under 9
        // although it stands before Granite, which is 8.
        EXPECT_NE(editor->typeViews[kind], nullptr) << menu->ItemAt(i)->Label();
    }
}

TEST_F(PigmentInTheProgramTest, EachSelectionShowsThePanelOfTheStoredKind)
{
    const PigmentType kinds[] = {PIGMENT_MARBLE, PIGMENT_RADIAL, PigmentType(30)};
    int next = 0;
    // The callback takes the next kind on each call, so it relies on being called once per name
    // and in the order of the names. The kinds array has to stay as long as the name list.
    WriteTextures({"Marble", "Radial", "Odd"}, [&](Texture *texture) { texture->pigment->type = kinds[next++]; });
    StartShown();
    struct Case {
        const char *texture;
        PigmentType kind;
        const char *fieldLabel;
        const char *keyword;  // of the color-mapped panel shown; null for none
    };
    // Marble comes again after Odd has emptied the box, so its panel has to be put back and not
    // merely left in place.
    const Case cases[] = {
        {"Marble", PIGMENT_MARBLE, "Marble", "marble"},
        {"Radial", PIGMENT_RADIAL, "Radial", "radial"},
        // A kind no item stands for: nothing marked, the box empty.
        {"Odd", PigmentType(30), "Color", nullptr},
        {"Marble", PIGMENT_MARBLE, "Marble", "marble"},
    };
    for (const Case &c : cases) {
        PigmentEditor *editor = OpenPigment(c.texture);
        ASSERT_NE(editor, nullptr) << c.texture;
        // The editor that was opened has to be the one the window holds for the pigment item.
        EXPECT_EQ(editor, window->Editors().EditorFor(ITEM_PIGMENT));
        // Opening the editor only reads. Even the kind 30, which no menu item stands for, has to
        // remain in the model.
        EXPECT_EQ(app->Session()->Current()->pigment->type, c.kind);
        EXPECT_STREQ(editor->typeMenu->MenuItem()->Label(), c.fieldLabel) << c.texture;
        EXPECT_EQ(editor->currentType, int32_t(c.kind));
        // Collects what the box holds besides its label view, which is the menu field and not a
        // panel. What remains should be the current panel, or nothing for an unknown kind.
        std::vector<kit::View *> shown;
        for (int32_t i = 0; i < editor->typeBox->CountChildren(); ++i)
            if (editor->typeBox->ChildAt(i) != static_cast<kit::Box *>(editor->typeBox)->LabelView())
                shown.push_back(editor->typeBox->ChildAt(i));
        if (c.keyword == nullptr) {
            EXPECT_EQ(editor->typeMenu->Menu()->FindMarked(), nullptr);
            EXPECT_TRUE(shown.empty());
            continue;
        }
        // Exactly one child: a second would mean that the previous panel was not taken out when
        // the selection changed. The ASSERT also protects the access to shown[0].
        ASSERT_EQ(shown.size(), 1u) << c.texture;
        auto *panel = dynamic_cast<PatternTablePanel *>(shown[0]);
        ASSERT_NE(panel, nullptr);
        // Marble and Radial both use a PatternTablePanel, so the type of the panel alone would not
        // tell them apart; the keyword does.
        EXPECT_EQ(panel->Keyword(), c.keyword);
        // The panel fills the box below the menu field.
        const kit::Rect box = editor->typeBox->Bounds();
        // A margin of 6 is left at the right and at least 6 at the bottom. The panel has to reach
        // the right margin exactly but may end higher up.
        EXPECT_EQ(panel->Frame().right, box.right - 6);
        EXPECT_LE(panel->Frame().bottom, box.bottom - 6);
        EXPECT_GT(panel->Frame().top, editor->typeMenu->Frame().bottom);
    }
}

TEST_F(PigmentInTheProgramTest, SwitchingKindsStoresTheKindAndKeepsEveryParameter)
{
    WriteTextures({"Sky"}, [](Texture *texture) {
        texture->pigment->color1 = Color(0.2f, 0.4f, 0.6f);
        texture->pigment->color2 = Color(1, 1, 1);
    });
    StartShown();
    PigmentEditor *editor = OpenPigment("Sky");
    ASSERT_NE(editor, nullptr);
    // The pointer is kept across the switches below, which works only while a change of kind edits
    // this pigment in place and does not put a new one in the texture.
    Pigment *pigment = app->Session()->Current()->pigment.get();

    ChooseKind(editor, "Checker");
    EXPECT_EQ(pigment->type, PIGMENT_CHECKER);
    EXPECT_EQ(editor->checkerView->Parent(), editor->typeBox);
    // The panel has to load the colors stored before it was shown: cell 0 takes color1 and cell 1
    // takes color2.
    EXPECT_TRUE(SameColor(editor->checkerView->colorCells[0]->GetPovColor(), Color(0.2f, 0.4f, 0.6f)));
    EXPECT_TRUE(SameColor(editor->checkerView->colorCells[1]->GetPovColor(), Color(1, 1, 1)));

    ChooseKind(editor, "Image map");
    EXPECT_EQ(pigment->type, PIGMENT_IMAGE_MAP);
    ImageMapEditor *imageMap = editor->imageMapView;
    EXPECT_EQ(imageMap->Parent(), editor->typeBox);
    // The pigment editor uses the pigment form of the panel, recognizable by its filter and
    // transmit sliders and by the missing bump size slider.
    EXPECT_FALSE(imageMap->bumpMap);
    EXPECT_NE(imageMap->filterSlider, nullptr);
    EXPECT_NE(imageMap->transmitSlider, nullptr);
    EXPECT_EQ(imageMap->bumpSizeSlider, nullptr);
    // The checker panel is taken out of the box but not destroyed, so the editor's pointer to it
    // stays usable.
    EXPECT_EQ(editor->checkerView->Parent(), nullptr);

    ChooseKind(editor, "Color");
    EXPECT_EQ(pigment->type, PIGMENT_COLOR);
    // Color has no use for color2, yet both colors come through the round trip by way of Checker
    // and Image map.
    EXPECT_TRUE(SameColor(pigment->color1, Color(0.2f, 0.4f, 0.6f)));
    EXPECT_TRUE(SameColor(pigment->color2, Color(1, 1, 1)));
    EXPECT_EQ(editor->colorView->redSlider->NumberField()->text(), "0.200");
    EXPECT_EQ(editor->colorView->blueSlider->NumberField()->text(), "0.600");
    EXPECT_STREQ(editor->typeMenu->MenuItem()->Label(), "Color");
}

// A pattern without a map of its own gets black to white with its kind, in
// one step, so the strip shows what the preview shows; a map it has stays,
// and the kinds that take no map get none.
TEST_F(PigmentInTheProgramTest, APatternWithoutAMapStartsFromBlackToWhite)
{
    // The empty callback leaves the texture as it was created. The test needs a pigment without a
    // map, which the ASSERT below confirms.
    WriteTextures({"Plain"}, [](Texture *) {});
    StartShown();
    PigmentEditor *editor = OpenPigment("Plain");
    ASSERT_NE(editor, nullptr);
    Pigment *pigment = app->Session()->Current()->pigment.get();
    ASSERT_TRUE(pigment->colorMap->cells.empty());

    ChooseKind(editor, "Checker");
    // The checker takes its colors from color1 and color2, so choosing it must not create a map.
    EXPECT_TRUE(pigment->colorMap->cells.empty());
    ChooseKind(editor, "Marble");
    ASSERT_EQ(pigment->colorMap->cells.size(), 2u);
    EXPECT_TRUE(SameColor(pigment->colorMap->cells[0].color, Color(0, 0, 0)));
    EXPECT_TRUE(SameColor(pigment->colorMap->cells[1].color, Color(1, 1, 1)));
    // The strip has to show the new map too, not just the model hold it.
    EXPECT_EQ(editor->PatternView(PIGMENT_MARBLE)->strip->Stops().size(), 2u);
    EXPECT_STREQ(app->Session()->UndoName(), "Pigment kind");
    // A single undo has to take back the kind and the map together. It leads to Checker and not to
    // Color, because choosing Checker was a step of its own.
    app->Session()->Undo();
    EXPECT_EQ(pigment->type, PIGMENT_CHECKER);
    EXPECT_TRUE(pigment->colorMap->cells.empty());

    // One cell at 0.3 cannot be mistaken for the starting map, which has two cells. If Wood
    // replaced the user's map, both the count and the position would differ.
    const ColorMap own = MakeMap({{Color(1, 0, 0), 0.3f}});
    pigment->SetColorMap(&own);
    ChooseKind(editor, "Wood");
    ASSERT_EQ(pigment->colorMap->cells.size(), 1u);
    EXPECT_EQ(pigment->colorMap->cells[0].pos, 0.3f);
}

TEST_F(PigmentInTheProgramTest, EveryImageTypePovRayReadsRendersAsAnImageMap)
{
    WriteLibrary({"Photo"});
    StartShown();
    PigmentEditor *editor = OpenPigment("Photo");
    ASSERT_NE(editor, nullptr);
    // The plain color is rendered first, as the picture the image maps are compared with.
    Render();
    // The message after the ASSERT is evaluated only when the check fails, so alerts[0] is never
    // read while the list is empty.
    ASSERT_TRUE(alerts.empty()) << alerts[0].text;
    const QImage plain = Preview();

    ChooseKind(editor, "Image map");
    // Declared outside the loop so that the files are still there when the renderer reads them.
    testing_support::TempDir images;
    for (const char *extension : {"png", "bmp", "jpg", "jpeg", "ppm", "tif", "tiff", "exr", "hdr"}) {
        const std::string path = images.File(std::string("orange.") + extension);
        ASSERT_TRUE(WriteTinyImage(path, QColor(255, 128, 0))) << path;
        Type(editor->imageMapView->pathField->LineEdit(), path.c_str());
        // Without this check a path that was not taken over would leave the previous image in
        // place, and the render could pass for the wrong format.
        ASSERT_EQ(app->Session()->Current()->pigment->imagePath, path);
        Render();
        ASSERT_TRUE(alerts.empty()) << extension << ": " << alerts[0].text;
        const QImage mapped = Preview();
        // The sizes are compared separately, so a difference reported by the next line comes from
        // the pixels.
        EXPECT_EQ(mapped.size(), plain.size());
        EXPECT_NE(mapped, plain) << extension;
        // The orange shows: somewhere red clearly outweighs blue.
        bool orange = false;
        // Both loops stop at the first match. The image is (255, 128, 0), so red leads blue by
        // 255; asking for more than 60 leaves room for shading and lossy formats. A shaded pixel
        // of (120, 60, 10) still counts, since 120 is more than 70.
        for (int y = 0; y < mapped.height() && !orange; ++y)
            for (int x = 0; x < mapped.width() && !orange; ++x)
                orange = qRed(mapped.pixel(x, y)) > qBlue(mapped.pixel(x, y)) + 60;
        EXPECT_TRUE(orange) << extension;
    }
}

TEST_F(PigmentInTheProgramTest, EveryKindEditedInTheEditorRendersAndShows)
{
    // A map is set beforehand so that the patterns keep it and do not start from black to white.
    // White and a strong blue also make differences between patterns visible.
    WriteTextures({"Test"}, [](Texture *texture) {
        ColorMap map;
        map.AddColor(Color(1, 1, 1), 0);
        map.AddColor(Color(0.1f, 0.2f, 0.8f), 1);
        texture->pigment->SetColorMap(&map);
    });
    testing_support::TempDir images;
    const std::string orange = images.File("orange.png");
    ASSERT_TRUE(WriteTinyImage(orange, QColor(255, 128, 0)));
    StartShown();
    PigmentEditor *editor = OpenPigment("Test");
    ASSERT_NE(editor, nullptr);
    Pigment *pigment = app->Session()->Current()->pigment.get();
    Render();
    ASSERT_TRUE(alerts.empty()) << alerts[0].text;
    // Holds the picture of the step before. Every kind is compared with its predecessor in the
    // menu, so a preview that was not refreshed is noticed.
    QImage previous = Preview();

    kit::Menu *menu = editor->typeMenu->Menu();
    int edits = 0;
    for (int32_t i = 0; i < menu->CountItems(); ++i) {
        const std::string label = menu->ItemAt(i)->Label();
        if (label.empty())
            continue;
        ChooseKind(editor, label.c_str());
        const int32_t kind = editor->currentType;
        // The patterns held by their keyword all share the stored type PIGMENT_TABLE_PATTERN,
        // while the editor's currentType keeps the menu code that tells them apart.
        ASSERT_EQ(pigment->type, kind < kPigmentTypeCount ? kind : PIGMENT_TABLE_PATTERN) << label;
        // A pattern of pigments (brick, average, ...) is written by its keyword too.
        const char *keyword = pigment->PatternKeyword() != nullptr ? pigment->PatternKeyword()
                                                                   : pigment->PartsKeyword(PovLanguage::kPigment);
        ASSERT_NE(keyword, nullptr) << label;

        // One parameter of the kind, changed as the user would.
        if (kind == PIGMENT_COLOR) {
            Type(editor->colorView->greenSlider->NumberField(), "0.7");
            EXPECT_EQ(pigment->color1.green, 0.7f);
        } else if (kind == PIGMENT_IMAGE_MAP) {
            Type(editor->imageMapView->pathField->LineEdit(), orange.c_str());
            EXPECT_EQ(pigment->imagePath, orange.c_str());
        } else if (kind == PIGMENT_CHECKER || kind == PIGMENT_HEXAGON) {
            ColorListPanel *view = kind == PIGMENT_CHECKER ? editor->checkerView : editor->hexagonView;
            // The last cell is the one that differs between the kinds: index 1 of the checker
            // writes color2, index 2 of the hexagon writes color3.
            const int32_t last = view->CountCells() - 1;
            ClickCell(view->colorCells[last]);
            Type(view->colorEditor->redSlider->NumberField(), "1");
            EXPECT_EQ((last == 1 ? pigment->color2 : pigment->color3).red, 1.0f) << label;
        } else if (EntryStrip *strip = editor->PatternView(kind)->blend->strip; strip->isVisibleTo(editor)) {
            // A list or average starts with pigments: the first one is
            // weighed otherwise, or moved after the next.
            ASSERT_GE(strip->entries->count(), 2) << label;
            // Row 0 is made current because both edits below act on the selected entry. Moving it
            // down also needs a second entry, hence the count checked above.
            strip->entries->setCurrentRow(0);
            // The value row decides which edit is possible: with it the entry has a number to
            // change, without it the order is what can change. isVisibleTo asks about visibility
            // within the editor, whatever the state of the window around it.
            if (strip->valueRow->isVisibleTo(editor)) {
                Type(strip->valueRow->NumberField(), "0.3");
                EXPECT_EQ(pigment->extras.Get().parts.pigments.entries[0].value, 0.3f) << label;
            } else {
                // The red is read before the click, while the entry is still at index 0, and is
                // then looked for at index 1.
                const float first = pigment->extras.Get().parts.pigments.PartAt(0).color1.red;
                QTest::mouseClick(strip->downButton, Qt::LeftButton);
                EXPECT_EQ(pigment->extras.Get().parts.pigments.PartAt(1).color1.red, first) << label;
            }
        } else {
            PatternTablePanel *view = editor->PatternView(kind);
            ASSERT_NE(view, nullptr) << label;
            char turbulence[16];
            // The counter gives each pattern its own value, 0.13 for the first, 0.16 for the
            // second and so on, so typing never repeats the turbulence the previous pattern left
            // in the pigment.
            snprintf(turbulence, sizeof turbulence, "%.2f", 0.1 + 0.03 * ++edits);
            Type(view->Row("Turbulence")->NumberField(), turbulence);
            // The expected number is parsed from the typed text and not computed again, so it is
            // rounded to two decimals in the same way as the stored one.
            EXPECT_EQ(pigment->turbulence, float(atof(turbulence))) << label;
        }
        Render();
        ASSERT_TRUE(alerts.empty()) << label << ": " << alerts[0].text;
        const std::string include = renderedInclude;
        // The tab in front keeps the keyword from matching the tail of a longer word in the text
        // handed to the renderer.
        EXPECT_NE(include.find(std::string("\t") + keyword), std::string::npos) << include;
        const QImage image = Preview();
        // An ASSERT because pictures of different sizes would always count as different, and the
        // comparison after it would then say nothing about the pattern.
        ASSERT_EQ(image.size(), previous.size()) << label;
        EXPECT_NE(image, previous) << label;
        previous = image;
    }
}

}  // namespace
