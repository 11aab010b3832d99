#pragma once
// The library tree's list: forwards every selection to the main window and
// offers "Rename" and "Delete" for a texture row on a secondary click.

#include <cstdint>
#include <memory>

#include "kit/OutlineListView.h"

namespace kit {
class PopUpMenu;
}
class LibraryRow;

enum : uint32_t {
    // The list's own selection and invocation message.
    MSG_LIST_SELECTION = 0x5498,
    // Posted to the main window; pointer "source", int32 "index".
    MSG_TREE_SELECTION = 0x800a,
    // The pop-up's commands, posted to the main window.
    MSG_RENAME_TEXTURE = 0x801d,
    MSG_DELETE_TEXTURE = 0x801e,
    // Posted by the tree to its window when the library folder could not be
    // listed: the user is told why the library looks empty.
    MSG_LIBRARY_UNREADABLE = 0x8023,
};

class LibraryList : public kit::OutlineListView {
public:
    LibraryList(kit::Rect frame, const char *name);
    ~LibraryList() override;

    void MessageReceived(kit::Message *message) override;
    void AttachedToWindow() override;
    void MouseDown(kit::Point where) override;

    // Replaces popUpMenu with the one for `item` (null: no row).
    void CreatePopUpMenu(LibraryRow *item);

    std::unique_ptr<kit::PopUpMenu> popUpMenu;

protected:
    // A refused texture's row tells POV-Ray's message.
    bool event(QEvent *event) override;
};
