#include "colormap/ColorMapEditor.h"

#include <QKeyEvent>
#include <algorithm>
#include <cmath>

#include "app/DialogMessages.h"
#include "colormap/GradientStrip.h"
#include "colormap/ColorCell.h"
#include "kit/Alert.h"
#include "kit/AppDefs.h"
#include "kit/Box.h"
#include "kit/Button.h"
#include "kit/Fonts.h"
#include "edit/ColorMapEdit.h"
#include "edit/SetFieldEdit.h"
#include "model/ColorMap.h"
#include "model/Texture.h"
#include "editors/ColorPanel.h"
#include "editors/SectionEditor.h"

namespace {

// The space the button labels need beyond their text in the Qt styles.
const float kButtonPadding = 16;

// Between the mode box and the "Ok" row, and that row's height from the
// window's bottom edge.
const float kBoxToButtonsGap = 22;
const float kButtonsFromBottom = 31;

// The width a button needs for its label, at least `width`.
float ButtonWidth(const char *label, float width)
{
    return std::max(width, std::ceil(kit::StringWidth(kit::PlainFont(), label)) + kButtonPadding);
}

// A button of this window: follows left and top.
kit::Button *NewButton(kit::Rect frame, const char *name, const char *label, uint32_t what)
{
    return new kit::Button(frame, name, label, new kit::Message(what), kit::kFollowLeft | kit::kFollowTop,
                           kit::kWillDraw | kit::kNavigable);
}

// The cell of the editor nearest to `pos`, halves going down; positions
// beyond the ends go to the end cells. -1 for a position that is no number.
int CellIndexFor(float pos)
{
    const double e = 19.0 * double(pos);
    if (std::isnan(e))
        return -1;
    const double f = std::floor(e);
    const double index = e - f > 0.5 ? std::ceil(e) : f;
    return int(std::clamp(index, 0.0, double(ColorMapEditor::kCellCount - 1)));
}

bool SameStops(const ColorMap &a, const ColorMap &b)
{
    if (a.cells.size() != b.cells.size())
        return false;
    for (size_t i = 0; i < a.cells.size(); ++i) {
        const ColorMapCell &x = a.cells[i];
        const ColorMapCell &y = b.cells[i];
        if (!SameValue(x.pos, y.pos) || !SameValue(x.color, y.color))
            return false;
    }
    return true;
}

}  // namespace

ColorMapEditor::ColorMapEditor(kit::Rect frame, EditSession *session)
    : kit::Window(frame, "Color maps editor", kit::kTitledWindow,
                  kit::kNotResizable | kit::kNotClosable | kit::kNotZoomable | kit::kNotMinimizable),
      SessionClient(session)
{
    Watch(true);
    // The two gradient buttons share a row as wide as the strip; the window
    // grows when our font needs more.
    const float invertWidth = ButtonWidth("Invert gradient", 90);
    const float clearWidth = ButtonWidth("Clear gradient", 90);
    const float rowRight = 6 + invertWidth + 6 + clearWidth + 6;
    if (rowRight > Bounds().right)
        ResizeTo(rowRight, Bounds().Height());

    const kit::Rect bounds = Bounds();
    backgroundView = new kit::View(bounds, "", kit::kFollowLeftRight | kit::kFollowTop,
                                   kit::kWillDraw | kit::kFrameEvents);
    backgroundView->SetViewColor(kit::PanelBackgroundColor());
    AddChild(backgroundView);

    CreateTitle("Color maps editor");

    kit::Rect stripFrame = titleView->Frame();
    stripFrame.OffsetBy(0, stripFrame.Height() + 6);
    gradientView = new GradientStrip(stripFrame);
    backgroundView->AddChild(gradientView);

    kit::Rect cellFrame = stripFrame.OffsetByCopy(0, stripFrame.Height() + 6);
    cellFrame.bottom = cellFrame.top + 16;
    cellFrame.right = cellFrame.left + 10;
    for (int i = 0; i < kCellCount; i++) {
        ColorCell *cell = new ColorCell(cellFrame.OffsetByCopy(13 * i, 0));
        backgroundView->AddChild(cell);
        cell->SetTarget(this);
        cell->SetPos(float(i / 19.0));
        colorCells[i] = cell;
    }
    colorCells[0]->SetValue(kit::kControlOn);
    colorCells[0]->used = true;
    colorCells[kCellCount - 1]->used = true;
    currentCell = colorCells[0];

    const kit::Rect cells = colorCells[0]->Frame();
    invertButton = NewButton(
        kit::Rect(stripFrame.left, cells.bottom + 6, stripFrame.left + invertWidth, cells.bottom + 26),
        "invert button", "Invert gradient", MSG_INVERT_GRADIENT);
    backgroundView->AddChild(invertButton);
    const kit::Rect invert = invertButton->Frame();
    clearButton = NewButton(kit::Rect(invert.right + 6, invert.top, invert.right + 6 + clearWidth, invert.bottom),
                            "clear button", "Clear gradient", MSG_CLEAR_GRADIENT);
    backgroundView->AddChild(clearButton);

    modeBox = new kit::Box(kit::Rect(stripFrame.left, invert.bottom + 6, stripFrame.right, invert.bottom + 6 + 145 + 6),
                           "", kit::kFollowLeft | kit::kFollowTop,
                           kit::kWillDraw | kit::kFrameEvents | kit::kNavigableJump, kit::kFancyBorder);
    backgroundView->AddChild(modeBox);

    const kit::Rect box = modeBox->Bounds();
    // These keep their right edge and grow to the left, into the editor.
    const float modeWidth = std::max({ButtonWidth("Copy", 45), ButtonWidth("Move", 45), ButtonWidth("Swap", 45)});
    kit::Rect modeFrame(box.right - 6 - modeWidth, 41, box.right - 6, 66);
    copyButton = NewButton(modeFrame, "copy button", "Copy", MSG_COPY_COLOR);
    modeBox->AddChild(copyButton);
    modeFrame.OffsetBy(0, 31);
    moveButton = NewButton(modeFrame, "move button", "Move", MSG_MOVE_COLOR);
    modeBox->AddChild(moveButton);
    modeFrame.OffsetBy(0, 31);
    swapButton = NewButton(modeFrame, "swap button", "Swap", MSG_SWAP_COLOR);
    modeBox->AddChild(swapButton);

    colorEditor = new ColorPanel(kit::Rect(6, 6, swapButton->Frame().left - 6, box.bottom - 6),
                                           ColorPanel::kEmbeddedEditor);
    colorEditor->SetTarget(this);
    modeBox->AddChild(colorEditor);

    // Our font may make the editor's sliders taller than the box was drawn
    // for: then the box, and the window under it, grow by what is missing.
    float editorBottom = 0;
    for (int32_t i = 0; i < colorEditor->CountChildren(); i++)
        editorBottom = std::max(editorBottom, colorEditor->ChildAt(i)->Frame().bottom);
    const float missing = editorBottom - colorEditor->Bounds().bottom;
    if (missing > 0) {
        colorEditor->ResizeBy(0, missing);
        modeBox->ResizeBy(0, missing);
    }
    const float windowBottom = modeBox->Frame().bottom + kBoxToButtonsGap + kButtonsFromBottom;
    if (windowBottom > bounds.bottom) {
        ResizeTo(bounds.Width(), windowBottom);
        backgroundView->ResizeTo(bounds.Width(), windowBottom);
    }

    const kit::Rect all = Bounds();
    const kit::Rect okFrame(all.left + 6, all.bottom - kButtonsFromBottom, (all.right - all.left - 6) / 2 - 6,
                            all.bottom - 6);
    okButton = NewButton(okFrame, "ok button", "Ok", MSG_OK);
    backgroundView->AddChild(okButton);
    okButton->MakeDefault(true);
    cancelButton = NewButton(okFrame.OffsetByCopy(okFrame.Width() + 12, 0), "cancel button", "Cancel", MSG_CANCEL);
    backgroundView->AddChild(cancelButton);
}

void ColorMapEditor::CreateTitle(const char *text)
{
    titleView = SectionEditor::NewTitleBand(Bounds(), text);
    backgroundView->AddChild(titleView);
}

void ColorMapEditor::Open()
{
    const Texture *texture = Current();
    if (texture == nullptr)
        return;
    openedMap_.cells = texture->pigment->colorMap->cells;
    SetGradient(texture->pigment->colorMap.get());
    if (IsHidden())
        Show();
}

void ColorMapEditor::ShowModel()
{
    const Texture *texture = Current();
    if (IsHidden())
        return;
    if (texture == nullptr) {
        Hide();
        return;
    }
    ColorCell *const shown = currentCell;
    SetGradient(texture->pigment->colorMap.get());
    shown->SetValue(kit::kControlOn);
    currentCell = shown;
    colorEditor->SetPovColor(currentCell->GetPovColor());
}

ColorMap ColorMapEditor::CellsMap() const
{
    ColorMap map;
    for (ColorCell *cell : colorCells) {
        if (cell->used)
            map.AddColor(cell->GetPovColor(), cell->GetPos());
    }
    return map;
}

void ColorMapEditor::Commit(const char *name, uint32_t stroke)
{
    Texture *texture = Current();
    if (texture == nullptr)
        return;
    ColorMap map = CellsMap();
    if (SameStops(map, committedCells_))
        return;
    Apply(std::make_unique<ColorMapEdit>(name, texture, map, stroke));
    committedCells_ = std::move(map);
}

void ColorMapEditor::SetGradient(const ColorMap *map)
{
    if (!Lock())
        return;
    ClearGradient();
    if (map != nullptr) {
        // A later stop that falls on the same cell wins.
        for (const ColorMapCell &stop : map->cells) {
            const int index = CellIndexFor(stop.pos);
            if (index >= 0)
                colorCells[index]->SetPovColor(stop.color);
        }
    }
    colorCells[0]->SetValue(kit::kControlOn);
    currentCell = colorCells[0];
    ReInitializeGradientView();
    colorEditor->SetPovColor(currentCell->GetPovColor());
    committedCells_ = CellsMap();
    Unlock();
}

void ColorMapEditor::SetCell(ColorCell *cell, bool used, const Color &color)
{
    cell->SetPovColor(color);
    cell->used = used;
    cell->Invalidate();
}

void ColorMapEditor::InvertGradient()
{
    for (int i = 0; i < kCellCount / 2; i++) {
        ColorCell *low = colorCells[i];
        ColorCell *high = colorCells[kCellCount - 1 - i];
        const Color lowColor = low->GetPovColor();
        const bool lowUsed = low->used;
        SetCell(low, high->used, high->GetPovColor());
        SetCell(high, lowUsed, lowColor);
    }
    ReInitializeGradientView();
    Commit("Invert gradient");
}

void ColorMapEditor::ClearGradient()
{
    for (int i = 0; i < kCellCount; i++)
        SetCell(colorCells[i], i == 0 || i == kCellCount - 1, Color());
    ReInitializeGradientView();
}

void ColorMapEditor::ReInitializeGradientView()
{
    gradientView->Reset();
    for (ColorCell *cell : colorCells) {
        if (cell->used)
            gradientView->AddColor(cell->GetColor(), cell->GetPos());
    }
}

void ColorMapEditor::MessageReceived(kit::Message *message)
{
    switch (message->what) {
    case MSG_COLOR_CELL_SELECTED: {
        void *cell = nullptr;
        if (message->FindPointer("colorcell", &cell) != kit::kOk)
            break;
        // Only our own cells: the pointer is compared, never trusted.
        auto found = std::find(std::begin(colorCells), std::end(colorCells), cell);
        if (found != std::end(colorCells))
            CellSelected(*found);
        break;
    }
    case MSG_COLOR_CHANGED: {
        int32_t stroke = 0;
        message->FindInt32("stroke", &stroke);
            currentCell->SetPovColor(colorEditor->GetPovColor());
        gradientView->ModifyColor(currentCell->GetColor(), currentCell->GetPos());
        Commit("Color", uint32_t(stroke));
        break;
    }
    case MSG_COPY_COLOR:
        if (currentCell->used)
            copySource = currentCell;
        break;
    case MSG_MOVE_COLOR:
        if (currentCell->used)
            moveSource = currentCell;
        break;
    case MSG_SWAP_COLOR:
        swapSource = currentCell;
        break;
    case MSG_INVERT_GRADIENT:
        InvertGradient();
        break;
    case MSG_CLEAR_GRADIENT:
        ClearAsked();
        break;
    case MSG_OK:
        Hide();
        break;
    case MSG_CANCEL:
        Cancel();
        break;
    default:
        kit::Window::MessageReceived(message);
        break;
    }
}

void ColorMapEditor::CellSelected(ColorCell *cell)
{

    if (cell == currentCell) {
        copySource = moveSource = swapSource = nullptr;
        ShowUseInStrip(cell);  // a secondary click on it flipped its use
        Commit("Color stop");
        return;
    }

    // A plain click selects (no step); a secondary click also flipped the
    // cell's use.
    const char *step = "Color stop";
    if (copySource != nullptr) {
        step = "Copy color";
        cell->SetPovColor(copySource->GetPovColor());
        copySource = nullptr;
    }
    if (moveSource != nullptr) {
        step = "Move color";
        cell->SetPovColor(moveSource->GetPovColor());
        // A move onto the source itself leaves the color where it is.
        if (moveSource != cell) {
            moveSource->used = false;
            moveSource->Invalidate();
            gradientView->RemoveColor(moveSource->GetPos());
        }
        moveSource = nullptr;
    }
    if (swapSource != nullptr) {
        step = "Swap colors";
        const Color sourceColor = swapSource->GetPovColor();
        if (cell->used) {
            swapSource->SetPovColor(cell->GetPovColor());
            gradientView->ModifyColor(swapSource->GetColor(), swapSource->GetPos());
        } else {
            swapSource->used = false;
            swapSource->Invalidate();
            gradientView->RemoveColor(swapSource->GetPos());
        }
        cell->SetPovColor(sourceColor);
        swapSource = nullptr;
    }

    // Also how a secondary click, which flips the cell's use, reaches the strip.
    ShowUseInStrip(cell);
    colorEditor->SetPovColor(cell->GetPovColor());
    currentCell = cell;
    Commit(step);
}

void ColorMapEditor::ShowUseInStrip(ColorCell *cell)
{
    if (cell->used)
        gradientView->ModifyColor(cell->GetColor(), cell->GetPos());
    else
        gradientView->RemoveColor(cell->GetPos());
}

void ColorMapEditor::ClearAsked()
{
    kit::Alert alert("Clear gradient...", "Do you really want to clear the gradient?", "No, don't do that!", "Yes",
                     nullptr, kit::kWarningAlert);
    alert.SetShortcut(0, kit::kEscapeKey);
    if (alert.Go() == 1) {
        ClearGradient();
        Commit("Clear gradient");
    }
}

void ColorMapEditor::Cancel()
{
    if (Texture *texture = Current())
        Apply(std::make_unique<ColorMapEdit>("Color map", texture, openedMap_));
    Hide();
}

void ColorMapEditor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        PostMessage(MSG_CANCEL);
        return;
    }
    kit::Window::keyPressEvent(event);
}
