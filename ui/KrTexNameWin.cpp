/*
 * Asks for a texture's new name and posts it to the owner as MSG_TEXTURE_RENAMED; the renaming
 * itself is left to the owner. SetOldName fills in the line with the present name. The button
 * layout and the name check are those of KrNewTextWin, so both dialogs refuse the same names.
 */
#include "ui/KrTexNameWin.h"

#include <string>

#include "app/KrTexMessages.h"
#include "kit/Box.h"
#include "kit/Button.h"
#include "kit/Colors.h"
#include "kit/StringView.h"
#include "kit/TextControl.h"
#include "ui/KrNewTextWin.h"

KrTexNameWin::KrTexNameWin(kit::Window *owner)
    : kit::Window(kit::Rect(0, 0, 249, 135), "Rename texture...", kit::kModalWindow, kit::kNotResizable),
      owner(owner)
{
    backView = new kit::View(Bounds(), "back view", kit::kFollowAll);
    backView->SetViewColor(kit::PanelBackgroundColor());
    AddChild(backView);

    box = new kit::Box(backView->Bounds().InsetByCopy(6, 6), "box", kit::kFollowAll);
    box->SetLabel("Rename texture");
    backView->AddChild(box);

    oldNameView = new kit::StringView(kit::Rect(5, 25, 225, 45), "old name ctrl", "Old name : ");
    box->AddChild(oldNameView);

    nameControl = new kit::TextControl(kit::Rect(5, 50, 225, 70), "name ctrl", "New name :", "", nullptr);
    nameControl->SetDivider(75);
    nameControl->SetAlignment(kit::kAlignLeft, kit::kAlignCenter);
    box->AddChild(nameControl);

    kit::Rect okFrame, cancelFrame;
    // The frames come from the box's bounds, so the buttons must be children of the box.
    KrNewTextWin::ButtonFrames(box->Bounds(), &okFrame, &cancelFrame);
    okButton = new kit::Button(okFrame, "ok button", "Rename", new kit::Message(MSG_OK));
    box->AddChild(okButton);
    cancelButton = new kit::Button(cancelFrame, "cancel button", "Cancel", new kit::Message(MSG_CANCEL));
    box->AddChild(cancelButton);
    okButton->MakeDefault(true);

    // The user comes here to type the new name.
    nameControl->MakeFocus(true);
}

void KrTexNameWin::SetOldName(const char *name)
{
    // Without the lock the old text stays; each successful Lock needs the Unlock below.
    if (!Lock())
        return;
    // A null name shows as an empty one.
    const std::string line = std::string("Old name   :     ") + (name ? name : "");
    oldNameView->SetText(line.c_str());
    Unlock();
}

void KrTexNameWin::MessageReceived(kit::Message *message)
{
    switch (message->what) {
    case MSG_OK: {
        const std::string name = nameControl->Text();
        // AcceptName has told the user why; the dialog stays open so that the name can be
        // corrected.
        if (!KrNewTextWin::AcceptName(name.c_str()))
            break;
        // Carries the new name only, so the owner has to know which texture is meant.
        kit::Message renamed(MSG_TEXTURE_RENAMED);
        renamed.AddString("newname", name);
        if (owner)
            owner->PostMessage(renamed);
        Hide();
        break;
    }
    case MSG_CANCEL:
        // Posts nothing, and the typed text is not cleared here.
        Hide();
        break;
    default:
        kit::Window::MessageReceived(message);
    }
}
