#pragma once
// The mandel pattern's panel: the color-mapped sliders and the number of
// iterations.

#include "patterns/KrTexColorMappedView.h"

class KrIntSlider;

class KrTexMandelVectorView : public KrTexColorMappedView {
public:
    KrTexMandelVectorView(kit::Rect frame, EditSession *session, KrTexColorMapWin *colorMapEditor);

    KrIntSlider *iterationsSlider;
};
