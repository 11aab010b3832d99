#pragma once
// The quilted pattern's panel: the color-mapped sliders and the two control
// values that shape each quilt.

#include "editors/ColorMapPanel.h"

class QuiltedPanel : public ColorMapPanel {
public:
    QuiltedPanel(kit::Rect frame, EditSession *session, ColorMapOpener *colorMapEditor);

    FloatSlider *control0Slider;
    FloatSlider *control1Slider;
};
