#pragma once
// The mandel pattern's panel: the color-mapped sliders and the number of
// iterations.

#include "editors/ColorMapPanel.h"

class IntSlider;

class MandelPanel : public ColorMapPanel {
public:
    MandelPanel(kit::Rect frame, EditSession *session, ColorMapOpener *colorMapEditor);

    IntSlider *iterationsSlider;
};
