/*
 * Turns presses, drags and drops on the library's rows into calls of the functions in `commands`,
 * and shows a row's rendering error as a tool tip. A primary press on a texture row is kept in
 * pressed_ until MouseMoved makes a drag of it; DropAt then reads the drag's data back and pairs
 * the texture with the group under the pointer. Menu commands and the move after a drop go through
 * Later, so they run once the event that asked for them is done.
 */
#include "ui/LibraryList.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QToolTip>
#include <unistd.h>

#include <cstdlib>

#include "kit/MenuItem.h"
#include "kit/PopUpMenu.h"
#include "kit/Window.h"
#include "ui/LibraryRow.h"

LibraryList::LibraryList(kit::Rect frame, const char *name)
    : kit::OutlineListView(frame, name, kit::kFollowLeft | kit::kFollowTopBottom,
                           kit::kWillDraw | kit::kFrameEvents | kit::kNavigable)
{
    // `commands` is read at each selection, not now, so it can be set after the list is made.
    SetRowHandler([this](int32_t index) {
        // A selection that went away tells nothing.
        if (index >= 0 && commands != nullptr && commands->selected)
            commands->selected(index);
    });
    setAcceptDrops(true);
}

LibraryList::~LibraryList() = default;

void LibraryList::Later(std::function<void()> command)
{
    // An empty function is dropped, so an entry that hands its command over directly, such as
    // "Rename", does nothing when none was set.
    if (command)
        kit::PostCall(this, std::move(command));
}

void LibraryList::MouseDown(kit::Point where)
{
    kit::Point ignored;
    uint32_t buttons = 0;
    GetMouse(&ignored, &buttons);
    // Each press starts afresh: one on a group row or beside the rows leaves nothing to drag.
    pressed_ = nullptr;
    if (buttons & kit::kPrimaryMouseButton) {
        auto *row = static_cast<LibraryRow *>(ItemAt(IndexOf(where)));
        if (row != nullptr && row->kind == ITEM_TEXTURE && row->object != nullptr) {
            pressed_ = row;
            pressedAt_ = where;
        }
    }
    if (buttons & kit::kSecondaryMouseButton) {
        const int32_t index = IndexOf(where);
        // A press beside the rows keeps the selection, and the menu is then for the row already
        // selected.
        if (index >= 0)
            Select(index);
        CreatePopUpMenu(static_cast<LibraryRow *>(ItemAt(CurrentSelection())));
        // An empty pop-up offers nothing to choose: it is not opened.
        if (popUpMenu->CountItems() > 0) {
            if (kit::MenuItem *chosen = popUpMenu->Go(ConvertToScreen(where)))
                chosen->Invoke();
        }
    }
    kit::OutlineListView::MouseDown(where);
}

void LibraryList::MouseMoved(kit::Point where)
{
    kit::OutlineListView::MouseMoved(where);
    kit::Point ignored;
    uint32_t buttons = 0;
    GetMouse(&ignored, &buttons);
    if (pressed_ == nullptr || !(buttons & kit::kPrimaryMouseButton)) {
        pressed_ = nullptr;
        return;
    }
    // The two distances are added: with a drag distance of 10, a move of 6 across and 3 down (9)
    // waits, 6 and 4 (10) starts the drag.
    if (std::abs(where.x - pressedAt_.x) + std::abs(where.y - pressedAt_.y) < QApplication::startDragDistance())
        return;
    // Only this list understands the drag: it carries no texture, only says
    // that one of its rows is dragged.
    auto *data = new QMimeData;
    data->setData(kRowMimeType, RowDragData(pressed_->object));
    // Forgotten before exec, which handles events until the drop, so that no further move starts a
    // second drag from the same press.
    pressed_ = nullptr;
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

// For process 4321 and an object at address 94210 this gives "4321:94210". The process id lets
// DropAt turn away a row dragged from another running instance, where the address means nothing.
QByteArray LibraryList::RowDragData(const void *texture)
{
    return QByteArray::number(qint64(getpid())) + ":" + QByteArray::number(quintptr(texture));
}

std::optional<LibraryList::RowDrop> LibraryList::DropAt(kit::Point where, const QMimeData *data) const
{
    const std::nullopt_t none = std::nullopt;
    const auto *row = static_cast<const LibraryRow *>(ItemAt(IndexOf(where)));
    if (row == nullptr || !groupOfRow || data == nullptr || !data->hasFormat(kRowMimeType))
        return none;
    // The address is only looked up (the window checks that it is a texture
    // of the library), never followed as it is.
    const QList<QByteArray> fields = data->data(kRowMimeType).split(':');
    bool pid = false, pointer = false;
    // The order matters: toLongLong sets `pid` before `!pid` reads it. Data without exactly one
    // colon is refused before either field is converted.
    if (fields.size() != 2 || fields[0].toLongLong(&pid) != qint64(getpid()) || !pid)
        return none;
    const quintptr texture = fields[1].toULongLong(&pointer);
    if (!pointer)
        return none;
    return RowDrop{reinterpret_cast<const void *>(texture), groupOfRow(row)};
}

void LibraryList::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(kRowMimeType))
        event->acceptProposedAction();
    else
        event->ignore();  // files and text go on to the window
}

void LibraryList::dragMoveEvent(QDragMoveEvent *event)
{
    const QPointF at = event->position();
    // The same test as in dropEvent, so the pointer shows a move as possible just where a drop
    // would be taken.
    if (DropAt(kit::Point{float(at.x()), float(at.y())}, event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void LibraryList::dropEvent(QDropEvent *event)
{
    const QPointF at = event->position();
    const std::optional<RowDrop> move = DropAt(kit::Point{float(at.x()), float(at.y())}, event->mimeData());
    if (!move) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Once the drag is over: the move may say something in an alert.
    if (commands != nullptr && commands->moveDragged)
        Later([move = *move, command = commands->moveDragged] { command(move.texture, move.group); });
}

void LibraryList::CreatePopUpMenu(LibraryRow *item)
{
    // Made anew for each click, as its entries depend on the row and the groups of the moment.
    // Without commands it stays empty, and MouseDown does not open it.
    popUpMenu = std::make_unique<kit::PopUpMenu>("tree pop up menu", true, true);
    if (commands == nullptr)
        return;
    // The commands come after the selection the same click made: they are
    // for the row the user clicked, not for the texture current before.
    const LibraryListCommands &calls = *commands;
    const auto later = [this](std::function<void()> call) { return [this, call] { Later(call); }; };
    if (item != nullptr && item->kind == ITEM_GROUP) {
        const std::string group = item->name;
        popUpMenu->AddCommand("Rename group...", later([&calls, group] { calls.renameGroup(group); }));
        popUpMenu->AddCommand("Delete group", later([&calls, group] { calls.deleteGroup(group); }));
        return;
    }
    if (item == nullptr || item->kind != ITEM_TEXTURE)
        return;
    popUpMenu->AddCommand("Rename", later(calls.renameTexture));
    popUpMenu->AddSeparatorItem();
    popUpMenu->AddCommand("Delete", later(calls.deleteTexture));
    popUpMenu->AddSeparatorItem();
    // Each group there is, none, or one asked for.
    auto *move = new kit::Menu("Move to group");
    const std::string current = groupOfRow ? groupOfRow(item) : std::string();
    std::vector<std::string> choices{std::string()};
    if (groups) {
        const std::vector<std::string> all = groups();
        choices.insert(choices.end(), all.begin(), all.end());
    }
    for (const std::string &group : choices) {
        kit::MenuItem *entry = move->AddCommand(group.empty() ? "No group" : group.c_str(),
                                                later([&calls, group] { calls.moveToGroup(group); }));
        // The group the texture is in cannot be chosen: with groups "Stone" and "Wood" and a
        // texture in "Wood", "No group" and "Stone" are enabled and "Wood" is not.
        entry->SetEnabled(group != current);
    }
    move->AddSeparatorItem();
    move->AddCommand("New group...", later(calls.askMoveToGroup));
    popUpMenu->AddItem(move);
}

bool LibraryList::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return kit::OutlineListView::event(event);
    auto *help = static_cast<QHelpEvent *>(event);
    const int32_t index = IndexOf(kit::Point{float(help->pos().x()), float(help->pos().y())});
    const auto *row = static_cast<const LibraryRow *>(ItemAt(index));
    const std::string *error = row != nullptr ? row->SwatchError() : nullptr;
    // A row without an error, or no row at all, hides a tip left from another row; the ignored
    // event is then offered to the parent widget.
    if (error == nullptr) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    QToolTip::showText(help->globalPos(), QString::fromStdString("POV-Ray cannot render this texture:\n" + *error),
                       this);
    return true;
}
