#pragma once
// The gradient pattern's panel: the color-mapped sliders and the axis the
// colors run along.

#include <cstdint>

#include "editors/ColorMapPanel.h"

namespace kit {
class MenuField;
}

enum : uint32_t {
    // A direction menu item was chosen: int8 "direction", 'x', 'y' or 'z'.
    MSG_DIRECTION_CHANGED = 0x1321,
};

class GradientPanel : public ColorMapPanel {
public:
    GradientPanel(kit::Rect frame, EditSession *session, ColorMapOpener *colorMapEditor);

    void AttachedToWindow() override;
    void MessageReceived(kit::Message *message) override;
    void UpdateFromModel() override;

    kit::MenuField *directionMenu;
};
