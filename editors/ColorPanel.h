#pragma once
// A color as a swatch and five sliders (red, green, blue, filter, transmit).
// It is the pigment editor's panel for the plain color kind, whose rows are
// bound to the current pigment's color, and the color editor embedded in
// other panels, which leaves the model alone and reports each change to its
// owner's handler with the row's stroke (no handler, no report).

#include <cstdint>
#include <functional>

#include "model/Color.h"
#include "editors/PatternPanel.h"

class ColorSwatch;
class FloatSlider;

class ColorPanel : public PatternPanel {
public:
    enum Role {
        kPigmentColor,    // the plain color pigment's panel: writes the model
        kEmbeddedEditor,  // a color editor inside another panel or window
    };

    // The session is the pigment panel's; an embedded editor needs none.
    ColorPanel(kit::Rect frame, Role role, EditSession *session = nullptr);
    ~ColorPanel() override;

    // What an embedded editor calls when a row changes, with the row's stroke.
    void SetChangeHandler(std::function<void(uint32_t stroke)> handler) { changed_ = std::move(handler); }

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
    // (its change handler).
    void RowChanged(uint32_t stroke, std::unique_ptr<Edit> step) override;
    void CreateSliders();
    // The swatch from the sliders; `alphaFromTransmit` lets transmit make the
    // swatch transparent as well as filter.
    void ShowSwatch(bool alphaFromTransmit);

    Role role_;
    std::function<void(uint32_t stroke)> changed_;
};
