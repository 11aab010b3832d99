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
#include "ui/GroupCommands.h"
#include "ui/LibraryRow.h"

LibraryList::LibraryList(kit::Rect frame, const char *name)
    : kit::OutlineListView(frame, name, kit::kFollowLeft | kit::kFollowTopBottom,
                           kit::kWillDraw | kit::kFrameEvents | kit::kNavigable)
{
    SetSelectionMessage(new kit::Message(MSG_LIST_SELECTION));
    SetInvocationMessage(new kit::Message(MSG_LIST_SELECTION));
    setAcceptDrops(true);
}

LibraryList::~LibraryList() = default;

void LibraryList::AttachedToWindow()
{
    kit::OutlineListView::AttachedToWindow();
    SetTarget(this);
}

void LibraryList::MessageReceived(kit::Message *message)
{
    switch (message->what) {
    case MSG_LIST_SELECTION:
        // A selection that went away tells the main window nothing.
        if (!message->HasField("index", kit::kInt32Type))
            return;
        message->what = MSG_TREE_SELECTION;
        break;
    case MSG_RENAME_TEXTURE:
    case MSG_DELETE_TEXTURE:
    case MSG_MOVE_TO_GROUP:
    case MSG_RENAME_GROUP:
    case MSG_DELETE_GROUP:
        break;
    default:
        kit::OutlineListView::MessageReceived(message);
        return;
    }
    if (kit::Window *window = Window())
        window->PostMessage(*message);
}

void LibraryList::MouseDown(kit::Point where)
{
    kit::Point ignored;
    uint32_t buttons = 0;
    GetMouse(&ignored, &buttons);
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
    if (std::abs(where.x - pressedAt_.x) + std::abs(where.y - pressedAt_.y) < QApplication::startDragDistance())
        return;
    // Only this list understands the drag: it carries no texture, only says
    // that one of its rows is dragged.
    auto *data = new QMimeData;
    data->setData(kRowMimeType, RowDragData(pressed_->object));
    pressed_ = nullptr;
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

QByteArray LibraryList::RowDragData(const void *texture)
{
    return QByteArray::number(qint64(getpid())) + ":" + QByteArray::number(quintptr(texture));
}

kit::Message LibraryList::DropAt(kit::Point where, const QMimeData *data) const
{
    kit::Message none(0);
    const auto *row = static_cast<const LibraryRow *>(ItemAt(IndexOf(where)));
    if (row == nullptr || !groupOfRow || data == nullptr || !data->hasFormat(kRowMimeType))
        return none;
    // The address is only looked up (the window checks that it is a texture
    // of the library), never followed as it is.
    const QList<QByteArray> fields = data->data(kRowMimeType).split(':');
    bool pid = false, pointer = false;
    if (fields.size() != 2 || fields[0].toLongLong(&pid) != qint64(getpid()) || !pid)
        return none;
    const quintptr texture = fields[1].toULongLong(&pointer);
    if (!pointer)
        return none;
    kit::Message move(MSG_MOVE_TO_GROUP);
    move.AddPointer("texture", reinterpret_cast<void *>(texture));
    move.AddString("group", groupOfRow(row));
    return move;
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
    if (DropAt(kit::Point{float(at.x()), float(at.y())}, event->mimeData()).what != 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void LibraryList::dropEvent(QDropEvent *event)
{
    const QPointF at = event->position();
    kit::Message move = DropAt(kit::Point{float(at.x()), float(at.y())}, event->mimeData());
    if (move.what == 0) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (kit::Window *window = Window())
        window->PostMessage(move);
}

void LibraryList::CreatePopUpMenu(LibraryRow *item)
{
    popUpMenu = std::make_unique<kit::PopUpMenu>("tree pop up menu", true, true);
    if (item != nullptr && item->kind == ITEM_GROUP) {
        for (auto [label, command] : {std::pair<const char *, uint32_t>{"Rename group...", MSG_RENAME_GROUP},
                                      std::pair<const char *, uint32_t>{"Delete group", MSG_DELETE_GROUP}}) {
            auto *message = new kit::Message(command);
            message->AddString("group", item->name);
            auto *entry = new kit::MenuItem(label, message);
            entry->SetTarget(this);
            popUpMenu->AddItem(entry);
        }
        return;
    }
    if (item == nullptr || item->kind != ITEM_TEXTURE)
        return;
    // The commands pass through this list on their way to the main window, so
    // that they arrive after the selection the same click made: the command
    // is for the row the user clicked, not for the texture current before.
    auto *rename = new kit::MenuItem("Rename", new kit::Message(MSG_RENAME_TEXTURE));
    rename->SetTarget(this);
    popUpMenu->AddItem(rename);
    popUpMenu->AddSeparatorItem();
    auto *remove = new kit::MenuItem("Delete", new kit::Message(MSG_DELETE_TEXTURE));
    remove->SetTarget(this);
    popUpMenu->AddItem(remove);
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
        auto *message = new kit::Message(MSG_MOVE_TO_GROUP);
        message->AddString("group", group);
        auto *entry = new kit::MenuItem(group.empty() ? "No group" : group.c_str(), message);
        entry->SetTarget(this);
        entry->SetEnabled(group != current);
        move->AddItem(entry);
    }
    move->AddSeparatorItem();
    auto *other = new kit::MenuItem("New group...", new kit::Message(MSG_MOVE_TO_GROUP));
    other->SetTarget(this);
    move->AddItem(other);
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
    if (error == nullptr) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    QToolTip::showText(help->globalPos(), QString::fromStdString("POV-Ray cannot render this texture:\n" + *error),
                       this);
    return true;
}
