/*
 * Turns a messageless menu item into a separator through its action.
 */
#include "kit/SeparatorItem.h"

#include <QAction>

namespace kit {

SeparatorItem::SeparatorItem() : MenuItem("", nullptr) { Action()->setSeparator(true); }

}  // namespace kit
