/*
 * Edits the two or three colours of a checker or hexagon pigment with a single colour editor.
 * currentCell links the parts: CellChosen points it at a cell and loads the editor, and
 * ColorChanged writes the editor's colour to that cell and to the matching field of the pigment.
 * UpdateFromModel refreshes it all from the pigment and hides cells and editor while the
 * BlendPanel below blends something other than colours. FrameResized then places that panel, so it
 * runs again whenever visibility or height changes.
 */
#include "editors/ColorListPanel.h"

#include "widgets/ColorCell.h"
#include "kit/Box.h"
#include "model/Texture.h"
#include "editors/BlendPanel.h"
#include "editors/ColorPanel.h"

#include <QEvent>
#include <algorithm>
#include "widgets/FloatSlider.h"

namespace {

// The cells' colors in the pigment, left to right.
const PigmentFieldAt<Color> kCellColors[] = {&OfPigment<&Pigment::color1>, &OfPigment<&Pigment::color2>,
                                      &OfPigment<&Pigment::color3>};

}  // namespace

ColorListPanel::ColorListPanel(kit::Rect frame, PigmentType pigmentType, EditSession *session,
                               PartSwatches *swatches)
    : PatternPanel(frame, "color mapped vector", session), pigmentType(pigmentType)
{
    kit::Rect cell(6, 6, 69, 26);
    // The cells start at 6, 76 and 146, the third for hexagon only. A cell's index is also its
    // place in kCellColors, so both must keep the same order.
    for (int32_t i = 0; i < CountCells(); ++i) {
        colorCells[i] = new ColorCell(cell);
        colorCells[i]->SetAction([this, chosen = colorCells[i]] { CellChosen(chosen); });
        AddChild(colorCells[i]);
        colorCells[i]->used = true;
        cell.OffsetBy(70, 0);
    }
    currentCell = colorCells[0];
    currentCell->SetValue(kit::kControlOn);

    kit::Rect box = Bounds();
    // With cells that end at 26, the box starts at 26 + 12 = 38 and ends at 188, before it grows
    // for the sliders.
    box.OffsetTo(box.left, colorCells[0]->Frame().bottom);
    box.InsetBy(6, 12);
    box.bottom = box.top + 150;
    editorBox = new kit::Box(box, "", kit::kFollowLeftRight | kit::kFollowTop,
                             kit::kWillDraw | kit::kFrameEvents | kit::kNavigableJump, kit::kFancyBorder);
    colorEditor = new ColorPanel(editorBox->Bounds().InsetByCopy(6, 6),
                                           ColorPanel::kEmbeddedEditor);
    colorEditor->SetChangeHandler([this](uint32_t stroke) { ColorChanged(stroke); });
    editorBox->AddChild(colorEditor);
    // Sliders in the platform font are taller than 150 pixels allow for:
    // the box grows until the last one fits (the editor follows the box).
    const float overflow = colorEditor->transmitSlider->Frame().bottom - colorEditor->Bounds().bottom;
    if (overflow > 0)
        editorBox->ResizeBy(0, overflow);
    AddChild(editorBox);

    blend = new BlendPanel(kit::Rect(0, 0, 200, 200), BlendPanel::Part::kPigment,
                           pigmentTypeStrings[pigmentType], session, swatches);
    AddChild(blend);
    // Qt posts a LayoutRequest to blend when its rows change; the filter catches it there, as this
    // panel places blend by hand and not through a layout.
    blend->installEventFilter(this);
    FrameResized(Bounds().Width(), Bounds().Height());
}

bool ColorListPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == blend && event->type() == QEvent::LayoutRequest)
        FrameResized(Bounds().Width(), Bounds().Height());
    return PatternPanel::eventFilter(watched, event);
}

void ColorListPanel::FrameResized(float width, float height)
{
    PatternPanel::FrameResized(width, height);
    // Under the colours, as wide as the panel and as high as it needs; at
    // the top while pigments or textures stand for the colours.
    const float top = editorBox->isHidden() ? 6 : editorBox->Frame().bottom + 8;
    blend->MoveTo(6, top);
    // The margins take 12 off the width, but 160 is the least: a panel 300 wide gives 288, one 150
    // wide gives 160.
    blend->ResizeTo(std::max(width - 12, 160.0f), float(blend->sizeHint().height()));
}

ColorListPanel::~ColorListPanel() = default;

void ColorListPanel::AttachedToWindow()
{
    // Each attach starts again at the first cell. This is done before the base class attaches,
    // since UpdateFromModel loads the editor from currentCell.
    currentCell->SetValue(kit::kControlOff);
    currentCell = colorCells[0];
    currentCell->SetValue(kit::kControlOn);
    PatternPanel::AttachedToWindow();
}

void ColorListPanel::CellChosen(ColorCell *cell)
{
    colorEditor->SetPovColor(cell->GetPovColor());
    currentCell = cell;
}

void ColorListPanel::ColorChanged(uint32_t stroke)
{
    const Color color = colorEditor->GetPovColor();
    currentCell->SetPovColor(color);
    // Finds the index of the current cell to pick its field: with the second cell on, i is 1 and
    // the step sets color2.
    for (int32_t i = 0; i < CountCells(); ++i)
        if (colorCells[i] == currentCell)
            Set("Color", kCellColors[i], color, stroke);
}

void ColorListPanel::UpdateFromModel()
{
    Pigment *pigment = CurrentPigment();
    if (pigment == nullptr)
        return;
    for (int32_t i = 0; i < CountCells(); ++i)
        colorCells[i]->SetPovColor(*kCellColors[i](*pigment));
    const bool colours = blend->Blending() == BlendPanel::kColours;
    for (int32_t i = 0; i < CountCells(); ++i)
        colorCells[i]->setVisible(colours);
    editorBox->setVisible(colours);
    // Comes after the visibility is set, because the place of blend depends on whether editorBox
    // is hidden.
    FrameResized(Bounds().Width(), Bounds().Height());
    colorEditor->SetPovColor(currentCell->GetPovColor());
}
