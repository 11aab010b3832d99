#pragma once
// One row of an outline list. The row draws itself; the list places it,
// draws the expander triangle of rows with subitems and keeps the tree. A row
// owns the subitems under it (deleting a row deletes them), and a list owns
// the rows in it.

#include <cstdint>
#include <string>
#include <vector>

#include "kit/Rect.h"

class QFont;
class QPainter;

namespace kit {

class OutlineListView;
class View;

class ListItem {
public:
    // The level is set by the list when the row is added under another.
    explicit ListItem(uint32_t outlineLevel = 0, bool expanded = true);
    virtual ~ListItem();

    ListItem(const ListItem &) = delete;
    ListItem &operator=(const ListItem &) = delete;

    // Paints the row into `frame` (the owner's coordinates, right of the
    // outline indentation and the expander). The owner's view colour is
    // already painted behind it unless `complete` is true, in which case the
    // row paints its whole background.
    virtual void DrawItem(View *owner, QPainter &painter, Rect frame, bool complete) = 0;
    // Called when the row joins a list and when the list's font changes:
    // sets the height from the font. A row may make itself taller.
    virtual void Update(View *owner, const QFont &font);

    // What type-ahead matches; empty by default.
    virtual std::string Text() const { return {}; }

    float Height() const { return height_; }
    void SetHeight(float height);
    bool IsSelected() const { return selected_; }
    bool IsExpanded() const { return expanded_; }
    // In a list this is the list's Expand or Collapse.
    void SetExpanded(bool expanded);
    uint32_t OutlineLevel() const { return level_; }
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    // True also for a row whose subitems are made when it is first opened.
    bool HasSubitems() const { return !subitems_.empty() || subitemsLater_; }
    // The row's subitems are made when it is first opened, by the list's
    // subitem maker (OutlineListView::SetSubitemMaker); until then it shows
    // an expander all the same.
    void SetSubitemsLater(bool later) { subitemsLater_ = later; }
    bool SubitemsLater() const { return subitemsLater_; }

private:
    friend class OutlineListView;

    uint32_t level_;
    bool expanded_;
    bool selected_ = false;
    bool enabled_ = true;
    bool subitemsLater_ = false;
    float height_ = 0;
    ListItem *superitem_ = nullptr;
    std::vector<ListItem *> subitems_;
    OutlineListView *list_ = nullptr;
    // Positions in the list's flattened views, valid while the stamp matches
    // the list's current one.
    mutable int32_t visibleIndex_ = -1;
    mutable uint32_t visibleStamp_ = 0;
    mutable int32_t fullIndex_ = -1;  // set for every row at each rebuild
};

}  // namespace kit
