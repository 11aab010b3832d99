#pragma once
// The row shared by the float and the integer slider: a right-aligned label,
// a horizontal slider and a small number field. The row lays its three
// pieces out itself and hands their Qt signals to the subclass, which
// decides what a move or a typed number means; a user change is told to the
// row's change handler (its editor), directly.
//
// "Out of range": a slider cannot show a value beyond its ends, which POV-Ray
// may still take. Such a value, set or typed, is held and shown in the number
// field, set apart (italic, dark red, with the slider's range as its tip),
// and the slider is pinned at the nearer end. The state ends with a value
// the slider can show.
//
// The number field leaves Ctrl+Z and its kin to the document's undo, shows
// the held value formatted after Enter, and says why it refused what it
// could not take.

#include <cstdint>
#include <functional>
#include <string>

#include "kit/Colors.h"
#include "kit/Control.h"

class QLabel;
class QLineEdit;
class QSlider;

class SliderField : public kit::Control {
public:
    ~SliderField() override;

    // Fills the slider bar between its left end and the thumb with `color`.
    void SetBarColor(kit::RgbColor color);
    // The label becomes `divider` pixels wide; the slider's left edge follows,
    // its right edge and the number field stay.
    void SetDivider(float divider);
    float Divider() const { return divider_; }

    bool IsOutOfRange() const { return outOfRange_; }

    // Every change the row reports carries a stroke number: one stroke from
    // pressing the thumb to releasing it, a new one for every typed number
    // and every key step, so that the edit session makes one undoable step
    // of each.
    uint32_t Stroke() const { return reportStroke_; }
    // Told of every user change at once, with its stroke.
    void SetChangeHandler(std::function<void(uint32_t stroke)> handler) { changed_ = std::move(handler); }

    void FrameResized(float width, float height) override;

    // The pieces, for tests and for focus handling.
    QSlider *Slider() const { return slider_; }
    QLineEdit *NumberField() const { return numberField_; }
    QLabel *LabelView() const { return label_; }

protected:
    // `continuous`: the slider reports every step while the thumb is dragged;
    // otherwise only when it is released or moved by keyboard.
    SliderField(kit::Rect frame, const char *name, int32_t divider, int sliderMin, int sliderMax,
                const char *initialText, bool continuous);

    // The thumb moved; a number was typed (and confirmed).
    virtual void SliderMoved() = 0;
    virtual void NumberEntered() = 0;

    // Display only: none of these sends anything.
    void ShowText(const std::string &text);
    std::string FieldText() const;
    void MoveSliderTo(int position);
    int SliderPosition() const;
    // `range` names the slider's range for the hint.
    void SetOutOfRange(bool outOfRange, const std::string &range = "");
    // What was typed is not taken: the field shows `shown` again and says why.
    void Refuse(const std::string &why, const std::string &shown);
    // Tells the handler of the user's change, with the stroke it belongs to.
    void Report();

    // Enter in the number field confirms the number and nothing else: it
    // must not go on to press the window's default button.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void LayoutRow();

    QLabel *label_;
    QSlider *slider_;
    QLineEdit *numberField_;
    float divider_;
    bool outOfRange_ = false;
    uint32_t stroke_ = 0;        // of the thumb's press
    uint32_t reportStroke_ = 0;
    std::function<void(uint32_t stroke)> changed_;  // of the change being reported
};
