/*
 * Shows a tree of rows as a scrolled list and turns mouse and keys into selecting, opening and
 * closing. The tree is the source; visible_, tops_ and full_ are flat copies of it, rebuilt on
 * demand by Relayout and RebuildFullList once RowsChanged has marked them out of date. Code that
 * reads visible_ or tops_ must therefore lay out first, directly or through a call such as IndexOf
 * or CurrentSelection. Positions in tops_ count from the top of the list, and offset_ turns them
 * into view coordinates. Selection changes go through SetSelected, which reports them through
 * Notify.
 */
#include "kit/OutlineListView.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPolygonF>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace kit {

namespace {

// Width of one outline level; the expander of a row sits in the level's box
// just left of the row's own frame.
constexpr int kIndent = 14;

// Rounds up to whole pixels, so 14.2 takes 15. The minimum of 1 keeps the row tops strictly
// rising, which lets a binary search in tops_ find exactly one row for a position.
int RowHeight(const ListItem *item) { return std::max(1, static_cast<int>(std::ceil(item->Height()))); }

}  // namespace

// Visits the rows in tree order, below closed rows only when !openOnly; stops
// when `visit` returns false.
template <typename Visit>
void OutlineListView::Walk(const std::vector<ListItem *> &rows, bool openOnly, Visit visit)
{
    // Each entry is a level and the next position in it; the explicit stack keeps deep trees off
    // the call stack.
    std::vector<std::pair<const std::vector<ListItem *> *, size_t>> stack;
    stack.emplace_back(&rows, 0);
    while (!stack.empty()) {
        const std::vector<ListItem *> &level = *stack.back().first;
        size_t &next = stack.back().second;
        if (next == level.size()) {
            stack.pop_back();
            continue;
        }
        // The position moves on before the push below, which may reallocate the stack and end the
        // life of the `next` reference.
        ListItem *item = level[next++];
        if (!visit(item))
            return;
        // The subitems are read only after the visit, so a visitor may reorder those of the row it
        // is given, as SortItemsUnder does.
        if (!item->subitems_.empty() && (item->expanded_ || !openOnly))
            stack.emplace_back(&item->subitems_, 0);
    }
}

OutlineListView::OutlineListView(Rect frame, const char *name, uint32_t resizingMode, uint32_t flags)
    : View(frame, name, resizingMode, flags)
{
    setFocusPolicy(Qt::StrongFocus);
}

OutlineListView::~OutlineListView()
{
    // Only the top rows are deleted here; the rows below them belong to their superitems.
    for (ListItem *item : roots_)
        delete item;
}

void OutlineListView::Adopt(ListItem *item, uint32_t level)
{
    // Rows measure themselves before they belong to the list, so that setting
    // each height does not mark the list again.
    const QFont rowFont = font();
    // Stamps count per list: one a row brought from another list could
    // match this list's by chance, so it starts with none (lists start at 1).
    item->level_ = level;
    item->Update(this, rowFont);
    item->list_ = this;
    item->visibleStamp_ = 0;
    Walk(item->subitems_, false, [&](ListItem *row) {
        // Rows are visited before their subitems, so the superitem already has its new level:
        // under a row added at level 2 come 3, then 4.
        row->level_ = row->superitem_->level_ + 1;
        row->Update(this, rowFont);
        row->list_ = this;
        row->visibleStamp_ = 0;
        return true;
    });
    RowsChanged(true);
}

bool OutlineListView::AddItem(ListItem *item)
{
    // On false nothing was taken, and the row still belongs to the caller.
    if (item == nullptr || item->list_ != nullptr || item->superitem_ != nullptr)
        return false;
    roots_.push_back(item);
    Adopt(item, 0);
    return true;
}

bool OutlineListView::AddUnder(ListItem *item, ListItem *superitem)
{
    if (item == nullptr || item->list_ != nullptr || item->superitem_ != nullptr || !Holds(superitem))
        return false;
    superitem->subitems_.push_back(item);
    item->superitem_ = superitem;
    Adopt(item, superitem->level_ + 1);
    return true;
}

bool OutlineListView::RemoveItem(ListItem *item)
{
    if (!Holds(item))
        return false;
    // The row is unlinked but not deleted: it passes to the caller together with its subitems,
    // which stay attached to it.
    std::vector<ListItem *> &rows = RowsUnder(item->superitem_);
    rows.erase(std::find(rows.begin(), rows.end(), item));
    item->superitem_ = nullptr;
    bool selectionGone = item == selected_;
    item->list_ = nullptr;
    Walk(item->subitems_, false, [&](ListItem *row) {
        selectionGone = selectionGone || row == selected_;
        row->list_ = nullptr;
        return true;
    });
    RowsChanged(true);
    // The selection is cleared last, when the tree no longer has the row, so a receiver is told of
    // no selection rather than of an old index.
    if (selectionGone)
        SetSelected(nullptr);
    return true;
}

int32_t OutlineListView::CountItems() const
{
    Relayout();
    return static_cast<int32_t>(visible_.size());
}

int32_t OutlineListView::FullListCountItems() const
{
    RebuildFullList();
    return static_cast<int32_t>(full_.size());
}

ListItem *OutlineListView::ItemAt(int32_t index) const
{
    Relayout();
    if (index < 0 || index >= static_cast<int32_t>(visible_.size()))
        return nullptr;
    return visible_[index];
}

ListItem *OutlineListView::FullListItemAt(int32_t index) const
{
    RebuildFullList();
    if (index < 0 || index >= static_cast<int32_t>(full_.size()))
        return nullptr;
    return full_[index];
}

int32_t OutlineListView::IndexOf(const ListItem *item) const
{
    if (!Holds(item))
        return -1;
    Relayout();
    // A stamp from an earlier layout means that the row was not shown in this one, being under a
    // closed row or filtered out; its visibleIndex_ is then stale.
    return item->visibleStamp_ == visibleStamp_ ? item->visibleIndex_ : -1;
}

int32_t OutlineListView::IndexOf(Point where) const
{
    Relayout();
    const int y = static_cast<int>(std::floor(where.y)) + offset_;
    if (y < 0 || y >= tops_.back())
        return -1;
    // The first top beyond y belongs to the row after the one wanted. With tops 0, 20, 40 for two
    // rows, y = 20 finds the 40 at position 2 and gives row 1. The last entry is the total height,
    // which the test above has ruled out.
    return static_cast<int32_t>(std::upper_bound(tops_.begin(), tops_.end(), y) - tops_.begin()) - 1;
}

int32_t OutlineListView::FullListIndexOf(const ListItem *item) const
{
    if (!Holds(item))
        return -1;
    RebuildFullList();
    return item->fullIndex_;
}

ListItem *OutlineListView::Superitem(const ListItem *item) const
{
    return Holds(item) ? item->superitem_ : nullptr;
}

int32_t OutlineListView::CountItemsUnder(ListItem *under, bool oneLevelOnly) const
{
    if (under != nullptr && !Holds(under))
        return 0;
    const std::vector<ListItem *> &rows = RowsUnder(under);
    if (oneLevelOnly)
        return static_cast<int32_t>(rows.size());
    int32_t count = 0;
    Walk(rows, false, [&](ListItem *) { return ++count, true; });
    return count;
}

ListItem *OutlineListView::ItemUnderAt(ListItem *under, bool oneLevelOnly, int32_t index) const
{
    if ((under != nullptr && !Holds(under)) || index < 0)
        return nullptr;
    const std::vector<ListItem *> &rows = RowsUnder(under);
    if (oneLevelOnly)
        return index < static_cast<int32_t>(rows.size()) ? rows[index] : nullptr;
    ListItem *found = nullptr;
    int32_t position = 0;
    // Counts in tree order, open or closed, and ends the walk at the row whose position is
    // `index`; past the end `found` stays null.
    Walk(rows, false, [&](ListItem *row) {
        if (position++ == index)
            found = row;
        return found == nullptr;
    });
    return found;
}

void OutlineListView::Expand(ListItem *item)
{
    // The subitem maker is reached only for a closed row, so a row whose subitems come later must
    // start closed.
    if (!Holds(item) || item->expanded_)
        return;
    if (item->subitemsLater_) {
        // Cleared before the maker runs, so that an Expand of the same row from within the maker
        // does not call it again.
        item->subitemsLater_ = false;
        if (subitemMaker_)
            subitemMaker_(item);
    }
    item->expanded_ = true;
    RowsChanged(false);
}

void OutlineListView::Collapse(ListItem *item)
{
    if (!Holds(item) || !item->expanded_)
        return;
    item->expanded_ = false;
    RowsChanged(false);
    // A selection below the closed row would be out of sight, so it is dropped. The search starts
    // above the selected row, which keeps the selection when the closed row itself is the selected
    // one.
    for (const ListItem *row = selected_ ? selected_->superitem_ : nullptr; row; row = row->superitem_) {
        if (row == item) {
            SetSelected(nullptr);
            break;
        }
    }
}

void OutlineListView::SortItemsUnder(ListItem *under, bool oneLevelOnly, CompareFunc compare)
{
    if (compare == nullptr || (under != nullptr && !Holds(under)))
        return;
    const auto less = [compare](const ListItem *a, const ListItem *b) { return compare(a, b) < 0; };
    bool changed = false;
    const auto sortLevel = [&](std::vector<ListItem *> &rows) {
        // Mostly the rows are in order but for a few added at the end: sort
        // only from the first row out of place and merge.
        const auto inOrderEnd = std::is_sorted_until(rows.begin(), rows.end(), less);
        // For values 1 3 5 2 the order breaks at the 2: only that tail is sorted, then merged to 1
        // 2 3 5. Both steps are stable, so rows that compare equal keep their order. A level
        // already in order is left alone, and if all are, nothing is laid out or painted again.
        if (inOrderEnd == rows.end())
            return;
        std::stable_sort(inOrderEnd, rows.end(), less);
        std::inplace_merge(rows.begin(), inOrderEnd, rows.end(), less);
        changed = true;
    };
    std::vector<ListItem *> &rows = RowsUnder(under);
    sortLevel(rows);
    if (!oneLevelOnly) {
        Walk(rows, false, [&](ListItem *row) {
            sortLevel(row->subitems_);
            return true;
        });
    }
    if (changed)
        RowsChanged(true);
}

void OutlineListView::Select(int32_t index, bool)
{
    // An index out of range leaves the selection as it is, which is what lets the key handler ask
    // for the row after the last one.
    if (ListItem *item = ItemAt(index))
        SetSelected(item);
}

void OutlineListView::DeselectAll() { SetSelected(nullptr); }

int32_t OutlineListView::CurrentSelection(int32_t which) const
{
    if (which != 0 || selected_ == nullptr)
        return -1;
    // Also -1 while the selected row is hidden by the filter; it stays selected and has an index
    // again once it is shown.
    return IndexOf(selected_);
}

void OutlineListView::ScrollToSelection()
{
    const int32_t index = CurrentSelection();
    if (index < 0)
        return;
    // Moves no further than needed: a row above the view goes to its top edge, one below to its
    // bottom edge. CurrentSelection has just laid the rows out, and tops_ has one entry more than
    // there are rows, so index + 1 is valid for the last row too.
    if (tops_[index] < offset_)
        ScrollTo(tops_[index]);
    else if (tops_[index + 1] > offset_ + height())
        ScrollTo(tops_[index + 1] - height());
}

void OutlineListView::SetSelectionMessage(Message *message) { selectionMessage_.reset(message); }

void OutlineListView::SetInvocationMessage(Message *message) { invocationMessage_.reset(message); }

Handler *OutlineListView::Target() const
{
    // Without a target of its own the list receives its messages itself.
    return target_ ? target_ : static_cast<Handler *>(const_cast<OutlineListView *>(this));
}

status_t OutlineListView::Invoke() { return Notify(invocationMessage_.get()); }

void OutlineListView::SetSelected(ListItem *item)
{
    // Selecting the same row again reports nothing.
    if (item == selected_)
        return;
    if (selected_)
        selected_->selected_ = false;
    selected_ = item;
    if (item)
        item->selected_ = true;
    update();
    Notify(selectionMessage_.get());
}

status_t OutlineListView::Notify(const Message *message)
{
    if (rowHandler_) {
        // The handler takes the place of both messages, for selection and invocation alike. It and
        // the index are captured now, so the later call reports the row selected at this moment.
        PostCall(this, [handler = rowHandler_, index = CurrentSelection()] { handler(index); });
        return kOk;
    }
    if (message == nullptr)
        return kBadValue;
    // The fields go into a copy, so the kept message does not gather a source and an index with
    // every use. The index is left out when no shown row is selected.
    Message copy(*message);
    copy.AddPointer("source", this);
    const int32_t index = CurrentSelection();
    if (index >= 0)
        copy.AddInt32("index", index);
    return PostMessage(Target(), copy);
}

Rect OutlineListView::RowFrame(int32_t index) const
{
    Relayout();
    if (index < 0 || index >= static_cast<int32_t>(visible_.size()))
        return Rect();
    // Edges are inclusive, hence the - 1: with tops 0 and 20 and no scrolling, the row spans 0 to
    // 19. An index out of range gives the default Rect instead, which ExpanderFrame tests for.
    return Rect(0, tops_[index] - offset_, width() - 1, tops_[index + 1] - 1 - offset_);
}

Rect OutlineListView::ExpanderFrame(int32_t index) const
{
    Rect frame = RowFrame(index);
    if (frame.IsValid()) {
        // At level 1 the expander covers 14 to 27 and the row's own frame starts at 28.
        frame.left = static_cast<float>(visible_[index]->level_ * kIndent);
        frame.right = frame.left + kIndent - 1;
    }
    return frame;
}

Rect OutlineListView::ItemFrame(int32_t index) const
{
    Rect frame = RowFrame(index);
    frame.left = static_cast<float>((visible_[index]->level_ + 1) * kIndent);
    return frame;
}

void OutlineListView::RowsChanged(bool structure)
{
    visibleDirty_ = true;
    // `structure` is true when rows were added, removed or reordered. Opening, filtering and
    // height changes leave the full list valid, and an earlier mark is never taken back here.
    fullDirty_ = fullDirty_ || structure;
    update();
    // The scroll bar follows once the current batch of changes is done.
    if (!syncPosted_) {
        syncPosted_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                syncPosted_ = false;
                SyncScrollBar();
            },
            Qt::QueuedConnection);
    }
}

void OutlineListView::Relayout() const
{
    if (!visibleDirty_)
        return;
    visibleDirty_ = false;
    // The new stamp puts every row out of the layout at once, without a visit to each; only rows
    // that are shown receive it.
    ++visibleStamp_;
    visible_.clear();
    tops_.clear();
    int y = 0;
    auto show = [&](ListItem *row) {
        row->visibleIndex_ = static_cast<int32_t>(visible_.size());
        row->visibleStamp_ = visibleStamp_;
        visible_.push_back(row);
        tops_.push_back(y);
        y += RowHeight(row);
    };
    if (filter_) {
        // A kept row shows with every row above it, in tree order. The marks
        // use the stamp: a row is shown when its stamp is this layout's.
        RebuildFullList();
        const uint32_t mark = visibleStamp_;
        for (ListItem *row : full_) {
            if (!filter_(row))
                continue;
            // Climbing stops at the first marked row, as everything above that one was marked
            // along with it. Closed rows do not hide their subitems here, so matches inside them
            // show as well.
            for (ListItem *up = row; up && up->visibleStamp_ != mark; up = up->superitem_)
                up->visibleStamp_ = mark;
        }
        for (ListItem *row : full_)
            if (row->visibleStamp_ == mark)
                show(row);
    } else {
        Walk(roots_, true, [&](ListItem *row) {
            show(row);
            return true;
        });
    }
    // One entry beyond the last row holds the total height, so a row always ends where the next
    // entry starts, and tops_.back() is valid even for an empty list.
    tops_.push_back(y);
}

void OutlineListView::RebuildFullList() const
{
    if (!fullDirty_)
        return;
    fullDirty_ = false;
    full_.clear();
    Walk(roots_, false, [&](ListItem *row) {
        row->fullIndex_ = static_cast<int32_t>(full_.size());
        full_.push_back(row);
        return true;
    });
}

void OutlineListView::SyncScrollBar()
{
    Relayout();
    // The largest offset that still fills the view: 500 pixels of rows in a view of 200 give 300,
    // and rows that all fit give 0.
    const int range = std::max(0, tops_.back() - height());
    if (scrollBar_) {
        // If the new range cuts the bar's value, its valueChanged signal brings offset_ along, so
        // only a list without a bar corrects offset_ itself.
        scrollBar_->setRange(0, range);
        scrollBar_->setPageStep(std::max(1, height()));
        scrollBar_->setSingleStep(16);
    } else if (offset_ > range) {
        offset_ = range;
        update();
    }
}

void OutlineListView::ScrollTo(int y)
{
    if (scrollBar_) {
        // Rows added since the bar last followed would be out of its range.
        SyncScrollBar();
        scrollBar_->setValue(y);  // the bar clamps it and moves the rows
        return;
    }
    offset_ = std::clamp(y, 0, std::max(0, tops_.back() - height()));
    update();
}

void OutlineListView::SetScrollBar(QScrollBar *bar)
{
    if (scrollBar_)
        scrollBar_->disconnect(this);
    scrollBar_ = bar;
    if (bar) {
        connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
            offset_ = value;
            update();
        });
    }
    // The range has to be set before the value, or the bar would clamp the present offset to its
    // old range.
    SyncScrollBar();
    if (bar)
        bar->setValue(offset_);
}

void OutlineListView::DrawExpander(QPainter &painter, int32_t index) const
{
    const Rect box = ExpanderFrame(index);
    // The + 1 makes up for the inclusive edges: a box from 0 to 13 has its centre at 7.
    const QPointF center((box.left + box.right + 1) / 2.0, (box.top + box.bottom + 1) / 2.0);
    const qreal half = 3.5;
    QPolygonF triangle;
    if (visible_[index]->expanded_) {
        triangle << QPointF(center.x() - half, center.y() - half / 2) << QPointF(center.x() + half, center.y() - half / 2)
                 << QPointF(center.x(), center.y() + half);
    } else {
        triangle << QPointF(center.x() - half / 2, center.y() - half) << QPointF(center.x() + half, center.y())
                 << QPointF(center.x() - half / 2, center.y() + half);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(80, 80, 80));
    painter.drawPolygon(triangle);
    painter.restore();
}

void OutlineListView::Draw(QPainter &painter, Rect updateRect)
{
    Relayout();
    const int32_t count = static_cast<int32_t>(visible_.size());
    const int top = static_cast<int>(std::floor(updateRect.top)) + offset_;
    // Starts at the row that holds the top of the update area, so the cost depends on the rows
    // painted and not on the length of the list. Below the last row the search gives `count` and
    // nothing is drawn.
    int32_t index = std::max<int32_t>(0, static_cast<int32_t>(std::upper_bound(tops_.begin(), tops_.end(), top) - tops_.begin()) - 1);
    for (; index < count && tops_[index] - offset_ <= updateRect.bottom; ++index) {
        ListItem *item = visible_[index];
        if (item->HasSubitems())
            DrawExpander(painter, index);
        // Saved for each row, so that a pen, font or clip set by one does not reach the next.
        painter.save();
        item->DrawItem(this, painter, ItemFrame(index), false);
        painter.restore();
    }
}

void OutlineListView::MouseDown(Point where)
{
    MakeFocus(true);
    const int32_t index = IndexOf(where);
    // A press below the last row takes the focus but keeps the selection.
    if (index < 0)
        return;
    ListItem *item = visible_[index];
    if (item->HasSubitems() && ExpanderFrame(index).Contains(where)) {
        // The first press of a double click has already opened or closed it.
        if (!doubleClick_) {
            if (item->expanded_)
                Collapse(item);
            else
                Expand(item);
        }
        return;
    }
    SetSelected(item);
    // The row was selected by the first press, so the second normally reports only the invocation.
    if (doubleClick_)
        Invoke();
}

void OutlineListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends this event in place of the second press. It is passed on as a press, with the flag
    // telling MouseDown the difference for just that call.
    doubleClick_ = true;
    View::mousePressEvent(event);
    doubleClick_ = false;
}

void OutlineListView::SetFilter(Filter keep)
{
    filter_ = std::move(keep);
    RowsChanged(false);
    // A row that was scrolled to may be far away in the narrowed list.
    Relayout();
    ScrollTo(std::min(offset_, std::max(0, tops_.back() - height())));
}

int32_t OutlineListView::PageFrom(int32_t index, int direction) const
{
    Relayout();
    const int32_t last = static_cast<int32_t>(visible_.size()) - 1;
    if (last < 0)
        return -1;
    // With nothing selected, paging down starts at the first row and paging up at the last.
    if (index < 0)
        return direction > 0 ? 0 : last;
    // A page less one row, from the row's top going down and from its bottom
    // going up, so that down and up again come back to the same row.
    const int page = std::max(1, height() - RowHeight(visible_[index]));
    // With rows of 20 in a view of 100 a page is 80. Down from row 0 gives y = 80, which is row 4;
    // up from row 4 gives 100 - 1 - 80 = 19, which is row 0 again.
    const int y = direction > 0 ? tops_[index] + page : tops_[index + 1] - 1 - page;
    // The row holding y, or the end the page runs past.
    const auto at = std::upper_bound(tops_.begin(), tops_.end() - 1, y) - tops_.begin() - 1;
    return std::clamp(static_cast<int32_t>(at), 0, last);
}

int32_t OutlineListView::FindPrefix(const std::string &prefix, int32_t from) const
{
    Relayout();
    const int32_t count = static_cast<int32_t>(visible_.size());
    for (int32_t step = 1; step <= count; ++step) {
        // Starts with the row after `from` and wraps round, so `from` itself is tried last; any
        // negative value starts at row 0. In an empty list the loop does not run, so the remainder
        // is never taken by 0.
        const int32_t index = ((from < 0 ? -1 : from) + step) % count;
        const std::string text = visible_[index]->Text();
        if (text.size() >= prefix.size() &&
            std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return index;
    }
    return -1;
}

bool OutlineListView::TypeAhead(const QString &text)
{
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    // Letters typed within a second of each other make one prefix; the
    // selected row is kept while it still matches the longer prefix.
    const bool goesOn = typedAt_.isValid() && typedAt_.elapsed() < 1000;
    typed_ = (goesOn ? typed_ : std::string()) + text.toStdString();
    typedAt_.start();
    const int32_t current = CurrentSelection();
    // FindPrefix begins one past its argument, so current - 1 tries the selected row first. With
    // Sam and Sara and none selected, "s" picks Sam, "a" keeps it and "r" moves to Sara. After a
    // pause, "s" with Sam selected starts at the next row and finds Sara.
    const int32_t found = FindPrefix(typed_, goesOn && current >= 0 ? current - 1 : current);
    if (found >= 0)
        Select(found);
    // A printable key counts as used even when no row matches, so it is not passed on.
    return true;
}

void OutlineListView::keyPressEvent(QKeyEvent *event)
{
    const int32_t index = CurrentSelection();
    ListItem *item = index >= 0 ? visible_[index] : nullptr;
    switch (event->key()) {
    case Qt::Key_Up:
        Select(index > 0 ? index - 1 : 0);
        break;
    case Qt::Key_Down:
        Select(index + 1);
        break;
    case Qt::Key_Home:
        Select(0);
        break;
    case Qt::Key_End:
        Select(CountItems() - 1);
        break;
    case Qt::Key_PageUp:
        Select(PageFrom(index, -1));
        break;
    case Qt::Key_PageDown:
        Select(PageFrom(index, +1));
        break;
    case Qt::Key_Left:
        if (item)
            Collapse(item);
        break;
    case Qt::Key_Right:
        if (item)
            Expand(item);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (item)
            Invoke();
        break;
    default:
        // Shift is not among these modifiers, so capital letters still reach the type-ahead.
        if ((event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ||
            !TypeAhead(event->text())) {
            View::keyPressEvent(event);
            return;
        }
        break;
    }
    ScrollToSelection();
    event->accept();
}

void OutlineListView::wheelEvent(QWheelEvent *event)
{
    if (scrollBar_)
        QCoreApplication::sendEvent(scrollBar_, event);
    else
        event->ignore();
}

void OutlineListView::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    SyncScrollBar();
}

void OutlineListView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        const QFont rowFont = font();
        // Closed rows are measured too, so their subitems have the right height when they are
        // opened.
        Walk(roots_, false, [&](ListItem *row) {
            row->Update(this, rowFont);
            return true;
        });
        RowsChanged(false);
    }
    View::changeEvent(event);
}

}  // namespace kit

