#pragma once
// The "Finish" section: ten sliders for the lighting values of the current
// texture's finish, under them the finish's other items (FinishItemsPanel),
// and a "Defaults" button that puts them all back. Every change is a step
// of the edit session.

#include <cstdint>

#include "editors/SectionEditor.h"
#include "editors/SliderBindings.h"

class FinishItemsPanel;
class FloatSlider;
namespace kit {
class Button;
}

class FinishEditor : public SectionEditor {
public:
    static constexpr int kSliderCount = 10;

    FinishEditor(kit::Rect frame, EditSession *session);
    ~FinishEditor() override;

    void AttachedToWindow() override;
    // The section's slider with the finish's wider labels.
    FloatSlider *CreateSlider(const char *name, kit::Rect frame, kit::RgbColor barColor) override;
    // Nothing without a current texture. A value a slider cannot show stays
    // in the model until that slider is changed.
    void UpdateFromModel() override;

    FloatSlider *ambientSlider;
    FloatSlider *diffuseSlider;
    FloatSlider *brillianceSlider;
    FloatSlider *phongSlider;
    FloatSlider *phongSizeSlider;
    FloatSlider *specularSlider;
    FloatSlider *roughnessSlider;
    FloatSlider *metallicSlider;
    FloatSlider *reflectionSlider;
    FloatSlider *crandSlider;
    kit::Button *defaultsButton;
    FinishItemsPanel *itemsPanel;

private:
    // "Defaults": every row and item back to POV-Ray's default, in one step.
    void Defaults();
    void CreateSliders();

    SliderBindings bindings_;
};
