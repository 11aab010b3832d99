#pragma once
// The "Custom size" dialog: a width and a height for the preview, posted to
// the window that opened it as MSG_SET_RENDER_SIZE (ui/KrTexWin.h), as the
// Size submenu does.

#include <cstdint>

#include "kit/Window.h"

namespace kit {
class Box;
class Button;
class TextControl;
class View;
}  // namespace kit

class KrTexImgSizeWin : public kit::Window {
public:
    // Created hidden; `parent` gets the size and is not owned.
    explicit KrTexImgSizeWin(kit::Window *parent);

    void MessageReceived(kit::Message *message) override;

    // Both fields read as base-10 numbers, as the image export reads them
    // too. False, with *width and *height untouched, unless both are sizes
    // in pixels (above 0).
    static bool ReadSize(const kit::TextControl *widthField, const kit::TextControl *heightField, int32_t *width,
                         int32_t *height);

    kit::View *backView;
    kit::Box *sizeBox;
    kit::TextControl *widthControl;
    kit::TextControl *heightControl;
    kit::Button *okButton;
    kit::Button *cancelButton;
    kit::Window *parentWindow;
};
