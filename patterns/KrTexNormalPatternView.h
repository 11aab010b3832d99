#pragma once
// The parameter panel of every normal kind that is a pattern: the amount
// ("Value") and the pattern's warp sliders, each a step on the current
// texture's normal.

#include <cstdint>

#include "model/Normal.h"
#include "patterns/KrTexVectorView.h"

class KrFloatSlider;
namespace kit {
class Button;
}

class KrTexNormalPatternView : public KrTexVectorView {
public:
    KrTexNormalPatternView(kit::Rect frame, NormalType normalType, EditSession *session);
    ~KrTexNormalPatternView() override;

    void AttachedToWindow() override;
    void MessageReceived(kit::Message *message) override;

    NormalType normalType;
    KrFloatSlider *valueSlider;
    KrFloatSlider *turbulenceSlider;
    KrFloatSlider *octavesSlider;
    KrFloatSlider *omegaSlider;
    KrFloatSlider *lambdaSlider;
    KrFloatSlider *frequencySlider;
    KrFloatSlider *phaseSlider;
    kit::Button *defaultsButton;
};
