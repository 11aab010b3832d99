/*
 * Adds a slider bound to the pigment's mandelIterations to the color map panel, placed in the
 * extra control area; the other controls and their link to the session come from ColorMapPanel.
 */
#include "editors/MandelPanel.h"

#include "model/Texture.h"
#include "widgets/IntSlider.h"

namespace {

const SliderBinding kIterationsRow{{"Iterations", 10, Pigment::kMaxMandelIterations, 25}, nullptr,
                                   &InPigment<&Pigment::mandelIterations>};

}  // namespace

MandelPanel::MandelPanel(kit::Rect frame, EditSession *session,
                                             ColorMapOpener *colorMapEditor)
    : ColorMapPanel(frame, PIGMENT_MANDEL, "mandel", session, colorMapEditor)
{
    iterationsSlider = AddIntSlider(kIterationsRow, AddExtraControlArea());
}
