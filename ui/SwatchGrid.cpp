/*
 * Lays out, draws and selects swatch cells by arithmetic: column count, cell size and the scroll
 * bar's value give a cell's place in CellRect, and IndexAt inverts the same sums, so the two must
 * change together. Whatever alters the list, the swatch size or the view's size calls
 * SyncScrollBar to renew the scroll range. Keys and clicks report through UserSelects or
 * ChooseSelected, while SetSelected, SetTextures and Forget tell the owner nothing. The textures
 * are borrowed pointers whose names are read while painting, so one that is deleted must first
 * leave the list through Forget or SetTextures.
 */
#include "ui/SwatchGrid.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "model/Texture.h"
#include "ui/SwatchPicture.h"
#include "ui/TextureSwatches.h"

namespace {

constexpr int kGap = 8;            // between cells and around them
constexpr int kBarWidth = 14;

}  // namespace

SwatchGrid::SwatchGrid(kit::Rect frame, SwatchCache cache, int swatchSize)
    : kit::View(frame, "swatch grid", kit::kFollowAll, kit::kWillDraw | kit::kNavigable), cache_(std::move(cache))
{
    setFocusPolicy(Qt::StrongFocus);
    bar_ = new QScrollBar(Qt::Vertical, this);
    connect(bar_, &QScrollBar::valueChanged, this, [this] { update(); });
    // Comes last: it creates swatches_, which SwatchSize and the cell measures read, and it sets
    // up the bar made above.
    SetSwatchSize(swatchSize);
}

SwatchGrid::~SwatchGrid() = default;

void SwatchGrid::SetTextures(std::vector<Texture *> textures)
{
    // Read before the list is replaced, since selected_ is an index into the old one.
    Texture *selected = Selected();
    textures_ = std::move(textures);
    const auto at = std::find(textures_.begin(), textures_.end(), selected);
    selected_ = selected && at != textures_.end() ? int(at - textures_.begin()) : -1;
    SyncScrollBar();
    update();
}

void SwatchGrid::SetSwatchSize(int size)
{
    size = std::clamp(size, kSmallest, kLargest);
    if (swatches_ && swatches_->Size() == size)
        return;
    // The new TextureSwatches is built from the cache and the size alone, so the kept gamma and
    // program path are handed to it again.
    swatches_ = std::make_unique<TextureSwatches>(this, cache_, size);
    swatches_->SetGamma(gamma_);
    if (!povRayPath_.empty())
        swatches_->Renderer().SetPovRayPath(povRayPath_);
    SyncScrollBar();
    ScrollToIndex(selected_);
    update();
}

int SwatchGrid::SwatchSize() const { return swatches_->Size(); }

void SwatchGrid::SetGamma(WorkingGamma gamma)
{
    gamma_ = gamma;
    swatches_->SetGamma(gamma);
}

void SwatchGrid::SetPovRayPath(const std::string &path)
{
    povRayPath_ = path;
    swatches_->Renderer().SetPovRayPath(path);
}

void SwatchGrid::SetSelected(Texture *texture)
{
    const auto at = std::find(textures_.begin(), textures_.end(), texture);
    selected_ = texture && at != textures_.end() ? int(at - textures_.begin()) : -1;
    ScrollToIndex(selected_);
    update();
}

void SwatchGrid::TextureChanged(Texture *texture) { swatches_->TextureChanged(texture); }

void SwatchGrid::Forget(const Texture *texture)
{
    swatches_->Forget(texture);
    const auto at = std::find(textures_.begin(), textures_.end(), texture);
    if (at == textures_.end())
        return;
    const int index = int(at - textures_.begin());
    textures_.erase(at);
    // Indexes after the removed cell drop by one: with 5 selected, removing 2 gives 4, and
    // removing 5 gives -1.
    selected_ = selected_ == index ? -1 : selected_ > index ? selected_ - 1 : selected_;
    SyncScrollBar();
    update();
}

int SwatchGrid::CellWidth() const { return SwatchSize() + kGap; }

// The swatch and one line of its name under it.
int SwatchGrid::CellHeight() const { return SwatchSize() + QFontMetrics(font()).height() + kGap; }

// In a view 400 wide with swatches of 96 this is (400 - 14 - 8) / 104 = 3. It is at least one, as
// other methods divide by it.
int SwatchGrid::Columns() const { return std::max(1, (width() - kBarWidth - kGap) / CellWidth()); }

int SwatchGrid::ContentHeight() const
{
    const int rows = (int(textures_.size()) + Columns() - 1) / Columns();
    return kGap + rows * CellHeight();
}

QRect SwatchGrid::CellRect(int index) const
{
    const int row = index / Columns();
    const int column = index % Columns();
    return QRect(kGap + column * CellWidth(), kGap + row * CellHeight() - bar_->value(), CellWidth() - kGap,
                 CellHeight() - kGap);
}

int SwatchGrid::IndexAt(QPoint where) const
{
    const int y = where.y() + bar_->value() - kGap;
    const int x = where.x() - kGap;
    // Tested before dividing, as -3 / 72 is 0 and a point in the outer gap would count as the
    // first row or column.
    if (x < 0 || y < 0)
        return -1;
    const int column = x / CellWidth();
    const int row = y / CellHeight();
    // The strip right of the last column is refused, else it would give the first cell of the next
    // row. With swatches of 64, offsets 64 to 71 in a column are gap.
    if (column >= Columns() || x % CellWidth() >= CellWidth() - kGap || y % CellHeight() >= CellHeight() - kGap)
        return -1;
    const int index = row * Columns() + column;
    return index < int(textures_.size()) ? index : -1;
}

void SwatchGrid::SyncScrollBar()
{
    if (!bar_)
        return;
    bar_->setGeometry(width() - kBarWidth, 0, kBarWidth, height());
    bar_->setRange(0, std::max(0, ContentHeight() - height()));
    bar_->setPageStep(std::max(1, height()));
    bar_->setSingleStep(CellHeight() / 4);
}

void SwatchGrid::ScrollToIndex(int index)
{
    if (index < 0 || index >= int(textures_.size()))
        return;
    const QRect cell = CellRect(index);
    // Cell positions are relative to the view, so the overshoot is added to the bar's value: in a
    // view 300 high, a cell whose bottom is 349 scrolls by 349 + 1 + 8 - 300 = 58.
    if (cell.top() - kGap < 0)
        bar_->setValue(bar_->value() + cell.top() - kGap);
    else if (cell.bottom() + 1 + kGap > height())
        bar_->setValue(bar_->value() + cell.bottom() + 1 + kGap - height());
}

void SwatchGrid::Draw(QPainter &painter, kit::Rect)
{
    if (textures_.empty())
        return;
    const int columns = Columns();
    const int firstRow = std::max(0, (bar_->value() - kGap) / CellHeight());
    const int lastRow = (bar_->value() + height()) / CellHeight();
    const QFontMetrics metrics(font());
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int index = row * columns + column;
            if (index >= int(textures_.size()))
                return;
            const QRect cell = CellRect(index);
            Texture *texture = textures_[index];
            if (index == selected_) {
                painter.fillRect(cell.adjusted(-kGap / 2, -kGap / 2, kGap / 2, kGap / 2),
                                 hasFocus() ? QColor(90, 130, 200) : QColor(170, 180, 200));
            }
            const QRect square(cell.left(), cell.top(), SwatchSize(), SwatchSize());
            if (!DrawSwatchPicture(painter, square, swatches_->For(texture)))
                painter.fillRect(square, QColor(210, 210, 210));
            const QRect label(cell.left(), square.bottom() + 1, cell.width(), metrics.height());
            painter.setPen(index == selected_ && hasFocus() ? Qt::white : Qt::black);
            // Long names are cut in the middle, where names of one family differ least.
            painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop,
                             metrics.elidedText(QString::fromUtf8(texture->name), Qt::ElideMiddle, label.width()));
        }
    }
}

void SwatchGrid::UserSelects(int index)
{
    if (textures_.empty())
        return;
    // Keys may pass an index outside the list, such as -1 from Left on the first cell. The empty
    // list is turned away above because clamp needs an upper bound no lower than 0.
    index = std::clamp(index, 0, int(textures_.size()) - 1);
    ScrollToIndex(index);
    if (index == selected_)
        return;
    selected_ = index;
    update();
    if (onSelect_)
        onSelect_(textures_[index]);
}

void SwatchGrid::MouseDown(kit::Point where)
{
    setFocus(Qt::MouseFocusReason);
    const int index = IndexAt(QPoint(int(where.x), int(where.y)));
    // UserSelects reports nothing for a cell already selected, so a click on it is handled here.
    if (index >= 0 && index == selected_)
        ChooseSelected();
    else if (index >= 0)
        UserSelects(index);
}

void SwatchGrid::ChooseSelected()
{
    if (selected_ >= 0 && onSelect_)
        onSelect_(textures_[selected_]);
}

void SwatchGrid::keyPressEvent(QKeyEvent *event)
{
    const int columns = Columns();
    const int pageRows = std::max(1, height() / CellHeight());
    const int last = int(textures_.size()) - 1;
    const int at = selected_;
    switch (event->key()) {
    case Qt::Key_Left: UserSelects(at < 0 ? 0 : at - 1); break;
    case Qt::Key_Right: UserSelects(at + 1); break;
    case Qt::Key_Up: UserSelects(at < 0 ? 0 : at - columns < 0 ? at : at - columns); break;
    // Down stays put when no cell lies directly below: with 10 textures in 4 columns, 7 + 4 = 11
    // is past 9. PageDown goes to the last cell instead.
    case Qt::Key_Down: UserSelects(at < 0 ? 0 : at + columns > last ? at : at + columns); break;
    case Qt::Key_Home: UserSelects(0); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: ChooseSelected(); break;
    case Qt::Key_End: UserSelects(last); break;
    // Stops in the top row of the same column: from 6 in 4 columns with 3 rows a page, the larger
    // of 2 and -6 is 2.
    case Qt::Key_PageUp: UserSelects(at < 0 ? 0 : std::max(at % columns, at - pageRows * columns)); break;
    case Qt::Key_PageDown: UserSelects(at < 0 ? 0 : std::min(last, at + pageRows * columns)); break;
    default: kit::View::keyPressEvent(event); return;
    }
    event->accept();
}

void SwatchGrid::wheelEvent(QWheelEvent *event)
{
    // Touchpads give pixels, wheels give angles: both scroll by pixels.
    const QPoint pixels = event->pixelDelta();
    // A usual wheel notch is 120, so it scrolls half a cell's height.
    const int dy = !pixels.isNull() ? pixels.y() : event->angleDelta().y() * CellHeight() / 240;
    bar_->setValue(bar_->value() - dy);
    event->accept();
}

void SwatchGrid::resizeEvent(QResizeEvent *event)
{
    kit::View::resizeEvent(event);
    SyncScrollBar();
}
