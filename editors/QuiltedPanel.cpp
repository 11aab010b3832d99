/*
 * Adds two slider rows, bound to the pigment's control0 and control1, to the shared color map
 * panel, the second one RowStep() below the first.
 */
#include "editors/QuiltedPanel.h"

#include "model/Texture.h"
#include "widgets/FloatSlider.h"

namespace {

// Static, since a SliderBinding must outlive the row bound to it.
const SliderBinding kControlRows[] = {
    {{"Control0", 0, 1, 1}, &InPigment<&Pigment::control0>},
    {{"Control1", 0, 1, 1}, &InPigment<&Pigment::control1>},
};

}  // namespace

QuiltedPanel::QuiltedPanel(kit::Rect frame, EditSession *session,
                                               ColorMapOpener *colorMapEditor)
    : ColorMapPanel(frame, PIGMENT_QUILTED, "quilted", session, colorMapEditor)
{
    const kit::Rect first = AddExtraControlArea();
    control0Slider = AddSlider(kControlRows[0], first);
    control1Slider = AddSlider(kControlRows[1], first.OffsetByCopy(0, RowStep()));
}
