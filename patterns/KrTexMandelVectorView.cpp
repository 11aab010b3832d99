/*
 * Adds one whole-number row below the shared controls; as it joins the same bindings, this class
 * needs no message handling of its own.
 */
#include "patterns/KrTexMandelVectorView.h"

#include "model/Texture.h"
#include "widgets/KrIntSlider.h"

namespace {

// The first accessor is null because the value is an integer, reached through the second.
const SliderBinding kIterationsRow{{"Iterations", 10, Pigment::kMaxMandelIterations, 25}, nullptr,
                                   &InPigment<&Pigment::mandelIterations>};

}  // namespace

KrTexMandelVectorView::KrTexMandelVectorView(kit::Rect frame, EditSession *session,
                                             KrTexColorMapWin *colorMapEditor)
    : KrTexColorMappedView(frame, PIGMENT_MANDEL, "mandel", session, colorMapEditor)
{
    iterationsSlider = AddIntSlider(kIterationsRow, AddExtraControlArea());
}
