#pragma once
// The finish's items beyond its plain values, made from the language table
// (PovLanguage::FinishItems): a coloured ambient and an emission (red,
// green and blue fields), reflection as a range (the least and the most
// reflection, fresnel, falloff, exponent, metallic), conserve_energy, and
// irid (amount, thickness, turbulence). Numbers have the table's slider
// ranges and take anything POV-Ray takes, set apart beyond the slider's
// ends. An item whose keyword is also a plain value of the finish (ambient,
// reflection) has a box that says whether the item stands for it. Every
// change is one step on the finish's item list, merged over a drag.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "editors/SessionClient.h"
#include "kit/View.h"
#include "model/PovLanguage.h"

class Edit;
class QCheckBox;
class QGridLayout;
class SliderField;
namespace kit {
class TextControl;
}

class FinishItemsPanel : public kit::View, public SessionClient {
public:
    // The rows' labels are at least `divider` wide.
    FinishItemsPanel(kit::Rect frame, EditSession *session, float divider);
    ~FinishItemsPanel() override;

    // The label width the rows were given: what the longest needs.
    float Divider() const { return divider_; }

    void AttachedToWindow() override;
    void DetachedFromWindow() override;

    // The step that takes out every item the panel shows (null without a
    // current texture), for the editor's "Defaults".
    std::unique_ptr<Edit> DefaultsOfItems() const;

    // The controls by label, or null / none.
    SliderField *Row(const std::string &label) const;
    QCheckBox *Box(const std::string &label) const;
    std::vector<kit::TextControl *> Fields(const std::string &label) const;

private:
    enum class Kind : uint8_t {
        kRow,       // a slider row: value `index` of the item
        kField,     // a number field: value `index` of the item
        kPresence,  // a box: the item is there (it stands for the plain value)
        kSwitch,    // a box: value `index` is 1 or 0 (fresnel)
        kFlag,      // a box: the flag item is there
    };
    struct Control {
        const PovLanguage::Item *item;
        Kind kind;
        uint8_t index;
        std::string label;
        SliderField *row = nullptr;
        QCheckBox *box = nullptr;
        kit::TextControl *field = nullptr;
        double low = 0, high = 0;  // what POV-Ray takes for the value
    };

    void ShowModel() override;
    void AddItem(QGridLayout *grid, const PovLanguage::Item &item, int *gridRow);
    void AddRow(QGridLayout *grid, const PovLanguage::Item &item, const PovLanguage::Item &range, uint8_t index,
                const std::string &label, int *gridRow);
    void AddFields(QGridLayout *grid, const PovLanguage::Item &item, uint8_t first, const std::string &label,
                   double low, double high, int *gridRow);
    void AddBox(QGridLayout *grid, const PovLanguage::Item &item, Kind kind, uint8_t index, const std::string &label,
                int *gridRow);
    // The item's values as shown: the list's, else what renders as the
    // finish does without it.
    std::vector<float> ValuesOf(const PovLanguage::Item &item) const;
    // One step named `label`: the item with `values`, or taken out.
    void SetItem(const PovLanguage::Item &item, const std::vector<float> *values, const std::string &label,
                 uint32_t stroke);
    void Changed(size_t index, uint32_t stroke);

    float divider_;
    std::vector<Control> controls_;
    std::deque<std::string> labels_;  // what the rows' labels point into
};
