#pragma once
// The library tree's list: forwards every selection to the main window and
// offers "Rename", "Delete" and "Move to group" for a texture row, "Rename
// group" and "Delete group" for a group row, on a secondary click. A texture
// row dragged onto a group row (or the library row, or a texture's row)
// moves into that group (none, the texture's group).

#include <cstdint>
#include <functional>
#include <memory>
#include <QByteArray>
#include <string>
#include <vector>

#include "kit/OutlineListView.h"

namespace kit {
class PopUpMenu;
}
class LibraryRow;
class QMimeData;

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

    void MouseMoved(kit::Point where) override;

    // Replaces popUpMenu with the one for `item` (null: no row).
    void CreatePopUpMenu(LibraryRow *item);

    // The library's groups, for "Move to group"; the group a row stands for
    // or belongs to, for a drop. Set by the tree.
    std::function<std::vector<std::string>()> groups;
    std::function<std::string(const LibraryRow *row)> groupOfRow;
    // The kind of data a dragged texture row carries: this process's id and
    // the texture's address (RowDragData), so that only a drag out of this
    // program's own tree is taken.
    static constexpr const char *kRowMimeType = "application/x-kelvane-texture-row";
    static QByteArray RowDragData(const void *texture);
    // Where a dragged texture goes: the message posted for a drop at `where`
    // (the list's coordinates), or none (what 0) when nothing would move.
    kit::Message DropAt(kit::Point where, const QMimeData *data) const;

    std::unique_ptr<kit::PopUpMenu> popUpMenu;

protected:
    // A refused texture's row tells POV-Ray's message.
    bool event(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The texture row pressed with the primary button, while it may be dragged.
    LibraryRow *pressed_ = nullptr;
    kit::Point pressedAt_;

};
