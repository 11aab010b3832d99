#pragma once
// The quilted pattern's panel: the color-mapped sliders and the two control
// values that shape each quilt.

#include "patterns/KrTexColorMappedView.h"

class KrTexQuiltedVectorView : public KrTexColorMappedView {
public:
    KrTexQuiltedVectorView(kit::Rect frame, EditSession *session, KrTexColorMapWin *colorMapEditor);

    KrFloatSlider *control0Slider;
    KrFloatSlider *control1Slider;
};
