/*
 * Lays out the frame and buttons the modal dialogs have in common. The constructor nests a back
 * view and a box, the subclass puts its fields in that box, and AddButtonRow() comes last. The
 * static overload works on a parent it is handed, so a window of another class can have the same
 * row.
 */
#include "dialogs/DialogWindow.h"

#include "kit/Box.h"
#include "kit/Button.h"
#include "kit/Colors.h"

DialogWindow::DialogWindow(kit::Rect frame, const char *title, const char *boxLabel)
    : kit::Window(frame, title, kit::kModalWindow, kit::kNotResizable)
{
    backView = new kit::View(Bounds(), "back view", kit::kFollowAll);
    backView->SetViewColor(kit::PanelBackgroundColor());
    AddChild(backView);

    box = new kit::Box(backView->Bounds().InsetByCopy(6, 6), "box", kit::kFollowAll);
    box->SetLabel(boxLabel);
    backView->AddChild(box);
}

void DialogWindow::ButtonFrames(kit::Rect bounds, kit::Rect *okFrame, kit::Rect *cancelFrame)
{
    // Margins of 7 at both sides and a gap of 5. Bounds 188 wide give buttons of 84.5: 7 to 91.5,
    // then 96.5 to 181.
    const float width = (bounds.Width() - 14 - 5) * 0.5f;
    const float bottom = bounds.Height();
    *okFrame = kit::Rect(7, bottom - 35, 7 + width, bottom - 10);
    *cancelFrame = okFrame->OffsetByCopy(width + 5, 0);
}

void DialogWindow::AddButtonRow(kit::View *parent, const char *okLabel, std::function<void()> confirm,
                                std::function<void()> cancel, kit::Button **okButton, kit::Button **cancelButton)
{
    kit::Rect okFrame, cancelFrame;
    ButtonFrames(parent->Bounds(), &okFrame, &cancelFrame);
    *okButton = new kit::Button(okFrame, "ok button", okLabel, nullptr);
    (*okButton)->SetAction(std::move(confirm));
    parent->AddChild(*okButton);
    *cancelButton = new kit::Button(cancelFrame, "cancel button", "Cancel", nullptr);
    (*cancelButton)->SetAction(std::move(cancel));
    parent->AddChild(*cancelButton);
    (*okButton)->MakeDefault(true);
    // A parent outside a window gets both buttons but no cancel button registered for Escape.
    if (kit::Window *window = parent->Window())
        window->SetCancelButton(*cancelButton);
}

void DialogWindow::AddButtonRow(const char *okLabel)
{
    AddButtonRow(box, okLabel, [this] { Confirmed(); }, [this] { Hide(); }, &okButton, &cancelButton);
}
