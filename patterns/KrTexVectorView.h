#pragma once
// The base of every parameter panel that the pigment and normal editors show
// for one pattern kind: the panel background, the two slider factories with
// the settings all panels share, and the table rows the editors' sliders are
// made from.

#include <cstddef>
#include <cstdint>
#include <map>
#include <type_traits>
#include <vector>

#include "kit/Colors.h"
#include "kit/View.h"

class KrFloatSlider;
class KrIntSlider;
namespace kit {
class Button;
}

// One float row of an editor's table: its label, the track's range and the
// value a new texture has, which "Defaults" puts back.
struct SliderRow {
    const char *label;
    float min;
    float max;
    float initial;
};

// The warp rows of every pattern panel, pigment or normal, top to bottom.
inline constexpr SliderRow kTurbulenceRow{"Turbulence", 0, 1, 0};
inline constexpr SliderRow kOctavesRow{"Octaves", 1, 10, 6};
inline constexpr SliderRow kOmegaRow{"Omega", 0, 1, 0.5f};
inline constexpr SliderRow kLambdaRow{"Lambda", 0, 10, 2};
inline constexpr SliderRow kFrequencyRow{"Frequency", 0, 25, 1};
inline constexpr SliderRow kPhaseRow{"Phase", 0, 1, 0};

// The bar of every slider that edits no color channel.
inline constexpr kit::RgbColor kGreyBarColor{240, 240, 240, 240};

class KrTexVectorView : public kit::View {
public:
    KrTexVectorView(kit::Rect frame, const char *name);
    ~KrTexVectorView() override;

    // Range 0 to 1, arrow-key step 0.005, the bar colour. The caller adds
    // the slider, sets its value and its target.
    virtual KrFloatSlider *CreateSlider(const char *label, kit::Rect frame, kit::RgbColor barColor,
                                        int32_t divider);
    // A track of `min` to `max` that accepts 0 to 1000 (beyond the track's
    // ends too), arrow-key step 1, the bar colour. Added and set as above.
    virtual KrIntSlider *CreateIntSlider(const char *label, kit::Rect frame, int32_t min, int32_t max,
                                         kit::RgbColor barColor, int32_t divider);

protected:
    // The pattern panels' pieces, added as children: a 3-pixel separator
    // across the panel at the top of `row`, returning the row's frame moved
    // below it (10 pixels lower, 20 high), and the "Defaults" button
    // (MSG_DEFAULTS) in the lower right corner, as wide as its label needs.
    kit::Rect AddSeparatorAbove(kit::Rect row);
    kit::Button *AddDefaultsButton();
    // A row of the grey family added as a child: label width `divider`, the
    // row's range, showing its initial value (ShowValue).
    KrFloatSlider *AddSliderRow(const SliderRow &row, kit::Rect frame, float divider);

    // Sets a float row and remembers the exact value. StoreValue writes that
    // value back for as long as the user has not moved the row, rather than
    // the row's own value, which is only the nearest of its thousand
    // positions (octaves 6 would come back as 6.004). Otherwise StoreValue
    // is StoreSliderValue: a value the row cannot show stays in the model.
    void ShowValue(KrFloatSlider *slider, float value);
    void StoreValue(const KrFloatSlider *slider, float *field) const;

private:
    struct Shown {
        float value;
        int32_t position;
    };
    std::map<const KrFloatSlider *, Shown> shown_;
};

// Every editor's UpdateModel writes its sliders through these. A slider that
// was given a value it cannot show still sits where the previous value left
// it, so writing its position would replace the stored value with a stale
// one: the field keeps its value until the user moves or types into that
// very slider.
void StoreSliderValue(const KrFloatSlider *slider, float *field);
void StoreSliderValue(const KrIntSlider *slider, int32_t *field);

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
