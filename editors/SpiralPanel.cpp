/*
 * Builds the color-map panel with one more slider, bound to the pigment's numberOfArms and placed
 * in an extra control area that the base panel provides.
 */
#include "editors/SpiralPanel.h"

#include "model/Texture.h"
#include "widgets/IntSlider.h"

namespace {

const SliderBinding kArmsRow{{"# of arms", 1, 256, 4}, nullptr, &InPigment<&Pigment::numberOfArms>};

}  // namespace

SpiralPanel::SpiralPanel(kit::Rect frame, PigmentType pigmentType, const char *keyword,
                                             EditSession *session, ColorMapOpener *colorMapEditor)
    : ColorMapPanel(frame, pigmentType, keyword, session, colorMapEditor)
{
    armsSlider = AddIntSlider(kArmsRow, AddExtraControlArea());
}
