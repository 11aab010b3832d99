#pragma once
// The parameter panel of the pattern pigments that take a color map: the map
// as a gradient strip, whose click opens the color map editor on it, and the
// six warp sliders. The subclasses add the one or two controls their pattern
// needs below the others.

#include <cstdint>
#include <memory>
#include <string>

#include "model/ColorMap.h"
#include "model/Pigment.h"
#include "patterns/KrTexVectorView.h"

class KrFloatSlider;
class KrGradientPreView;
class KrIntSlider;
class Texture;
namespace kit {
class Button;
}

enum : uint32_t {
    // The color map editor hands a confirmed map to its view: the map's
    // archive (ColorMap::Flatten) in the message field "colorMap".
    MSG_COLOR_MAP_CONFIRMED = 0x1974,
};

class KrTexColorMappedView : public KrTexVectorView {
public:
    KrTexColorMappedView(kit::Rect frame, PigmentType pigmentType, const char *keyword);
    ~KrTexColorMappedView() override;

    void AttachedToWindow() override;
    void MessageReceived(kit::Message *message) override;

    // Both do nothing without a current texture; UpdateFromModel also leaves
    // the view alone when the pigment has no map.
    virtual void UpdateFromModel();
    // Writes the kind, the map and every slider that shows its model value.
    virtual void UpdateModel();

    // Takes the map as the view's own, shows it and writes it to the model.
    void SetColorMap(std::unique_ptr<ColorMap> map);
    void UpdateGradientView();

    KrGradientPreView *gradientView;
    std::string keyword;
    PigmentType pigmentType;
    std::unique_ptr<ColorMap> colorMap;  // null until the first UpdateFromModel
    KrFloatSlider *turbulenceSlider;
    KrFloatSlider *octavesSlider;
    KrFloatSlider *omegaSlider;
    KrFloatSlider *lambdaSlider;
    KrFloatSlider *frequencySlider;
    KrFloatSlider *phaseSlider;
    kit::Button *defaultsButton;

protected:
    // The label width of every row of the family, wide enough for the
    // longest label in the font in use.
    static float LabelDivider();
    // A row of this panel, added as a child with the family's label width.
    KrFloatSlider *AddSlider(const SliderRow &row, kit::Rect frame);
    // The track spans min to max; the row accepts 0 to 1000 like every
    // integer row of the pattern views.
    KrIntSlider *AddIntSlider(const char *label, kit::Rect frame, int32_t min, int32_t max, int32_t value);

    // Adds the separator under "Phase" and returns the frame of the first
    // extra control of a subclass; a second one goes RowStep() lower.
    kit::Rect AddExtraControlArea();
    // The distance from one row to the next.
    float RowStep() const { return rowStep_; }

private:
    void SetDefaults();

    float rowStep_;
    // The texture whose map the color map editor was last opened on from here.
    const Texture *editedTexture = nullptr;
};
