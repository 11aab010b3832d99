/*
 * Runs a small modal window with two number fields and turns its Set button into one message for
 * the parent window. The constructor nests a background view, a labeled box and the controls; the
 * buttons' messages then arrive in MessageReceived, which reads both fields through ReadSize. The
 * size is not applied here: that is left to the window that receives the message.
 */
#include "render/KrTexImgSizeWin.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "app/KrTexMessages.h"
#include "kit/Box.h"
#include "kit/Button.h"
#include "kit/Colors.h"
#include "kit/TextControl.h"
#include "ui/KrNewTextWin.h"
#include "ui/KrTexWin.h"

namespace {

// Text that is not a number reads as 0, and so does a number that is no
// size: below 0 or too large.
int32_t ReadNumber(const kit::TextControl *field)
{
    // strtol sets errno on overflow but does not clear it on success, so an old error would make a
    // good number read as 0.
    errno = 0;
    const long value = strtol(field->Text(), nullptr, 10);
    // Where long has 64 bits, 3000000000 parses without an error and only the int32_t limit
    // rejects it. Trailing text is ignored, so "12abc" reads as 12.
    if (errno != 0 || value > std::numeric_limits<int32_t>::max() || value < 0)
        return 0;
    return int32_t(value);
}

kit::TextControl *NewSizeField(kit::Rect frame, const char *name, const char *label)
{
    auto *field = new kit::TextControl(frame, name, label, "", nullptr);
    field->SetDivider(50);
    field->SetAlignment(kit::kAlignRight, kit::kAlignCenter);
    return field;
}

}  // namespace

KrTexImgSizeWin::KrTexImgSizeWin(kit::Window *parent)
    : kit::Window(kit::Rect(0, 0, 150, 135), "Custom size", kit::kModalWindow, kit::kNotResizable),
      parentWindow(parent)
{
    backView = new kit::View(Bounds(), "back view", kit::kFollowAll, 0);
    backView->SetViewColor(kit::PanelBackgroundColor());
    AddChild(backView);

    sizeBox = new kit::Box(backView->Bounds().InsetByCopy(6, 6), nullptr, kit::kFollowAll);
    sizeBox->SetLabel("Custom size");
    backView->AddChild(sizeBox);

    widthControl = NewSizeField(kit::Rect(5, 25, 105, 45), "width ctrl", "Width:");
    sizeBox->AddChild(widthControl);
    heightControl = NewSizeField(kit::Rect(5, 50, 105, 70), "height ctrl", "Height:");
    sizeBox->AddChild(heightControl);

    kit::Rect okFrame, cancelFrame;
    KrNewTextWin::ButtonFrames(sizeBox->Bounds(), &okFrame, &cancelFrame);
    okButton = new kit::Button(okFrame, "ok button", "Set", new kit::Message(MSG_OK));
    sizeBox->AddChild(okButton);
    cancelButton = new kit::Button(cancelFrame, "cancel button", "Cancel", new kit::Message(MSG_CANCEL));
    sizeBox->AddChild(cancelButton);
    okButton->MakeDefault(true);

    widthControl->MakeFocus(true);
}

bool KrTexImgSizeWin::ReadSize(const kit::TextControl *widthField, const kit::TextControl *heightField,
                               int32_t *width, int32_t *height)
{
    const int32_t w = ReadNumber(widthField);
    const int32_t h = ReadNumber(heightField);
    // Zero stands for unreadable text as well as for a typed 0, so one test refuses both; a width
    // of 640 with an empty height gives false.
    if (w == 0 || h == 0)
        return false;
    *width = w;
    *height = h;
    return true;
}

void KrTexImgSizeWin::MessageReceived(kit::Message *message)
{
    switch (message->what) {
    case MSG_OK: {
        int32_t width = 0;
        int32_t height = 0;
        // An unusable size posts nothing and leaves the dialog open, so the user can correct the
        // fields or cancel.
        if (!ReadSize(widthControl, heightControl, &width, &height))
            break;
        kit::Message size(MSG_SET_RENDER_SIZE);
        size.AddInt32("width", width);
        size.AddInt32("height", height);
        if (parentWindow)
            parentWindow->PostMessage(size);
        // Reached without a parent too, in which case the size is dropped. The window is hidden
        // and not deleted, so the object and its controls stay usable.
        Hide();
        break;
    }
    case MSG_CANCEL:
        Hide();
        break;
    default:
        kit::Window::MessageReceived(message);
    }
}
