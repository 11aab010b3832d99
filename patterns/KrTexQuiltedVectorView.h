#pragma once
// The quilted pattern's panel: the color-mapped sliders and the two control
// values that shape each quilt.

#include "patterns/KrTexColorMappedView.h"

class KrTexQuiltedVectorView : public KrTexColorMappedView {
public:
    explicit KrTexQuiltedVectorView(kit::Rect frame);

    void AttachedToWindow() override;
    void MessageReceived(kit::Message *message) override;
    void UpdateFromModel() override;
    void UpdateModel() override;

    KrFloatSlider *control0Slider;
    KrFloatSlider *control1Slider;
};
