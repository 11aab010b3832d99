#pragma once
// The parameter panel of the pattern pigments that take a color map: the map
// as a gradient strip, whose click opens the color map editor on the current
// texture, and the six warp sliders. The subclasses add the one or two
// controls their pattern needs below the others.

#include <cstdint>
#include <string>

#include "model/Pigment.h"
#include "editors/PatternPanel.h"

class FloatSlider;
class GradientStrip;
class IntSlider;
class ColorMapOpener;
namespace kit {
class Button;
}

class ColorMapPanel : public PatternPanel {
public:
    // `colorMapEditor` is the one editor of the program (null: the strip
    // opens nothing).
    ColorMapPanel(kit::Rect frame, PigmentType pigmentType, const char *keyword, EditSession *session,
                         ColorMapOpener *colorMapEditor);
    ~ColorMapPanel() override;

    void AttachedToWindow() override;
    void MessageReceived(kit::Message *message) override;

    // The rows and the strip; nothing without a current texture.
    void UpdateFromModel() override;
    void UpdateGradientView();

    GradientStrip *gradientView;
    std::string keyword;
    PigmentType pigmentType;
    FloatSlider *turbulenceSlider;
    FloatSlider *octavesSlider;
    FloatSlider *omegaSlider;
    FloatSlider *lambdaSlider;
    FloatSlider *frequencySlider;
    FloatSlider *phaseSlider;
    kit::Button *defaultsButton;

protected:
    // The label width of every row of the family, wide enough for the
    // longest label in the font in use.
    static float LabelDivider();
    // A bound row of this panel, added as a child with the family's label
    // width.
    FloatSlider *AddSlider(const SliderBinding &binding, kit::Rect frame);
    // The track spans the binding's min to max; the row accepts 0 to 1000
    // like every integer row of the pattern views.
    IntSlider *AddIntSlider(const SliderBinding &binding, kit::Rect frame);

    // Adds the separator under "Phase" and returns the frame of the first
    // extra control of a subclass; a second one goes RowStep() lower.
    kit::Rect AddExtraControlArea();
    // The distance from one row to the next.
    float RowStep() const { return rowStep_; }

private:
    float rowStep_;
    ColorMapOpener *colorMapEditor_;
};
