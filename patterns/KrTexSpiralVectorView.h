#pragma once
// The spiral patterns' panel: the color-mapped sliders and the number of
// arms.

#include "patterns/KrTexColorMappedView.h"

class KrIntSlider;

class KrTexSpiralVectorView : public KrTexColorMappedView {
public:
    // Serves both spirals: PIGMENT_SPIRAL1 "spiral1" and PIGMENT_SPIRAL2 "spiral2".
    KrTexSpiralVectorView(kit::Rect frame, PigmentType pigmentType, const char *keyword, EditSession *session,
                          KrTexColorMapWin *colorMapEditor);

    KrIntSlider *armsSlider;
};
