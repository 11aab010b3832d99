#pragma once
// The base of every parameter panel that the pigment and normal editors show
// for one pattern kind: the panel background, the two slider factories with
// the settings all panels share, the warp rows of the binding tables, and
// the panel's bound rows. A panel is a client of the edit session: while it
// is attached it shows the current texture after every change it did not
// make itself.

#include <cstddef>
#include <cstdint>
#include <map>
#include <type_traits>
#include <vector>

#include "kit/Colors.h"
#include "kit/View.h"
#include "editors/SessionClient.h"
#include "edit/CompoundEdit.h"
#include "editors/SliderBindings.h"

class BlendPanel;
class CompoundEdit;
class FloatSlider;
class IntSlider;
namespace kit {
class Button;
}

// The warp rows of every pattern panel, pigment or normal, top to bottom.
inline constexpr SliderRow kTurbulenceRow{"Turbulence", 0, 1, 0};
inline constexpr SliderRow kOctavesRow{"Octaves", 1, 10, 6, 1, 10};
inline constexpr SliderRow kOmegaRow{"Omega", 0, 1, 0.5f};
inline constexpr SliderRow kLambdaRow{"Lambda", 0, 10, 2};
inline constexpr SliderRow kFrequencyRow{"Frequency", 0, 25, 1};
inline constexpr SliderRow kPhaseRow{"Phase", 0, 1, 0};


// The bar of every slider that edits no color channel.
inline constexpr kit::RgbColor kGreyBarColor{240, 240, 240, 240};

class PatternPanel : public kit::View, public SessionClient {
public:
    PatternPanel(kit::Rect frame, const char *name, EditSession *session);
    ~PatternPanel() override;

    void AttachedToWindow() override;
    void DetachedFromWindow() override;
    // Shows the current texture in the bound rows (the subclasses add what
    // else they show); nothing without one. Display only.
    virtual void UpdateFromModel();

    // Range 0 to 1, arrow-key step 0.005, the bar colour. The caller adds
    // the slider, sets its value and its target.
    virtual FloatSlider *CreateSlider(const char *label, kit::Rect frame, kit::RgbColor barColor,
                                        int32_t divider);
    // A track of `min` to `max` that accepts 0 to 1000 (beyond the track's
    // ends too), arrow-key step 1, the bar colour. Added and set as above.
    virtual IntSlider *CreateIntSlider(const char *label, kit::Rect frame, int32_t min, int32_t max,
                                         kit::RgbColor barColor, int32_t divider);

    // What the pattern blends and its entries, in the panels of patterns
    // that blend parts; null in the others.
    BlendPanel *blend = nullptr;

protected:
    // The pattern panels' pieces, added as children: a 3-pixel separator
    // across the panel at the top of `row`, returning the row's frame moved
    // below it (10 pixels lower, 20 high).
    kit::Rect AddSeparatorAbove(kit::Rect row);
    // A row of the grey family added as a child: label width `divider`, the
    // row's range, showing its initial value; bound to its field when the
    // binding has one.
    FloatSlider *AddSliderRow(const SliderRow &row, kit::Rect frame, float divider);
    FloatSlider *AddBoundRow(const SliderBinding &binding, kit::Rect frame, float divider);

    // A bound row's change, with its step (null without a current texture):
    // applied. "Defaults": every bound row back to its default plus `extra`
    // parts, as one step.
    virtual void RowChanged(uint32_t stroke, std::unique_ptr<Edit> step);
    void ApplyDefaults(std::unique_ptr<CompoundEdit> defaults = nullptr);

    SliderBindings bindings;

private:
    void ShowModel() override { UpdateFromModel(); }
};

// A label width for rows with these labels: `layoutWidth`, the width the
// layout was drawn for, or more when the font in use needs it for the
// longest label.
int32_t FittingDivider(const std::vector<const char *> &labels, float layoutWidth);
// The same for the labels of a table of rows (SliderRow or made from one).
template <class Row, size_t N, class = std::enable_if_t<std::is_base_of_v<SliderRow, Row>>>
int32_t FittingDivider(const Row (&rows)[N], float layoutWidth)
{
    std::vector<const char *> labels;
    for (const SliderRow &row : rows)
        labels.push_back(row.label);
    return FittingDivider(labels, layoutWidth);
}
