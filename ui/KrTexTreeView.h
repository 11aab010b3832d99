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
    // Takes the texture's rows away (nothing when it has none).
    void RemoveTexture(const Texture *texture);
    // The row shows the texture's name again; it keeps its place (rows are
    // sorted only when a texture is added).
    void ShowName(const Texture *texture);
    // Selects the texture's row unless a row of that texture is selected.
    void SelectTexture(const Texture *texture);
    // The texture's row; null when it has none.
    KrListItem *RowOf(const Texture *texture) const;

    KrOutlineListView *listView = nullptr;
    KrListItem *rootItem = nullptr;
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
    KrListItem *AddRow(const char *label, int32_t kind, const QImage *icon, bool expanded, KrListItem *parent);
    void SortTextures();
    void SelectRow(KrListItem *row);
};
