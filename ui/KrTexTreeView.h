#pragma once
// The left column of the main window: the texture library as an outline,
// "Texture Library" at the root, a row per texture sorted by name and under
// each its parts. Attaching it to the window loads the library.

#include <QImage>
#include <memory>

#include "kit/Box.h"

class KrListItem;
class KrOutlineListView;
class Texture;
class TextureSwatches;

class KrTexTreeView : public kit::Box {
public:
    explicit KrTexTreeView(kit::Rect frame);
    ~KrTexTreeView() override;

    // Builds the list and the rows of every library texture, once.
    void AttachedToWindow() override;

    // Adds the rows of `texture` at its sorted place, open, and selects its
    // row (reported to the main window). Textures live under the root only:
    // a non-null parent adds nothing and returns null.
    KrListItem *AddTexture(Texture *texture, const char *parent);
    // The same for a new texture of that name, added to the library first.
    KrListItem *AddTexture(const char *name, const char *parent);

    KrOutlineListView *listView = nullptr;
    KrListItem *rootItem = nullptr;
    // The texture rows' swatches; made with the list.
    std::unique_ptr<TextureSwatches> swatches;
    // Null where the program has no such picture.
    std::unique_ptr<QImage> iconTextureLib;
    std::unique_ptr<QImage> iconTexture;
    std::unique_ptr<QImage> iconPigment;
    std::unique_ptr<QImage> iconNormal;
    std::unique_ptr<QImage> iconFinish;
    std::unique_ptr<QImage> iconRotate;
    std::unique_ptr<QImage> iconScale;
    std::unique_ptr<QImage> iconTranslate;

private:
    void LoadIconsBitmaps_();
    // The texture row and its sub-rows, appended under the root.
    KrListItem *AddTextureRows(Texture *texture, bool expanded);
    KrListItem *AddRow(const char *label, int32_t kind, const QImage *icon, bool expanded, KrListItem *parent,
                       Texture *texture = nullptr);
    void SortTextures();
    void SelectRow(KrListItem *row);
};
