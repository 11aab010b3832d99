/*
 * Asks for a width and a height and posts them to the parent window as MSG_SET_RENDER_SIZE. The
 * static NewSizeField and ReadSize also serve the export window, so both windows accept the same
 * numbers.
 */
#include "ui/KrTexImgSizeWin.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "app/KrTexMessages.h"
#include "kit/Box.h"
#include "kit/TextControl.h"
#include "ui/KrTexWin.h"

namespace {

// Text that is not a number reads as 0, and so does a number that is no
// size: below 0 or too large.
int32_t ReadNumber(const kit::TextControl *field)
{
    // strtol sets errno on overflow but never clears it, so an old error would be taken for a new
    // one. Digits before other text count: "640px" gives 640, while "abc", "-5" and "3000000000"
    // give 0.
    errno = 0;
    const long value = strtol(field->Text(), nullptr, 10);
    if (errno != 0 || value > std::numeric_limits<int32_t>::max() || value < 0)
        return 0;
    return int32_t(value);
}

}  // namespace

KrTexImgSizeWin::KrTexImgSizeWin(kit::Window *parent)
    : KrDialogWin(kit::Rect(0, 0, 150, 135), "Custom size", "Custom size"), parentWindow(parent)
{
    widthControl = NewSizeField(kit::Rect(5, 25, 105, 45), "width ctrl", "Width:", 50);
    box->AddChild(widthControl);
    heightControl = NewSizeField(kit::Rect(5, 50, 105, 70), "height ctrl", "Height:", 50);
    box->AddChild(heightControl);

    AddButtonRow(box, "Set", &okButton, &cancelButton);

    widthControl->MakeFocus(true);
}

kit::TextControl *KrTexImgSizeWin::NewSizeField(kit::Rect frame, const char *name, const char *label, float divider)
{
    // The field has no message of its own; its text is read when the user confirms.
    auto *field = new kit::TextControl(frame, name, label, "", nullptr);
    field->SetDivider(divider);
    field->SetAlignment(kit::kAlignRight, kit::kAlignCenter);
    return field;
}

bool KrTexImgSizeWin::ReadSize(const kit::TextControl *widthField, const kit::TextControl *heightField,
                               int32_t *width, int32_t *height)
{
    const int32_t w = ReadNumber(widthField);
    const int32_t h = ReadNumber(heightField);
    // Zero stands for every refused entry, and the outputs are then left untouched.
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
        // A refused size keeps the dialog open with the typed text.
        if (!ReadSize(widthControl, heightControl, &width, &height))
            break;
        kit::Message size(MSG_SET_RENDER_SIZE);
        size.AddInt32("width", width);
        size.AddInt32("height", height);
        if (parentWindow)
            parentWindow->PostMessage(size);
        Hide();
        break;
    }
    // The Cancel button's message is handled by the base class.
    default:
        KrDialogWin::MessageReceived(message);
    }
}
