#pragma once
// The spiral patterns' panel: the color-mapped sliders and the number of
// arms.

#include "editors/ColorMapPanel.h"

class IntSlider;

class SpiralPanel : public ColorMapPanel {
public:
    // Serves both spirals: PIGMENT_SPIRAL1 "spiral1" and PIGMENT_SPIRAL2 "spiral2".
    SpiralPanel(kit::Rect frame, PigmentType pigmentType, const char *keyword, EditSession *session,
                          ColorMapOpener *colorMapEditor);

    IntSlider *armsSlider;
};
