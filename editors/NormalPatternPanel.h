#pragma once
// The parameter panel of every normal kind that is a pattern: the amount
// ("Value") and the pattern's warp sliders, each a step on the current
// texture's normal.

#include <cstdint>

#include "model/Normal.h"
#include "editors/PatternPanel.h"

class FloatSlider;
namespace kit {
class Button;
}

class NormalPatternPanel : public PatternPanel {
public:
    NormalPatternPanel(kit::Rect frame, NormalType normalType, EditSession *session);
    ~NormalPatternPanel() override;

    void AttachedToWindow() override;
    void MessageReceived(kit::Message *message) override;

    NormalType normalType;
    FloatSlider *valueSlider;
    FloatSlider *turbulenceSlider;
    FloatSlider *octavesSlider;
    FloatSlider *omegaSlider;
    FloatSlider *lambdaSlider;
    FloatSlider *frequencySlider;
    FloatSlider *phaseSlider;
    kit::Button *defaultsButton;
};
