#pragma once
// The parameter panel of every normal kind that is a pattern: the amount
// ("Value") and the pattern's warp sliders, written into the current
// texture's normal together with the kind this panel was made for.

#include <cstdint>

#include "model/Normal.h"
#include "patterns/KrTexVectorView.h"

class KrFloatSlider;
namespace kit {
class Button;
}

class KrTexNormalPatternView : public KrTexVectorView {
public:
    KrTexNormalPatternView(kit::Rect frame, NormalType normalType);
    ~KrTexNormalPatternView() override;

    void AttachedToWindow() override;
    void MessageReceived(kit::Message *message) override;

    // Both do nothing without a current texture. UpdateFromModel leaves the
    // normal's kind alone; UpdateModel writes the kind and every slider that
    // shows its model value.
    virtual void UpdateFromModel();
    virtual void UpdateModel();

    NormalType normalType;
    KrFloatSlider *valueSlider;
    KrFloatSlider *turbulenceSlider;
    KrFloatSlider *octavesSlider;
    KrFloatSlider *omegaSlider;
    KrFloatSlider *lambdaSlider;
    KrFloatSlider *frequencySlider;
    KrFloatSlider *phaseSlider;
    kit::Button *defaultsButton;

private:
    KrFloatSlider *AddSlider(int index, kit::Rect frame);
    void SetDefaults();
};
