/*
 * Asks for a width and a height and hands them to a callback once both are valid. Confirmed() goes
 * through ReadSize, which has each field parsed by ReadNumber; 0 can stand for a bad entry there
 * because no valid size is below 1.
 */
#include "dialogs/CustomSizeDialog.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>

#include "kit/Box.h"
#include "kit/TextControl.h"

namespace {

// A size in pixels, or 0 for text that is none: not a whole number (letters,
// a fraction), below 1 or above kMaxImageSize.
int32_t ReadNumber(const kit::TextControl *field)
{
    const char *text = field->Text();
    while (isspace(static_cast<unsigned char>(*text)))
        ++text;
    // strtol would take a sign by itself; insisting on a digit refuses "+5" and "-5" alike.
    if (!isdigit(static_cast<unsigned char>(*text)))
        return 0;
    // strtol sets errno on overflow but does not clear it on success, so an old error would spoil
    // a good number.
    errno = 0;
    char *end = nullptr;
    const long value = strtol(text, &end, 10);
    while (isspace(static_cast<unsigned char>(*end)))
        ++end;
    // Trailing blanks pass, but "12.5" stops at the point and is refused. The upper limit is
    // checked while the value is still a long, before it is narrowed.
    if (errno != 0 || *end != '\0' || value < 1 || value > CustomSizeDialog::kMaxImageSize)
        return 0;
    return int32_t(value);
}

}  // namespace

CustomSizeDialog::CustomSizeDialog(std::function<void(int32_t width, int32_t height)> chosen)
    : DialogWindow(kit::Rect(0, 0, 150, 135), "Custom size", "Custom size"), chosen_(std::move(chosen))
{
    widthControl = NewSizeField(kit::Rect(5, 25, 105, 45), "width ctrl", "Width:", 50);
    box->AddChild(widthControl);
    heightControl = NewSizeField(kit::Rect(5, 50, 105, 70), "height ctrl", "Height:", 50);
    box->AddChild(heightControl);

    AddButtonRow("Set");

    widthControl->MakeFocus(true);
}

kit::TextControl *CustomSizeDialog::NewSizeField(kit::Rect frame, const char *name, const char *label, float divider)
{
    auto *field = new kit::TextControl(frame, name, label, "", nullptr);
    field->SetDivider(divider);
    field->SetAlignment(kit::kAlignRight, kit::kAlignCenter);
    return field;
}

bool CustomSizeDialog::ReadSize(const kit::TextControl *widthField, const kit::TextControl *heightField,
                               int32_t *width, int32_t *height, std::string *problem)
{
    const int32_t w = ReadNumber(widthField);
    const int32_t h = ReadNumber(heightField);
    // When both are bad the width is named. The outputs are left alone on failure.
    if (w == 0 || h == 0) {
        if (problem != nullptr)
            *problem = std::string(w == 0 ? "The width" : "The height") + " must be 1 to " +
                       std::to_string(kMaxImageSize) + " pixels.";
        return false;
    }
    *width = w;
    *height = h;
    return true;
}

void CustomSizeDialog::Confirmed()
{
    int32_t width = 0;
    int32_t height = 0;
    // A bad size leaves the dialog open with its text.
    if (!ReadSize(widthControl, heightControl, &width, &height))
        return;
    Hide();
    if (chosen_)
        chosen_(width, height);
}
