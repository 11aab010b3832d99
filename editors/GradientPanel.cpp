/*
 * Adds a direction menu to the color-mapped panel and ties it to the pigment's direction, stored
 * as a lower-case letter. A chosen item sends a message to this view, which turns it into a step;
 * UpdateFromModel marks the item that matches the model. Other messages and the remaining controls
 * are left to ColorMapPanel.
 */
#include "editors/GradientPanel.h"

#include "kit/Menu.h"
#include "kit/MenuField.h"
#include "kit/MenuItem.h"
#include "kit/PopUpMenu.h"
#include "model/Texture.h"

GradientPanel::GradientPanel(kit::Rect frame, EditSession *session,
                                                 ColorMapOpener *colorMapEditor)
    : ColorMapPanel(frame, PIGMENT_GRADIENT, "gradient", session, colorMapEditor)
{
    kit::PopUpMenu *menu = new kit::PopUpMenu("Direction");
    for (const char *axis : {"X", "Y", "Z"}) {
        kit::Message *message = new kit::Message(MSG_DIRECTION_CHANGED);
        // Shifts the label's letter to lower case: 'Y' - 'X' + 'x' is 'y'.
        message->AddInt8("direction", int8_t(axis[0] - 'X' + 'x'));
        menu->AddItem(new kit::MenuItem(axis, message));
    }
    menu->ItemAt(0)->SetMarked(true);

    directionMenu = new kit::MenuField(AddExtraControlArea(), "direction menu", "Direction", menu, false,
                                       kit::kFollowLeft | kit::kFollowTop, kit::kWillDraw | kit::kNavigable);
    directionMenu->SetDivider(LabelDivider());
    directionMenu->SetAlignment(kit::kAlignRight);
    AddChild(directionMenu);
}

void GradientPanel::AttachedToWindow()
{
    // Without this target the items' messages would not be directed to MessageReceived here.
    directionMenu->Menu()->SetTargetForItems(this);
    ColorMapPanel::AttachedToWindow();
}

void GradientPanel::MessageReceived(kit::Message *message)
{
    if (message->what != MSG_DIRECTION_CHANGED) {
        ColorMapPanel::MessageReceived(message);
        return;
    }
    int8_t axis = 0;
    if (message->FindInt8("direction", &axis) == kit::kOk)
        Set("Direction", &InPigment<&Pigment::direction>, char(axis));
}

void GradientPanel::UpdateFromModel()
{
    const Texture *texture = Current();
    if (texture == nullptr)
        return;
    const char direction = texture->pigment->direction;
    // The reverse shift, 'z' to "Z", to find the item by its label. A direction without an item
    // leaves the mark where it was.
    const char label[] = {char(direction - 'x' + 'X'), '\0'};
    if (kit::MenuItem *item = directionMenu->Menu()->FindItem(label))
        item->SetMarked(true);
    ColorMapPanel::UpdateFromModel();
}
