/*
 * Draws and measures a row of the library tree and orders rows for sorting. A row of kind
 * ITEM_TEXTURE with a swatch source shows a swatch, and any other row its icon; ShowsSwatch
 * decides this for drawing, height and error alike. Kind and swatch source must therefore be set
 * before the row joins the list and is measured. The row owns neither icon, swatches nor model
 * object.
 */
#include "ui/LibraryRow.h"

#include <QImage>
#include <QPainter>
#include <cinttypes>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "kit/Diagnostics.h"
#include "kit/Colors.h"
#include "kit/View.h"
#include "model/Texture.h"
#include "ui/SwatchPicture.h"
#include "ui/TextureSwatches.h"

namespace {

// The tree's icons are 16 pixels square.
constexpr float kIconSize = 16;

}  // namespace

LibraryRow::LibraryRow(const char *newName, const QImage *newIcon, bool expanded) : kit::ListItem(0, expanded)
{
    // Going through the setters gives a new row the same cut and warnings as a later change.
    SetName(newName);
    SetIcon(newIcon);
}

LibraryRow::~LibraryRow() = default;

int32_t LibraryRow::SetName(const char *newName)
{
    if (newName == nullptr)
        newName = "";
    // Counted in bytes. A name of 130 bytes keeps its first 127, with the end mark at index 127;
    // the result is -1, yet the shortened name is in place.
    size_t length = strlen(newName);
    const bool tooLong = length > size_t(kMaxNameLength);
    if (tooLong)
        length = kMaxNameLength;
    memcpy(name, newName, length);
    name[length] = '\0';
    if (tooLong) {
        LogWarning("%s", "LibraryRow::SetName() : name's length > max length");
        return -1;
    }
    return 0;
}

int32_t LibraryRow::SetIcon(const QImage *newIcon)
{
    // Returns before the assignment, so a row that already has an icon keeps it.
    if (newIcon == nullptr) {
        LogWarning("%s", "LibraryRow::SetIcon() : icon NULL");
        return -1;
    }
    icon = newIcon;
    return 0;
}

void LibraryRow::DrawItem(kit::View *owner, QPainter &painter, kit::Rect frame, bool complete)
{
    const kit::RgbColor background =
        IsSelected() ? kit::MenuSelectionBackgroundColor() : owner->ViewColor();
    const bool swatch = ShowsSwatch();
    // The icon or swatch keeps the list's own background behind it.
    const float pictureWidth = swatch ? float(swatches->Size()) : icon ? kIconSize : -1;
    // Unless the row is selected or a complete redraw is asked for, the background is left as it
    // is.
    if (IsSelected() || complete) {
        kit::Rect fill = frame;
        // A swatch of 32 starts the fill 33 pixels in, an icon 17. With neither, the width of -1
        // makes this 0 and the whole row is filled.
        fill.left += pictureWidth + 1;
        painter.fillRect(kit::ToQRect(fill), kit::ToQColor(background));
        owner->SetLowColor(background);
    }

    float textLeft = frame.left + 4;
    if (swatch) {
        DrawSwatch(painter, frame);
        textLeft = frame.left + pictureWidth + 6;
    } else if (icon) {
        // From bottom - 15, the 16 pixel rows of the icon end exactly at the bottom.
        painter.drawImage(QPointF(frame.left, frame.bottom - 15), *icon);
        textLeft = frame.left + 24;
    }
    QString label = QString::fromUtf8(name);
    painter.setPen(QColor(0, 0, 0));
    if (unreadable) {
        painter.setPen(QColor(128, 128, 128));
        label += QStringLiteral(" (unreadable)");
    }
    // A taller row keeps its name in the middle.
    const float baseline = swatch ? std::floor((frame.top + frame.bottom) / 2 + 5) : frame.bottom - 2;
    // With a swatch, a row from 0 to 33 has its baseline at 21, the floor of 16.5 + 5.
    painter.drawText(QPointF(textLeft, baseline), label);
    // Undoes the selection colour set above, so that it does not stay on the view.
    owner->SetLowColor(owner->ViewColor());
}

bool LibraryRow::ShowsSwatch() const { return kind == ITEM_TEXTURE && swatches != nullptr; }

void LibraryRow::DrawSwatch(QPainter &painter, kit::Rect frame) const
{
    const int size = swatches->Size();
    const QRect square(int(frame.left), int(frame.top) + 1, size, size);
    // A texture not read yet, or unreadable, has no swatch.
    static const TextureSwatches::Shown none;
    const TextureSwatches::Shown &shown = object != nullptr ? swatches->For(static_cast<Texture *>(object)) : none;
    if (DrawSwatchPicture(painter, square, shown))
        return;
    // QRect's centre rounds down, hence the + 1: for a 32 pixel square at 0 it is 15, and 15 - 8 +
    // 1 puts the icon at 8 to 23, with 8 pixels free on either side.
    if (icon) {
        // Not rendered yet: the texture icon holds its place.
        painter.drawImage(QPointF(square.center().x() - kIconSize / 2 + 1, square.center().y() - kIconSize / 2 + 1),
                          *icon);
    }
}

const std::string *LibraryRow::SwatchError() const
{
    if (!ShowsSwatch() || object == nullptr)
        return nullptr;
    const TextureSwatches::Shown &shown = swatches->For(static_cast<Texture *>(object));
    // A picture outweighs an error. The string belongs to the swatch source, not to the caller.
    return shown.image.isNull() && !shown.error.empty() ? &shown.error : nullptr;
}

void LibraryRow::Update(kit::View *owner, const QFont &font)
{
    kit::ListItem::Update(owner, font);
    // The 2 spare pixels leave one above the swatch, where DrawSwatch starts, and one below. The
    // height is only ever raised here, so a font that needs more keeps it.
    const float picture = ShowsSwatch() ? float(swatches->Size() + 2) : kIconSize;
    if (Height() < picture)
        SetHeight(picture);
}

void LibraryRow::Dump(FILE *stream, int indent) const
{
    // The width given to the empty string prints indent spaces.
    fprintf(stream, "%*sLibraryRow 0x%" PRIxPTR " : name=%s - icon=0x%" PRIxPTR "\n", indent, "",
            reinterpret_cast<uintptr_t>(this), name, reinterpret_cast<uintptr_t>(icon));
}

int CompareListRows(const kit::ListItem *a, const kit::ListItem *b)
{
    return strcasecmp(static_cast<const LibraryRow *>(a)->name, static_cast<const LibraryRow *>(b)->name);
}

int CompareLibraryRows(const kit::ListItem *a, const kit::ListItem *b)
{
    const bool aGroup = static_cast<const LibraryRow *>(a)->kind == ITEM_GROUP;
    const bool bGroup = static_cast<const LibraryRow *>(b)->kind == ITEM_GROUP;
    // A group "Wood" comes before a texture "Agate"; names decide only between two groups or two
    // rows that are not groups.
    if (aGroup != bGroup)
        return aGroup ? -1 : 1;
    return CompareListRows(a, b);
}
