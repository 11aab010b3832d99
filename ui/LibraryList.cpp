#include "ui/LibraryList.h"

#include <QHelpEvent>
#include <QToolTip>

#include "kit/MenuItem.h"
#include "kit/PopUpMenu.h"
#include "kit/Window.h"
#include "ui/LibraryRow.h"

LibraryList::LibraryList(kit::Rect frame, const char *name)
    : kit::OutlineListView(frame, name, kit::kFollowLeft | kit::kFollowTopBottom,
                           kit::kWillDraw | kit::kFrameEvents | kit::kNavigable)
{
    SetSelectionMessage(new kit::Message(MSG_LIST_SELECTION));
    SetInvocationMessage(new kit::Message(MSG_LIST_SELECTION));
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

void LibraryList::CreatePopUpMenu(LibraryRow *item)
{
    popUpMenu = std::make_unique<kit::PopUpMenu>("tree pop up menu", true, true);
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
