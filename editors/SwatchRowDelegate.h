#pragma once
// A row of a list of parts (the layer list, a pattern's entries): the
// swatch of the texture the row shows, then its text. Until the swatch
// comes a plain colour shows as its chip, anything else as an outline.

#include <QStyledItemDelegate>
#include <functional>

class PartSwatches;
class Texture;

class SwatchRowDelegate : public QStyledItemDelegate {
public:
    // The library tree's swatch size, so the cache serves both.
    static constexpr int kSwatch = 32;

    // `shown` gives the texture a row shows (null: none); `swatches` draws
    // it (null: the chip or outline alone).
    SwatchRowDelegate(QObject *parent, std::function<Texture *(int row)> shown, PartSwatches *swatches);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    std::function<Texture *(int row)> shown_;
    PartSwatches *swatches_;
};
