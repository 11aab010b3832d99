#pragma once
// The "Custom size" dialog: a width and a height for the preview, handed to
// whoever opened it.

#include <cstdint>
#include <functional>
#include <string>

#include "dialogs/DialogWindow.h"

namespace kit {
class TextControl;
}  // namespace kit

class CustomSizeDialog : public DialogWindow {
public:
    // Created hidden; `chosen` gets the size when the user confirms one.
    explicit CustomSizeDialog(std::function<void(int32_t width, int32_t height)> chosen);

    // The largest width or height the fields take: POV-Ray keeps the whole
    // image in memory.
    static constexpr long kMaxImageSize = 32768;
    // Both fields read as whole base-10 numbers, as the image export reads
    // them too. False, with *width and *height untouched and *problem (when
    // given) saying which one is wrong, unless both are sizes from 1 to
    // kMaxImageSize pixels.
    static bool ReadSize(const kit::TextControl *widthField, const kit::TextControl *heightField, int32_t *width,
                         int32_t *height, std::string *problem = nullptr);
    // A field for a width or a height, its label right-aligned in `divider`
    // pixels; the image export has them too.
    static kit::TextControl *NewSizeField(kit::Rect frame, const char *name, const char *label, float divider);

    kit::TextControl *widthControl;
    kit::TextControl *heightControl;

protected:
    void Confirmed() override;

private:
    std::function<void(int32_t width, int32_t height)> chosen_;
};
