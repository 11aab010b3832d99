#pragma once
// One row of the library tree: a kind, a label, an optional icon and the
// model object the row stands for (the texture, for a texture row).

#include <cstdint>
#include <cstdio>
#include <string>

#include "kit/ListItem.h"

class QImage;
class TextureSwatches;

enum : int32_t {
    ITEM_LIBRARY = 0,
    ITEM_TEXTURE = 1,
    ITEM_PIGMENT = 2,
    ITEM_NORMAL = 3,
    ITEM_FINISH = 4,
    ITEM_ROTATE = 5,
    ITEM_SCALE = 6,
    ITEM_TRANSLATE = 7,
    // A group of the library: its textures are its rows.
    ITEM_GROUP = 8,
};

class LibraryRow : public kit::ListItem {
public:
    static constexpr int32_t kMaxNameLength = 127;

    // The icon is not owned; null draws the row without one (and warns).
    LibraryRow(const char *name, const QImage *icon, bool expanded);
    ~LibraryRow() override;

    void DrawItem(kit::View *owner, QPainter &painter, kit::Rect frame, bool complete) override;
    // At least as high as an icon, or as a swatch.
    void Update(kit::View *owner, const QFont &font) override;

    // Keeps at most kMaxNameLength bytes; -1 (and a warning) when it had to cut.
    int32_t SetName(const char *newName);
    const char *GetName() const { return name; }
    std::string Text() const override { return name; }
    // -1 (and a warning) for null, which leaves the row without icon.
    int32_t SetIcon(const QImage *newIcon);
    const QImage *GetIcon() const { return icon; }
    void SetObject(void *newObject) { object = newObject; }

    // A debugging aid: one line with the row's address, label and icon.
    void Dump(FILE *stream, int indent) const;

    int32_t kind = ITEM_LIBRARY;
    char name[kMaxNameLength + 1] = {};
    void *object = nullptr;
    // A texture row whose file could not be read: drawn greyed, with a note.
    bool unreadable = false;
    // A texture row whose file is not read yet: the file's place in the
    // library listing; -1 otherwise.
    int32_t unreadFile = -1;
    const QImage *icon = nullptr;
    // For a texture row: where its swatch comes from (not owned); null
    // shows the icon.
    TextureSwatches *swatches = nullptr;

    // True for a texture row that shows a swatch.
    bool ShowsSwatch() const;
    // POV-Ray's refusal of the texture a row shows the swatch of; null when
    // there is none.
    const std::string *SwatchError() const;

private:
    // The swatch at the row's left: the picture, the refusal mark, or the
    // icon while it is being rendered.
    void DrawSwatch(QPainter &painter, kit::Rect frame) const;
};

// Case-insensitive order of two rows' labels, as strcasecmp.
int CompareListRows(const kit::ListItem *a, const kit::ListItem *b);
// The order under the library row: its groups first, then its textures,
// each by CompareListRows.
int CompareLibraryRows(const kit::ListItem *a, const kit::ListItem *b);
