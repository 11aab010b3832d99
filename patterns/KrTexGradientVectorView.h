#pragma once
// The gradient pattern's panel: the color-mapped sliders and the axis the
// colors run along.

#include <cstdint>

#include "patterns/KrTexColorMappedView.h"

namespace kit {
class MenuField;
}

enum : uint32_t {
    // A direction menu item was chosen: int8 "direction", 'x', 'y' or 'z'.
    MSG_DIRECTION_CHANGED = 0x1321,
};

class KrTexGradientVectorView : public KrTexColorMappedView {
public:
    KrTexGradientVectorView(kit::Rect frame, EditSession *session, KrTexColorMapWin *colorMapEditor);

    void AttachedToWindow() override;
    void MessageReceived(kit::Message *message) override;
    void UpdateFromModel() override;

    kit::MenuField *directionMenu;
};
