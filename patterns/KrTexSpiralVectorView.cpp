/*
 * Extends the color-mapped panel with one whole-number slider for the pigment's arm count.
 */
#include "patterns/KrTexSpiralVectorView.h"

#include "model/Texture.h"
#include "widgets/KrIntSlider.h"

namespace {

// The accessor takes the third place, with null in the second, where the float rows keep theirs.
const SliderBinding kArmsRow{{"# of arms", 1, 256, 4}, nullptr, &InPigment<&Pigment::numberOfArms>};

}  // namespace

KrTexSpiralVectorView::KrTexSpiralVectorView(kit::Rect frame, PigmentType pigmentType, const char *keyword,
                                             EditSession *session, KrTexColorMapWin *colorMapEditor)
    : KrTexColorMappedView(frame, pigmentType, keyword, session, colorMapEditor)
{
    armsSlider = AddIntSlider(kArmsRow, AddExtraControlArea());
}
