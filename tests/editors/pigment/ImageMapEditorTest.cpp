// The image map panel in both its forms: the file panel's road through the
// application, the menus, the sliders, the typed path, and which files the
// panel lists.

#include <stdlib.h>

#include <QImage>
#include <QMimeDatabase>
#include <QPushButton>
#include <QToolTip>
#include <filesystem>
#include <string>

#include "settings/StoredSettings.h"
#include "editors/sections/EditorsFixture.h"
#include "kit/AppDefs.h"
#include "kit/Button.h"
#include "kit/Desktop.h"
#include "kit/FilePanel.h"
#include "kit/Menu.h"
#include "kit/MenuField.h"
#include "kit/MenuItem.h"
#include "kit/TextControl.h"
#include "editors/ImageFileFilter.h"
#include "editors/ImageMapEditor.h"

using editors_support::EditorsTest;
using editors_support::kDefaultArea;
using testing_support::TempDir;

namespace {

// Resolves symbolic links, so an expected path compares equal even when the temporary folder
// itself is reached through a link. A path that cannot be resolved, such as a missing file, gives
// an empty string.
std::string RealPath(const std::string &path)
{
    // With a null buffer realpath allocates the result itself, and the caller has to free it. The
    // text is therefore copied into a string first; on failure the pointer is null, which free
    // accepts.
    char *real = realpath(path.c_str(), nullptr);
    const std::string result = real != nullptr ? real : "";
    free(real);
    return result;
}

// A failed ASSERT returns from this helper alone. The calling test is marked as failed but goes on
// running, which also holds for the helpers of the fixture below.
void SaveImage(const std::string &path, const char *format)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    ASSERT_TRUE(image.save(QString::fromStdString(path), format)) << path;
}

class ImageMapViewTest : public EditorsTest {
protected:
    // The false picks the pigment form, with filter and transmit sliders. The bump map test passes
    // true and gets a bump size slider instead.
    ImageMapEditor *ShowPigmentForm() { return Show(new ImageMapEditor(kDefaultArea, false, app->Session(), &app->UserSettings())); }

    // Triggers the item's action directly, without opening the menu on screen, then drains the
    // queue so that the stored value can be read right after the call. A label that is not in the
    // menu fails here and changes nothing.
    static void Choose(kit::MenuField *field, const char *label)
    {
        kit::MenuItem *item = field->Menu()->FindItem(label);
        ASSERT_NE(item, nullptr) << label;
        item->Action()->trigger();
        kit::DrainMessages();
    }

    // An empty string means that no item is marked, which the tests use for stored values the menu
    // has no item for.
    static std::string Marked(kit::MenuField *field)
    {
        kit::MenuItem *marked = field->Menu()->FindMarked();
        return marked != nullptr ? marked->Label() : "";
    }

    // Usable again on a view whose panel already exists: it asks only that a panel is there and
    // showing after the click, not that it is new.
    static void Browse(ImageMapEditor *view)
    {
        Click(view->browseButton->PushButton());
        ASSERT_NE(view->filePanel, nullptr);
        EXPECT_TRUE(view->filePanel->IsShowing());
    }

    Pigment *pigment() const { return texture->pigment.get(); }
};

TEST_F(ImageMapViewTest, ChosenFileFillsThePathAndTheFolderThePanelOpensInNextTime)
{
    TempDir maps;
    std::filesystem::create_directories(maps.File("tiles"));
    SaveImage(maps.File("tiles/brick.png"), "PNG");
    // Chosen through a link: the path is the file the link leads to.
    std::filesystem::create_symlink(maps.File("tiles/brick.png"), maps.File("current.png"));
    // The expected path is resolved before the view is involved, so it names the real file in
    // tiles and not the link that will be chosen.
    const std::string brick = RealPath(maps.File("tiles/brick.png"));

    ImageMapEditor *view = ShowPigmentForm();
    Browse(view);
    // The link lies in the outer folder and its target in tiles. That tells the two possible
    // folders apart: the one remembered below has to be tiles, the folder of the resolved file.
    ASSERT_TRUE(view->filePanel->AcceptPath(maps.File("current.png").c_str()));
    kit::DrainMessages();  // panel to the application, the application to the view
    EXPECT_FALSE(view->filePanel->IsShowing());
    EXPECT_EQ(Text(view->pathField), brick);
    EXPECT_STREQ(app->Session()->UndoName(), "Image file");
    EXPECT_EQ(pigment()->imagePath, brick);
    EXPECT_EQ(std::string(app->UserSettings().Get().GetImageMapDir()), RealPath(maps.File("tiles")));

    // The panel is kept: shown again, it stays where the user left it.
    kit::FilePanel *panel = view->filePanel.get();
    // Moves the panel to a folder other than the remembered one, so a second opening that went
    // back to tiles would fail the check below.
    view->filePanel->SetPanelDirectory(maps.Path().c_str());
    Browse(view);
    EXPECT_EQ(view->filePanel.get(), panel);
    EXPECT_EQ(view->filePanel->PanelDirectory(), RealPath(maps.Path()));

    // The next run of the program opens a new view's panel in that folder.
    window.reset();
    // The window went first because its view was handed pointers to this application's session and
    // settings.
    application.reset();
    // Only what the first application stored can tell the second one about the folder, since
    // nothing is passed between them here.
    application = std::make_unique<KelvaneApp>(programs.File("Kelvane"));
    // Both app and texture pointed into the application just destroyed. They have to be set again
    // before any fixture helper such as pigment() uses them.
    app = application.get();
    texture = app->Document().AddTexture("Edited");
    texture->pigment->SetImagePath(brick.c_str());
    Select(texture);
    window = std::make_unique<kit::Window>(kDefaultArea.OffsetByCopy(50, 50), "Editors", kit::kTitledWindow);
    ImageMapEditor *next = ShowPigmentForm();
    EXPECT_EQ(Text(next->pathField), brick);
    Browse(next);
    EXPECT_EQ(next->filePanel->PanelDirectory(), RealPath(maps.File("tiles")));
}

TEST_F(ImageMapViewTest, RefsWithoutAUsableEntryChangeNothing)
{
    ImageMapEditor *view = ShowPigmentForm();
    // Kept as a copy, so the comparisons in the loop are against the folder from before any
    // message arrived.
    const std::string folder = app->UserSettings().Get().GetImageMapDir();
    TempDir maps;
    // Two ways to have no usable entry: a message without any reference, and one that names a file
    // never created in the temporary folder.
    kit::Message noRefs(kit::kRefsReceived);
    kit::Message missing(kit::kRefsReceived);
    missing.AddRef("refs", kit::FileRef{maps.Path(), "gone.png"});
    for (const kit::Message *message : {&noRefs, &missing}) {
        // Sent straight to the view, without the file panel or the application in between. It is
        // handled when the queue is drained.
        kit::PostMessage(view, *message);
        kit::DrainMessages();
        EXPECT_EQ(Text(view->pathField), "");
        EXPECT_EQ(pigment()->type, PIGMENT_COLOR);
        EXPECT_EQ(app->UserSettings().Get().GetImageMapDir(), folder);
    }
}

TEST_F(ImageMapViewTest, EachMenuStoresItsValue)
{
    // Set directly so that the pigment's text contains an image map, since the panel itself does
    // not change the kind.
    pigment()->type = PIGMENT_IMAGE_MAP;
    pigment()->SetImagePath("/maps/wall.png");  // without a file no map is written
    ImageMapEditor *view = ShowPigmentForm();
    // The stored member points at the pigment's own field, so reading it after the choice gives
    // the new value and not the one from when the table was built.
    struct Case {
        kit::MenuField *field;
        const char *label;
        const int32_t *stored;
        int32_t value;
        const char *text;
    };
    // The map type menu is used twice, so the second choice also has to move the mark away from
    // torus. The spaces around once make the search match it as a separate word.
    const Case cases[] = {
        {view->mapTypeMenu, "5 - torus", &pigment()->mapType, 5, "map_type 5"},
        {view->mapTypeMenu, "1 - spherical", &pigment()->mapType, 1, "map_type 1"},
        {view->modeMenu, "once", &pigment()->mode, 1, " once "},
        {view->interpolateMenu, "4", &pigment()->interpolate, 4, "interpolate 4"},
    };
    for (const Case &c : cases) {
        Choose(c.field, c.label);
        EXPECT_EQ(*c.stored, c.value) << c.label;
        EXPECT_EQ(Marked(c.field), c.label);
        // Checks the written scene text too: a value may be stored correctly and still be left out
        // of what the pigment writes.
        EXPECT_NE(std::string(pigment()->Text(0)).find(c.text), std::string::npos) << pigment()->Text(0);
    }
}

TEST_F(ImageMapViewTest, AChangeWritesItsOwnFieldOnly)
{
    pigment()->SetImagePath("/maps/wall.png");
    pigment()->mode = 1;
    pigment()->mapType = 2;
    pigment()->interpolate = 4;
    pigment()->mapTransmit = 0.3f;
    ImageMapEditor *view = ShowPigmentForm();
    // The view has to load these values first. If it showed others, the unchanged fields checked
    // after the edit would say little about what it writes.
    EXPECT_EQ(Text(view->pathField), "/maps/wall.png");
    EXPECT_EQ(Marked(view->modeMenu), "once");
    EXPECT_EQ(Marked(view->mapTypeMenu), "2 - cylindrical");
    EXPECT_EQ(Marked(view->interpolateMenu), "4");
    EXPECT_EQ(Text(view->transmitSlider), "0.300");

    // One slider is edited, then the neighboring fields are read back from the model. A panel that
    // stored its whole state on each change could pass here too, which is why the next test uses
    // values the controls cannot show.
    Type(view->filterSlider, "0.5");
    EXPECT_EQ(pigment()->mapFilter, 0.5f);
    EXPECT_EQ(pigment()->mapTransmit, 0.3f);
    EXPECT_EQ(pigment()->imagePath, "/maps/wall.png");
    EXPECT_EQ(pigment()->mode, 1);
    EXPECT_EQ(pigment()->mapType, 2);
    EXPECT_EQ(pigment()->interpolate, 4);
    // Editing in the image map panel does not turn the pigment into an image map, and the normal
    // of the same texture is untouched.
    EXPECT_EQ(pigment()->type, PIGMENT_COLOR);
    EXPECT_EQ(texture->normal->type, NORMAL_NONE);
}

TEST_F(ImageMapViewTest, StoredValuesWithoutAnItemMarkNothingAndStay)
{
    // None of these three numbers has an item in its menu, so the controls have no way to
    // represent them.
    pigment()->mapType = 3;
    pigment()->interpolate = 3;
    pigment()->mode = 7;
    ImageMapEditor *view = ShowPigmentForm();
    EXPECT_EQ(Marked(view->mapTypeMenu), "");
    // With nothing marked, the field shows its title in place of an item label.
    EXPECT_STREQ(view->mapTypeMenu->MenuItem()->Label(), "Map Type");
    EXPECT_EQ(Marked(view->interpolateMenu), "");
    EXPECT_EQ(Marked(view->modeMenu), "");

    // Editing a slider must not write the menus' state back, or 3, 3 and 7 would be lost. An
    // explicit choice does replace the odd value: mode goes from 7 to 1.
    Type(view->transmitSlider, "0.25");
    EXPECT_EQ(pigment()->mapTransmit, 0.25f);
    EXPECT_EQ(pigment()->mapType, 3);
    EXPECT_EQ(pigment()->interpolate, 3);
    EXPECT_EQ(pigment()->mode, 7);
    Choose(view->modeMenu, "once");
    EXPECT_EQ(pigment()->mode, 1);

    // A filter the slider cannot show stays in the model.
    pigment()->mapFilter = 1.5f;
    // The filter was changed directly in the model, so the view is attached again to meet the new
    // value before the next edit.
    Reattach(view);
    Choose(view->mapTypeMenu, "0 - planar");
    EXPECT_EQ(pigment()->mapType, 0);
    EXPECT_EQ(pigment()->mapFilter, 1.5f);
}

TEST_F(ImageMapViewTest, PathTypedAndConfirmedWithEnterIsStored)
{
    ImageMapEditor *view = ShowPigmentForm();
    Type(view->pathField, "/maps/stone wall.jpg");
    // The space has to survive as typed, without quoting or cutting.
    EXPECT_EQ(pigment()->imagePath, "/maps/stone wall.jpg");

    // POV-Ray cannot be given a path that ends in a backslash: the model
    // keeps the last good one, the field shows it again and says why.
    const int beeps = kit::BeepCount();
    // The literal ends in one backslash, the doubling being C++ escaping. The beeps were counted
    // beforehand, so exactly one more is expected whatever sounded earlier.
    Type(view->pathField, "/maps/odd\\");
    EXPECT_EQ(pigment()->imagePath, "/maps/stone wall.jpg");
    EXPECT_EQ(Text(view->pathField), "/maps/stone wall.jpg");
    EXPECT_EQ(kit::BeepCount(), beeps + 1);
    EXPECT_TRUE(QToolTip::text().contains("cannot be given this path")) << QToolTip::text().toStdString();
}

TEST_F(ImageMapViewTest, BumpMapFormEditsTheNormal)
{
    auto *view = Show(new ImageMapEditor(kDefaultArea, true, app->Session(), &app->UserSettings()));
    EXPECT_EQ(view->filterSlider, nullptr);
    EXPECT_EQ(view->transmitSlider, nullptr);
    // An ASSERT rather than an EXPECT, because the lines after it dereference the slider.
    ASSERT_NE(view->bumpSizeSlider, nullptr);
    EXPECT_EQ(Text(view->bumpSizeSlider), "0.500");

    // Below the slider's end, as POV-Ray takes it: kept, the slider pinned.
    Type(view->bumpSizeSlider, "0.05");
    Normal *normal = texture->normal.get();
    EXPECT_EQ(Text(view->bumpSizeSlider), "0.050");
    // Number and slider part ways here: the field shows 0.050 as typed, while the slider reports
    // that the value lies outside its range.
    EXPECT_TRUE(view->bumpSizeSlider->IsOutOfRange());
    EXPECT_EQ(normal->bumpSize, 0.05f);

    // A change elsewhere leaves the bump size as it was, not the nearest
    // slider position.
    Choose(view->mapTypeMenu, "2 - cylindrical");
    EXPECT_EQ(normal->mapType, 2);
    EXPECT_EQ(normal->bumpSize, 0.05f);

    Type(view->bumpSizeSlider, "5");
    EXPECT_EQ(normal->bumpSize, 5.0f);
    Type(view->pathField, "/maps/bumps.png");
    EXPECT_EQ(normal->imagePath, "/maps/bumps.png");
    // The pigment has an image path of its own, so an edit sent to the wrong half of the texture
    // would show here.
    EXPECT_EQ(pigment()->type, PIGMENT_COLOR);
    EXPECT_EQ(pigment()->imagePath, "");
}

TEST(ImageMapFilter, ListsFoldersAndTheImagesPovRayReads)
{
    ImageFileFilter filter;
    // The name has no extension, and the same reference serves all the calls, so a verdict can
    // rest only on the MIME type passed with it.
    const kit::FileRef ref{"/maps", "x"};
    struct Case {
        const char *mimeType;
        bool listed;
    };
    // Some formats appear under several names, such as the three for Targa, because systems differ
    // in the name they report. An empty type is refused, and so is a null one, checked after the
    // loop.
    const Case cases[] = {
        {"inode/directory", true},    {"image/png", true},    {"image/gif", true},
        {"image/targa", true},        {"image/x-targa", true}, {"image/x-tga", true},
        {"image/bmp", true},          {"image/x-bmp", true},  {"image/jpeg", true},
        {"image/x-portable-pixmap", true}, {"image/x-portable-graymap", true},
        {"image/tiff", true},         {"image/x-exr", true},  {"image/vnd.radiance", true},
        {"image/x-hdr", true},        {"image/svg+xml", false}, {"image/webp", false},
        {"text/plain", false},        {"application/octet-stream", false}, {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(filter.Filter(ref, nullptr, c.mimeType), c.listed) << c.mimeType;
    EXPECT_FALSE(filter.Filter(ref, nullptr, nullptr));

    // The names this system's MIME database gives, which the panel passes on.
    const QMimeDatabase database;
    struct File {
        const char *name;
        bool listed;
    };
    const File files[] = {{"brick.png", true},  {"brick.tga", true},  {"brick.bmp", true}, {"brick.gif", true},
                          {"brick.jpg", true},  {"brick.jpeg", true}, {"brick.ppm", true}, {"brick.pgm", true},
                          {"brick.tif", true},  {"brick.tiff", true}, {"brick.exr", true}, {"notes.txt", false},
                          {"brick.svg", false}, {"brick.kvn", false}};
    for (const File &file : files) {
        // MatchExtension looks at the name alone, so none of these files has to exist. The type
        // found is printed on failure because it depends on the database installed.
        const std::string type =
            database.mimeTypeForFile(file.name, QMimeDatabase::MatchExtension).name().toStdString();
        EXPECT_EQ(filter.Filter(ref, nullptr, type.c_str()), file.listed) << file.name << " is " << type;
    }
}

}  // namespace
