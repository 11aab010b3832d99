#pragma once
// A small swatch holding one colour and, when it stands for a stop of a
// gradient, its position. The cells that share a parent act as radio
// buttons: a click turns one on and calls the action it was given
// (SetAction). A cell is also in use or not: one not in use is drawn
// crossed out; a secondary click switches between the two (and selects).

#include <cstdint>

#include "kit/Colors.h"
#include "kit/RadioButton.h"
#include "model/Color.h"

class ColorCell : public kit::RadioButton {
public:
    explicit ColorCell(kit::Rect frame);

    // Puts the cell in use with this colour; it is drawn clamped to what a
    // screen shows (widgets/DisplayColor.h) and kept as given.
    void SetPovColor(Color color);
    Color GetPovColor() const { return povColor; }
    kit::RgbColor GetColor() const { return rgbColor; }
    void SetPos(float position) { pos = position; }
    float GetPos() const { return pos; }

    void Draw(QPainter &painter, kit::Rect updateRect) override;
    void MouseDown(kit::Point where) override;

    // Read and written by the owners, which decide from it which cells are
    // stops of the gradient.
    bool used = false;

private:
    kit::RgbColor rgbColor{0, 0, 0, 255};
    Color povColor;
    float pos = 0;
};
