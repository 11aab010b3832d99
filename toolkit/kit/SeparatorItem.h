#pragma once
// A line between groups of menu items. It cannot be chosen.

#include "kit/MenuItem.h"

namespace kit {

class SeparatorItem : public MenuItem {
public:
    SeparatorItem();
};

}  // namespace kit
