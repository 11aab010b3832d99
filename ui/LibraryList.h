#pragma once
// The library tree's list: tells every selection of a row and offers
// "Rename", "Delete" and "Move to group" for a texture row, "Rename group"
// and "Delete group" for a group row, on a secondary click. A texture row
// dragged onto a group row (or the library row, or a texture's row) moves
// into that group (none, the texture's group). What it asks for goes to
// the calls of its LibraryListCommands.

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/OutlineListView.h"

namespace kit {
class PopUpMenu;
}
class LibraryRow;
class QMimeData;

// Who does what the list asks for; each is called after the selection that
// the same click made has been told, so a command is for the row clicked.
struct LibraryListCommands {
    // A row was selected (or invoked): its visible index then.
    std::function<void(int32_t row)> selected;
    std::function<void()> renameTexture;
    std::function<void()> deleteTexture;
    // The group of a group row.
    std::function<void(const std::string &group)> renameGroup;
    std::function<void(const std::string &group)> deleteGroup;
    // The current texture into `group` ("" for none).
    std::function<void(const std::string &group)> moveToGroup;
    // "New group..." of "Move to group": the group is asked for.
    std::function<void()> askMoveToGroup;
    // A dragged row's texture (its address, only compared) into `group`.
    std::function<void(const void *texture, const std::string &group)> moveDragged;
};

class LibraryList : public kit::OutlineListView {
public:
    LibraryList(kit::Rect frame, const char *name);
    ~LibraryList() override;

    void MouseDown(kit::Point where) override;

    void MouseMoved(kit::Point where) override;

    // Replaces popUpMenu with the one for `item` (null: no row).
    void CreatePopUpMenu(LibraryRow *item);

    // The library's groups, for "Move to group"; the group a row stands for
    // or belongs to, for a drop. Set by the tree.
    std::function<std::vector<std::string>()> groups;
    std::function<std::string(const LibraryRow *row)> groupOfRow;
    // Set by the tree; outlives the list.
    const LibraryListCommands *commands = nullptr;
    // The kind of data a dragged texture row carries: this process's id and
    // the texture's address (RowDragData), so that only a drag out of this
    // program's own tree is taken.
    static constexpr const char *kRowMimeType = "application/x-kelvane-texture-row";
    static QByteArray RowDragData(const void *texture);
    // Where a dragged texture goes for a drop at `where` (the list's
    // coordinates); none when nothing would move.
    struct RowDrop {
        const void *texture;
        std::string group;
    };
    std::optional<RowDrop> DropAt(kit::Point where, const QMimeData *data) const;

    std::unique_ptr<kit::PopUpMenu> popUpMenu;

protected:
    // A refused texture's row tells POV-Ray's message.
    bool event(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Calls `command` once the events queued now (the selection) are done.
    void Later(std::function<void()> command);

    // The texture row pressed with the primary button, while it may be dragged.
    LibraryRow *pressed_ = nullptr;
    kit::Point pressedAt_;
};
