#pragma once
// A single-selection list of rows in a tree, drawn by the rows themselves
// (ListItem). Rows under a closed row are hidden; "visible" indices count the
// shown rows only, "full list" indices every row in tree order.
//
// Keys: Up/Down, Home/End and PageUp/PageDown move the selection, Left and
// Right close and open a row, Enter invokes it; typing letters selects the
// next row whose text (ListItem::Text) starts with what was typed in the
// last second (type-ahead).
//
// A filter narrows the list to the rows it keeps and the rows above them,
// whether those are open or not; a selected row the filter hides stays
// selected and shows again when the filter goes.
//
// Selecting a row, by a click, a key or Select(), posts a copy of
// the selection message to the target; a double click or Enter posts the
// invocation message. Both carry pointer "source" (this list, as an
// OutlineListView*) and, while a row is selected, int32 "index" (its visible
// index); a change that leaves no row selected posts the selection message
// without "index". Nothing is posted when the selection stays the same. The
// default target is the list itself.
//
// The tree is kept as nodes and the flattened views are rebuilt lazily, so
// adding, sorting and opening rows cost no more than the rows concerned, and
// drawing touches only the rows in view. A ScrollView with a vertical scroll
// bar scrolls the list.

#include <QElapsedTimer>
#include <QPointer>
#include <QScrollBar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ListItem.h"
#include "kit/Message.h"
#include "kit/View.h"

namespace kit {

class OutlineListView : public View {
public:
    using CompareFunc = int (*)(const ListItem *a, const ListItem *b);

    OutlineListView(Rect frame, const char *name, uint32_t resizingMode = kFollowLeft | kFollowTop,
                    uint32_t flags = kWillDraw | kFrameEvents | kNavigable);
    ~OutlineListView() override;  // deletes the rows still in the list

    // Adding takes the row (with any subitems it already has); false for null
    // or a row that is already in a list or under another row.
    bool AddItem(ListItem *item);  // last row of the top level
    bool AddUnder(ListItem *item, ListItem *superitem);  // last row under superitem
    // Takes the row and its subitems out of the list; the caller owns it again
    // (deleting it deletes its subitems).
    bool RemoveItem(ListItem *item);

    int32_t CountItems() const;  // visible rows
    int32_t FullListCountItems() const;
    ListItem *ItemAt(int32_t index) const;  // null out of range
    ListItem *FullListItemAt(int32_t index) const;
    int32_t IndexOf(const ListItem *item) const;  // -1 when hidden or not in the list
    int32_t IndexOf(Point where) const;  // the visible row at a point of the view, or -1
    int32_t FullListIndexOf(const ListItem *item) const;
    ListItem *Superitem(const ListItem *item) const;  // null at the top level
    // Rows under `under` (null: the whole list): its direct subitems, or all
    // of its descendants in tree order.
    int32_t CountItemsUnder(ListItem *under, bool oneLevelOnly) const;
    ListItem *ItemUnderAt(ListItem *under, bool oneLevelOnly, int32_t index) const;

    // Makes the subitems of a row added with SetSubitemsLater(true), once,
    // just before it opens; without a maker such a row opens empty.
    void SetSubitemMaker(std::function<void(ListItem *item)> maker) { subitemMaker_ = std::move(maker); }

    void Expand(ListItem *item);
    // A selected row that the collapse hides is deselected.
    void Collapse(ListItem *item);
    // Stable sort of the subitems of `under` (null: the top level), each row
    // moving with its subitems; with oneLevelOnly false every level below is
    // sorted too. `compare` returns <0, 0 or >0 like strcmp.
    void SortItemsUnder(ListItem *under, bool oneLevelOnly, CompareFunc compare);

    // Null: every row shows as the tree's open rows say.
    using Filter = std::function<bool(const ListItem *item)>;
    void SetFilter(Filter keep);
    bool IsFiltered() const { return static_cast<bool>(filter_); }

    // Selects the visible row alone; `extend` is ignored (single selection).
    void Select(int32_t index, bool extend = false);
    void DeselectAll();
    int32_t CurrentSelection(int32_t which = 0) const;  // visible index, -1 for none
    void ScrollToSelection();

    void SetSelectionMessage(Message *message);  // takes it; null: post nothing
    Message *SelectionMessage() const { return selectionMessage_.get(); }
    void SetInvocationMessage(Message *message);  // takes it; null: post nothing
    Message *InvocationMessage() const { return invocationMessage_.get(); }
    // Called in place of both messages, on the next turn of the event loop,
    // with the index selected then (-1: none).
    void SetRowHandler(std::function<void(int32_t index)> handler) { rowHandler_ = std::move(handler); }
    void SetTarget(Handler *target) { target_ = target; }  // null: the list
    Handler *Target() const;
    // Posts the invocation message as a double click does.
    status_t Invoke();

    // The whole width of a visible row in the view's coordinates (an invalid
    // rectangle out of range), and the box of its expander triangle at the
    // row's left.
    Rect RowFrame(int32_t index) const;
    Rect ExpanderFrame(int32_t index) const;

    // The bar that scrolls the list (set by ScrollView); not owned.
    void SetScrollBar(QScrollBar *bar);
    QScrollBar *ScrollBar() const { return scrollBar_; }

    void Draw(QPainter &painter, Rect updateRect) override;
    // Any button: a press on the expander of a row with subitems opens or
    // closes it; a press on a row selects it (a double click then invokes it);
    // a press below the last row changes nothing.
    void MouseDown(Point where) override;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class ListItem;

    template <typename Visit>
    static void Walk(const std::vector<ListItem *> &rows, bool openOnly, Visit visit);

    bool Holds(const ListItem *item) const { return item && item->list_ == this; }
    std::vector<ListItem *> &RowsUnder(ListItem *under) { return under ? under->subitems_ : roots_; }
    const std::vector<ListItem *> &RowsUnder(const ListItem *under) const { return under ? under->subitems_ : roots_; }
    void Adopt(ListItem *item, uint32_t level);
    void RowsChanged(bool structure);
    void Relayout() const;
    void RebuildFullList() const;
    void SyncScrollBar();
    void ScrollTo(int y);
    Rect ItemFrame(int32_t index) const;
    void DrawExpander(QPainter &painter, int32_t index) const;
    void SetSelected(ListItem *item);
    status_t Notify(const Message *message);
    // The visible row a page above (-1) or below (+1) the selection.
    int32_t PageFrom(int32_t index, int direction) const;
    // Type-ahead: the next visible row after `from` (wrapping) whose text
    // starts with `prefix`, ignoring case; -1 when none does.
    int32_t FindPrefix(const std::string &prefix, int32_t from) const;
    bool TypeAhead(const QString &text);

    std::vector<ListItem *> roots_;
    ListItem *selected_ = nullptr;
    std::unique_ptr<Message> selectionMessage_;
    std::unique_ptr<Message> invocationMessage_;
    Handler *target_ = nullptr;
    std::function<void(int32_t)> rowHandler_;
    std::function<void(ListItem *)> subitemMaker_;
    QPointer<QScrollBar> scrollBar_;
    int offset_ = 0;  // pixels scrolled down
    bool doubleClick_ = false;
    bool syncPosted_ = false;
    Filter filter_;
    std::string typed_;
    QElapsedTimer typedAt_;

    // Shown rows in order, with the top of each row and the total height last.
    mutable std::vector<ListItem *> visible_;
    mutable std::vector<int> tops_{0};
    mutable bool visibleDirty_ = false;
    mutable uint32_t visibleStamp_ = 1;
    mutable std::vector<ListItem *> full_;
    mutable bool fullDirty_ = false;
};

}  // namespace kit
