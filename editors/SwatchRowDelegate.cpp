/*
 * Paints a list row in two parts: the base delegate draws the text shifted to the right, and the
 * freed strip at the left gets the texture's swatch, or a drawn circle when PartSwatches draws
 * none. sizeHint must reserve the same strip that paint uses.
 */
#include "editors/SwatchRowDelegate.h"

#include <QPainter>
#include <algorithm>

#include "editors/PartSwatches.h"
#include "model/Texture.h"
#include "widgets/DisplayColor.h"

SwatchRowDelegate::SwatchRowDelegate(QObject *parent, std::function<Texture *(int row)> shown,
                                     PartSwatches *swatches)
    : QStyledItemDelegate(parent), shown_(std::move(shown)), swatches_(swatches)
{
}

void SwatchRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem text = option;
    text.rect.setLeft(option.rect.left() + kSwatch + 8);
    QStyledItemDelegate::paint(painter, text, index);
    // The base class paints the selection only in the shifted rectangle, so the strip of 40 pixels
    // is filled here.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(QRect(option.rect.left(), option.rect.top(), kSwatch + 8, option.rect.height()),
                          option.palette.highlight());
    // Centred in height: a row of 36, the least sizeHint asks for, leaves 2 pixels above the
    // swatch.
    const QRect square(option.rect.left() + 4, option.rect.top() + (option.rect.height() - kSwatch) / 2, kSwatch,
                       kSwatch);
    Texture *shown = shown_(index.row());
    // A false from Draw falls through to the chip or outline.
    if (shown != nullptr && swatches_ != nullptr && swatches_->Draw(*painter, square, shown))
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(option.palette.mid().color());
    if (shown != nullptr && shown->pigment->type == PIGMENT_COLOR) {
        const kit::RgbColor color = DisplayColor(shown->pigment->color1);
        painter->setBrush(QColor(color.red, color.green, color.blue));
    }
    painter->drawEllipse(square.adjusted(3, 3, -3, -3));
    painter->restore();
}

QSize SwatchRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QSize text = QStyledItemDelegate::sizeHint(option, index);
    return QSize(text.width() + kSwatch + 8, std::max(text.height(), kSwatch + 4));
}
