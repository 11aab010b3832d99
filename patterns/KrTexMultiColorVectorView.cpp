/*
 * Edits the two or three colors of a pattern through a row of cells and one shared color editor.
 * Selecting a cell loads its color into the editor and makes it currentCell; a change in the
 * editor goes into currentCell and from there, with the other cells, into the pigment. The cells
 * are thus the source for UpdateModel, and the editor never writes the pigment itself.
 */
#include "patterns/KrTexMultiColorVectorView.h"

#include "app/KrTexApp.h"
#include "colormap/KrTexColorCell.h"
#include "kit/Box.h"
#include "model/Texture.h"
#include "patterns/KrTexColorVectorView.h"
#include "widgets/KrFloatSlider.h"

KrTexMultiColorVectorView::KrTexMultiColorVectorView(kit::Rect frame, PigmentType pigmentType)
    : KrTexVectorView(frame, "color mapped vector"), pigmentType(pigmentType)
{
    kit::Rect cell(6, 6, 69, 26);
    // CountCells reads pigmentType, which is already initialized here. For two colors the third
    // slot stays null, which is why the loops over colorCells test for it. The cells start at 6,
    // 76 and 146.
    for (int32_t i = 0; i < CountCells(); ++i) {
        colorCells[i] = new KrTexColorCell(cell);
        AddChild(colorCells[i]);
        colorCells[i]->used = true;
        cell.OffsetBy(70, 0);
    }
    currentCell = colorCells[0];
    currentCell->SetValue(kit::kControlOn);

    kit::Rect box = Bounds();
    box.OffsetTo(box.left, colorCells[0]->Frame().bottom);
    box.InsetBy(6, 12);
    // With cells that end at 26, the box runs from 38 to 188.
    box.bottom = box.top + 150;
    editorBox = new kit::Box(box, "", kit::kFollowLeftRight | kit::kFollowTop,
                             kit::kWillDraw | kit::kFrameEvents | kit::kNavigableJump, kit::kFancyBorder);
    colorEditor = new KrTexColorVectorView(editorBox->Bounds().InsetByCopy(6, 6),
                                           KrTexColorVectorView::kEmbeddedEditor);
    editorBox->AddChild(colorEditor);
    // Sliders in the platform font are taller than 150 pixels allow for:
    // the box grows until the last one fits (the editor follows the box).
    const float overflow = colorEditor->transmitSlider->Frame().bottom - colorEditor->Bounds().bottom;
    // The editor is 138 high inside a box of 150, so a last slider that ends at 160 makes the box
    // grow by 22.
    if (overflow > 0)
        editorBox->ResizeBy(0, overflow);
    AddChild(editorBox);
}

KrTexMultiColorVectorView::~KrTexMultiColorVectorView() = default;

void KrTexMultiColorVectorView::AttachedToWindow()
{
    KrTexVectorView::AttachedToWindow();
    for (KrTexColorCell *cell : colorCells)
        if (cell != nullptr)
            cell->SetTarget(this);
    colorEditor->SetTarget(this);
    UpdateFromModel();
    currentCell = colorCells[0];
    currentCell->SetValue(kit::kControlOn);
}

void KrTexMultiColorVectorView::MessageReceived(kit::Message *message)
{
    switch (message->what) {
    case MSG_COLOR_CELL_SELECTED: {
        void *pointer = nullptr;
        message->FindPointer("colorcell", &pointer);
        for (KrTexColorCell *cell : colorCells) {
            // The pointer from the message is compared and not followed. Without the null test, a
            // message that lacks the pointer would match the empty third slot.
            if (cell != nullptr && static_cast<void *>(cell) == pointer) {
                colorEditor->SetPovColor(cell->GetPovColor());
                currentCell = cell;
            }
        }
        break;
    }
    case MSG_COLOR_CHANGED:
        // The cell has to take the color first, because UpdateModel reads the cells and not the
        // editor.
        currentCell->SetPovColor(colorEditor->GetPovColor());
        UpdateModel();
        break;
    case KRFS_VALUE_CHANGED:
        UpdateModel();
        break;
    default:
        KrTexVectorView::MessageReceived(message);
        break;
    }
}

void KrTexMultiColorVectorView::UpdateModel()
{
    if (app == nullptr || app->currentTexture == nullptr)
        return;
    Pigment *pigment = app->currentTexture->pigment.get();
    pigment->type = pigmentType;
    pigment->color1 = colorCells[0]->GetPovColor();
    pigment->color2 = colorCells[1]->GetPovColor();
    // Just the hexagon has a third cell; for the checker this slot is null and color3 stays as it
    // is.
    if (pigmentType == PIGMENT_HEXAGON)
        pigment->color3 = colorCells[2]->GetPovColor();
}

void KrTexMultiColorVectorView::UpdateFromModel()
{
    if (app == nullptr || app->currentTexture == nullptr)
        return;
    const Pigment *pigment = app->currentTexture->pigment.get();
    colorCells[0]->SetPovColor(pigment->color1);
    colorCells[1]->SetPovColor(pigment->color2);
    if (pigmentType == PIGMENT_HEXAGON)
        colorCells[2]->SetPovColor(pigment->color3);
}
