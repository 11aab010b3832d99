#pragma once
// The "Finish" section: ten sliders for the lighting values of the current
// texture's finish and a "Defaults" button that puts them all back. Every
// change is written into the model at once.

#include <array>
#include <cstdint>

#include "sections/KrTexSectionView.h"

class Finish;
class KrFloatSlider;
namespace kit {
class Button;
}

class KrTexFinishView : public KrTexSectionView {
public:
    static constexpr int kSliderCount = 10;

    explicit KrTexFinishView(kit::Rect frame);
    ~KrTexFinishView() override;

    void MessageReceived(kit::Message *message) override;
    void AttachedToWindow() override;
    // The section's slider with the finish's wider labels.
    KrFloatSlider *CreateSlider(const char *name, kit::Rect frame, kit::RgbColor barColor) override;
    // Both do nothing without a current texture. A value a slider cannot
    // show stays in the model until that slider is changed.
    virtual void UpdateModel();
    void UpdateFromModel();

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
    void SetDefaults();
    // The sliders top to bottom, and the finish fields they show, in the same
    // order.
    std::array<KrFloatSlider *, kSliderCount> Sliders() const;
    static std::array<float *, kSliderCount> Fields(Finish *finish);
};
