#pragma once
// The "Finish" section: ten sliders for the lighting values of the current
// texture's finish and a "Defaults" button that puts them all back. Every
// change is a step of the edit session.

#include <cstdint>

#include "sections/KrTexSectionView.h"
#include "ui/SliderBindings.h"

class KrFloatSlider;
namespace kit {
class Button;
}

class KrTexFinishView : public KrTexSectionView {
public:
    static constexpr int kSliderCount = 10;

    KrTexFinishView(kit::Rect frame, EditSession *session);
    ~KrTexFinishView() override;

    void MessageReceived(kit::Message *message) override;
    void AttachedToWindow() override;
    // The section's slider with the finish's wider labels.
    KrFloatSlider *CreateSlider(const char *name, kit::Rect frame, kit::RgbColor barColor) override;
    // Nothing without a current texture. A value a slider cannot show stays
    // in the model until that slider is changed.
    void UpdateFromModel() override;

    KrFloatSlider *ambientSlider;
    KrFloatSlider *diffuseSlider;
    KrFloatSlider *brillianceSlider;
    KrFloatSlider *phongSlider;
    KrFloatSlider *phongSizeSlider;
    KrFloatSlider *specularSlider;
    KrFloatSlider *roughnessSlider;
    KrFloatSlider *metallicSlider;
    KrFloatSlider *reflectionSlider;
    KrFloatSlider *crandSlider;
    kit::Button *defaultsButton;

private:
    void CreateSliders();

    SliderBindings bindings_;
};
