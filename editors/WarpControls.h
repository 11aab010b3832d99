#pragma once
// The controls of one warp, made from the language table
// (PovLanguage::Warps): a slider row for a number, with the table's slider
// range and the range POV-Ray takes; the label and number fields under it
// for a vector (an orientation, a centre, a direction); a check box for a
// flag. A user change is told to the change handler as the warp it makes,
// with the name of its step (the control's label) and the stroke it belongs
// to; a value that would make a warp POV-Ray does not take (a repeat that
// is not along one axis) is refused at the field, with the reason, and a
// black hole's repeat grows to hold what it repeats, as POV-Ray makes it.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "kit/View.h"
#include "model/Warp.h"

class QCheckBox;
class SliderField;
namespace kit {
class TextControl;
}

class WarpControls : public kit::View {
public:
    using ChangeHandler = std::function<void(const Warp &warp, const std::string &name, uint32_t stroke)>;

    WarpControls(const PovLanguage::Pattern *kind, ChangeHandler changed);
    ~WarpControls() override;

    const PovLanguage::Pattern *Kind() const { return kind_; }
    // Display only: tells nobody.
    void Show(const Warp &warp);


    // What the control of the warp's item `index` is called: the item's
    // keyword in words, or for a value written bare what it is.
    static std::string LabelOf(const PovLanguage::Pattern &kind, size_t index);

private:
    struct Control {
        size_t item = 0;
        std::string label;
        SliderField *row = nullptr;
        QCheckBox *flag = nullptr;
        std::vector<kit::TextControl *> fields;
    };

    // The warp shown with the item's values set from `values`, told to the
    // handler unless POV-Ray would not take it; false then.
    bool Change(const Control &control, const float *values, uint32_t stroke);
    void FieldTyped(const Control &control, kit::TextControl *field);

    const PovLanguage::Pattern *kind_;
    ChangeHandler changed_;
    Warp shown_;
    std::vector<Control> controls_;
    std::deque<std::string> labels_;  // the names the rows were given point into these
};
