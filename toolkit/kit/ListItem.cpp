/*
 * Keeps a row's height and open state, and involves the list once the row belongs to one.
 */
#include "kit/ListItem.h"

#include "kit/Fonts.h"
#include "kit/OutlineListView.h"

namespace kit {

ListItem::ListItem(uint32_t outlineLevel, bool expanded) : level_(outlineLevel), expanded_(expanded) {}

ListItem::~ListItem()
{
    // Each subitem's destructor does the same, so the whole branch goes.
    for (ListItem *item : subitems_)
        delete item;
}

void ListItem::Update(View *, const QFont &font) { SetHeight(LineHeight(font)); }

void ListItem::SetHeight(float height)
{
    height_ = height;
    if (list_)
        list_->RowsChanged(false);
}

void ListItem::SetExpanded(bool expanded)
{
    // Outside a list there are no displayed rows to update.
    if (list_ == nullptr)
        expanded_ = expanded;
    else if (expanded)
        list_->Expand(this);
    else
        list_->Collapse(this);
}

}  // namespace kit
