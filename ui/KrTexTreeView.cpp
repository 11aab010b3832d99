/*
 * Builds the texture outline and adds rows to it. The constructor loads the icons; the list, its
 * swatches and the root row come with the first attachment to a window, and until then both
 * AddTexture methods return null. Loading the library and adding a single texture share one path:
 * AddTextureRows makes the rows through AddRow, SortTextures orders them, and SelectRow looks the
 * chosen one up in the sorted list. The swatches must exist before the first texture row, which
 * keeps a pointer to them.
 */
#include "ui/KrTexTreeView.h"

#include "app/KrTexApp.h"
#include "kit/Colors.h"
#include "kit/Images.h"
#include "kit/ScrollView.h"
#include "model/Texture.h"
#include "ui/KrListItem.h"
#include "ui/KrOutlineListView.h"
#include "ui/TextureSwatches.h"

namespace {

std::unique_ptr<QImage> LoadIcon(const char *name)
{
    QImage image = kit::ResourceImage(name);
    if (image.isNull())
        return nullptr;
    return std::make_unique<QImage>(std::move(image));
}

}  // namespace

KrTexTreeView::KrTexTreeView(kit::Rect frame)
    : kit::Box(frame, "tree view", kit::kFollowLeft | kit::kFollowTopBottom,
               kit::kWillDraw | kit::kFrameEvents | kit::kNavigableJump, kit::kPlainBorder)
{
    SetViewColor(kit::PanelBackgroundColor());
    LoadIconsBitmaps_();
}

// Defined here because the header only declares TextureSwatches, and destroying the unique_ptr
// needs the full class.
KrTexTreeView::~KrTexTreeView() = default;

void KrTexTreeView::LoadIconsBitmaps_()
{
    iconTextureLib = LoadIcon("IconTextureLib");
    iconTexture = LoadIcon("IconTexture");
    iconPigment = LoadIcon("IconPigment");
    iconNormal = LoadIcon("IconNormal");
    iconFinish = LoadIcon("IconFinish");
    iconRotate = LoadIcon("IconRotate");
    iconScale = LoadIcon("IconScale");
    iconTranslate = LoadIcon("IconTranslate");
}

void KrTexTreeView::AttachedToWindow()
{
    kit::Box::AttachedToWindow();
    // A view attached again keeps the list it has, so no row is added twice.
    if (listView != nullptr)
        return;

    kit::Rect r = Bounds();
    r.right -= kit::ScrollView::kScrollBarSize;
    r.InsetBy(6, 6);
    listView = new KrOutlineListView(r, "texture tree");
    swatches = std::make_unique<TextureSwatches>(listView, SwatchCache());
    AddChild(new kit::ScrollView("tree scroll", listView, kit::kFollowLeft | kit::kFollowTopBottom, 0, false, true,
                                 kit::kFancyBorder));

    rootItem = new KrListItem("Texture Library", iconTextureLib.get(), true);
    listView->AddItem(rootItem);

    app->LoadTextures();
    // Sorting and selecting after each texture would cost a pass over the
    // whole list per texture; the rows are all added closed, sorted once, and
    // the last texture loaded is selected as it would have been.
    KrListItem *last = nullptr;
    for (Texture *texture : app->textures)
        last = AddTextureRows(texture, false);
    SortTextures();
    if (last)
        SelectRow(last);
    swatches->FillIn(app->textures);
}

KrListItem *KrTexTreeView::AddTexture(Texture *texture, const char *parent)
{
    if (parent != nullptr || texture == nullptr || listView == nullptr)
        return nullptr;
    KrListItem *row = AddTextureRows(texture, true);
    // Sorting shifts rows, so it comes before the selection, which goes by index: a new "Agate"
    // added beside "Wood" may change places with it here.
    SortTextures();
    // A new row under a closed root could not be seen nor selected.
    listView->Expand(rootItem);
    SelectRow(row);
    listView->ScrollToSelection();
    return row;
}

KrListItem *KrTexTreeView::AddTexture(const char *name, const char *parent)
{
    // Tested before the library is touched, so a refused call leaves no new texture behind.
    if (parent != nullptr || listView == nullptr)
        return nullptr;
    return AddTexture(app->AddTexture(name), nullptr);
}

// Gives each texture 16 rows: its own, three parts with three transforms each (3 + 9), and three
// transforms directly under it. Only the texture row is passed the texture; the others take
// AddRow's null default.
KrListItem *KrTexTreeView::AddTextureRows(Texture *texture, bool expanded)
{
    KrListItem *row = AddRow(texture->name, ITEM_TEXTURE, iconTexture.get(), expanded, rootItem, texture);
    struct Part {
        const char *label;
        int32_t kind;
        const QImage *icon;
    };
    const Part parts[] = {
        {"Pigment", ITEM_PIGMENT, iconPigment.get()},
        {"Normal", ITEM_NORMAL, iconNormal.get()},
        {"Finish", ITEM_FINISH, iconFinish.get()},
    };
    const Part transforms[] = {
        {"Rotate", ITEM_ROTATE, iconRotate.get()},
        {"Scale", ITEM_SCALE, iconScale.get()},
        {"Translate", ITEM_TRANSLATE, iconTranslate.get()},
    };
    for (const Part &part : parts) {
        KrListItem *partRow = AddRow(part.label, part.kind, part.icon, false, row);
        for (const Part &transform : transforms)
            AddRow(transform.label, transform.kind, transform.icon, true, partRow);
    }
    // These have the same kinds as the rows under each part, so a row's kind alone does not tell
    // what it transforms; its parent does.
    for (const Part &transform : transforms)
        AddRow(transform.label, transform.kind, transform.icon, true, row);
    return row;
}

KrListItem *KrTexTreeView::AddRow(const char *label, int32_t kind, const QImage *icon, bool expanded,
                                  KrListItem *parent, Texture *texture)
{
    auto *row = new KrListItem(label, icon, expanded);
    row->kind = kind;
    // A texture row measures itself with its swatch when it joins the list.
    if (texture != nullptr) {
        row->SetObject(texture);
        row->swatches = swatches.get();
    }
    listView->AddUnder(row, parent);
    return row;
}

void KrTexTreeView::SortTextures() { listView->SortItemsUnder(rootItem, true, CompareKrListItems); }

void KrTexTreeView::SelectRow(KrListItem *row) { listView->Select(listView->IndexOf(row)); }
