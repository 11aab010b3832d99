/*
 * Holds and draws one row of the tree: a name in a fixed buffer and an icon that is kept by
 * pointer, so the image must outlive the row. The setters report bad input with a warning and -1,
 * yet leave the row usable.
 */
#include "ui/KrListItem.h"

#include <QImage>
#include <QPainter>
#include <cinttypes>
#include <cstring>
#include <strings.h>

#include "kit/KrDebug.h"
#include "kit/Colors.h"
#include "kit/View.h"

namespace {

// The tree's icons are 16 pixels square.
constexpr float kIconSize = 16;

}  // namespace

KrListItem::KrListItem(const char *newName, const QImage *newIcon, bool expanded) : kit::ListItem(0, expanded)
{
    SetName(newName);
    SetIcon(newIcon);
}

KrListItem::~KrListItem() = default;

int32_t KrListItem::SetName(const char *newName)
{
    if (newName == nullptr)
        newName = "";
    size_t length = strlen(newName);
    const bool tooLong = length > size_t(kMaxNameLength);
    // A name that is too long is still stored, cut to kMaxNameLength bytes; the buffer needs one
    // more byte for the terminator.
    if (tooLong)
        length = kMaxNameLength;
    memcpy(name, newName, length);
    name[length] = '\0';
    if (tooLong) {
        KrWarning("%s", "KrListItem::SetName() : name's length > max length");
        return -1;
    }
    return 0;
}

int32_t KrListItem::SetIcon(const QImage *newIcon)
{
    // A null icon leaves the one set before in place.
    if (newIcon == nullptr) {
        KrWarning("%s", "KrListItem::SetIcon() : icon NULL");
        return -1;
    }
    icon = newIcon;
    return 0;
}

void KrListItem::DrawItem(kit::View *owner, QPainter &painter, kit::Rect frame, bool complete)
{
    const kit::RgbColor background =
        IsSelected() ? kit::MenuSelectionBackgroundColor() : owner->ViewColor();
    // An unselected row is filled only on a complete redraw; otherwise the text goes over what is
    // there.
    if (IsSelected() || complete) {
        kit::Rect fill = frame;
        // The icon keeps the list's own background behind it.
        if (icon)
            fill.left += kIconSize + 1;
        painter.fillRect(kit::ToQRect(fill), kit::ToQColor(background));
        owner->SetLowColor(background);
    }
    painter.setPen(QColor(0, 0, 0));

    float textLeft = frame.left + 4;
    if (icon) {
        // With the bottom at 35 the icon starts at 20 and its 16 rows end at 35.
        painter.drawImage(QPointF(frame.left, frame.bottom - 15), *icon);
        textLeft = frame.left + 24;
    }
    QString label = QString::fromUtf8(name);
    if (unreadable) {
        painter.setPen(QColor(128, 128, 128));
        label += QStringLiteral(" (unreadable)");
    }
    painter.drawText(QPointF(textLeft, frame.bottom - 2), label);
    // Puts back the view's own colour, so that a selected row's does not stay for later drawing.
    owner->SetLowColor(owner->ViewColor());
}

void KrListItem::Update(kit::View *owner, const QFont &font)
{
    kit::ListItem::Update(owner, font);
    // Raised after the base class has set the height, so that a small font still leaves room for
    // the icon.
    if (Height() < kIconSize)
        SetHeight(kIconSize);
}

void KrListItem::Dump(FILE *stream, int indent) const
{
    fprintf(stream, "%*sKrListItem 0x%" PRIxPTR " : name=%s - icon=0x%" PRIxPTR "\n", indent, "",
            reinterpret_cast<uintptr_t>(this), name, reinterpret_cast<uintptr_t>(icon));
}

int CompareKrListItems(const kit::ListItem *a, const kit::ListItem *b)
{
    // Case is ignored: "brick" and "Brick" compare equal. Both items must be KrListItems, as the
    // casts are unchecked.
    return strcasecmp(static_cast<const KrListItem *>(a)->name, static_cast<const KrListItem *>(b)->name);
}
