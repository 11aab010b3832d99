#pragma once
// A color as a swatch and five sliders (red, green, blue, filter, transmit).
// It is the pigment editor's panel for the plain color kind, whose rows are
// bound to the current pigment's color, and the color editor embedded in
// other panels, which leaves the model alone and reports each change to its
// owner through the invoker (MSG_COLOR_CHANGED with the row's "stroke"; no
// target, no report).

#include <cstdint>

#include "kit/Invoker.h"
#include "model/Color.h"
#include "editors/PatternPanel.h"

class ColorSwatch;
class FloatSlider;

enum : uint32_t {
    MSG_COLOR_CHANGED = 0x1989,  // the embedded editor to its owner; int32 "stroke"
};

class ColorPanel : public PatternPanel, public kit::Invoker {
public:
    enum Role {
        kPigmentColor,    // the plain color pigment's panel: writes the model
        kEmbeddedEditor,  // a color editor inside another panel or window
    };

    // The session is the pigment panel's; an embedded editor needs none.
    ColorPanel(kit::Rect frame, Role role, EditSession *session = nullptr);
    ~ColorPanel() override;


    // The rows' color, each channel as the row holds it (above 1 too).
    Color GetPovColor();
    void SetPovColor(const Color &color);

    // The pigment panel: loads the current pigment's color; nothing
    // without a current texture. An embedded editor shows what its owner
    // sets.
    void UpdateFromModel() override;

    FloatSlider *redSlider;
    FloatSlider *greenSlider;
    FloatSlider *blueSlider;
    FloatSlider *filterSlider;
    FloatSlider *transmitSlider;
    ColorSwatch *colorPreview;
    Color povColor;

private:
    // The pigment panel applies the step; an embedded editor tells its owner
    // (MSG_COLOR_CHANGED).
    void RowChanged(uint32_t stroke, std::unique_ptr<Edit> step) override;
    void CreateSliders();
    // The swatch from the sliders; `alphaFromTransmit` lets transmit make the
    // swatch transparent as well as filter.
    void ShowSwatch(bool alphaFromTransmit);

    Role role_;
};
