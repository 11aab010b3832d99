#pragma once
// The panel of one pattern of a pigment or a normal, made from the language
// table (model/PovLanguage): for a pigment that blends a colour map, the map
// as a strip that opens the color map editor; for a normal, its amount; then
// a control for each of the pattern's own items (a slider row for a number,
// with the table's slider range and POV-Ray's accepted range; number fields
// for a vector; a check box for a flag), the pattern modifiers, the wave form
// and "Defaults", in Qt layouts inside a scroll area. An item the part holds
// as a field of its own is bound to that field; any other is kept in the
// part's item list. Every change is one step through the session's set-field
// command, merged over a drag.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "editors/PatternPanel.h"
#include "model/PovLanguage.h"

class ColorMapOpener;
class PartSwatches;
class GradientStrip;
class QCheckBox;
class QGridLayout;
class QScrollArea;
class SliderField;
namespace kit {
class Button;
class MenuField;
class TextControl;
}  // namespace kit

class PatternTablePanel : public PatternPanel {
public:
    enum class Part : uint8_t { kPigment, kNormal };

    // `keyword` names the pattern in the table; `colorMapEditor` is what the
    // strip opens (null: nothing); `swatches` draws the entries' pictures.
    PatternTablePanel(kit::Rect frame, Part part, const char *keyword, EditSession *session,
                      ColorMapOpener *colorMapEditor = nullptr, PartSwatches *swatches = nullptr);
    ~PatternTablePanel() override;

    void UpdateFromModel() override;
    void FrameResized(float width, float height) override;

    // The slider row of that label ("Turbulence", "Agate turb"), or null.
    SliderField *Row(const std::string &label) const;
    // The check box of a flag item, the fields of a vector item and the
    // menu of that label, or null.
    QCheckBox *Flag(const std::string &label) const;
    std::vector<kit::TextControl *> Fields(const std::string &label) const;
    kit::MenuField *Menu(const std::string &label) const;

    const std::string &Keyword() const { return keyword_; }
    // Null for a pattern without a colour map.
    GradientStrip *strip = nullptr;
    kit::Button *defaultsButton = nullptr;

    // The label a control of an item shows: its words capitalised
    // ("agate_turb": "Agate turb").
    static std::string LabelOf(const char *keyword);
    // An item's: its keyword's, or its name's for a leading value
    // ("complex": "Complex").
    static std::string LabelOf(const PovLanguage::Item &item);

private:
    // A control of an item kept in the item list.
    struct ItemControl {
        const PovLanguage::Item *item = nullptr;
        std::string label;
        SliderField *row = nullptr;
        QCheckBox *flag = nullptr;
        std::vector<kit::TextControl *> fields;
    };

    // Lays the rows out now, shown or not.
    void PlaceRows();
    void AddItems(QGridLayout *grid, PovLanguage::Items items, int *gridRow);
    void AddItem(QGridLayout *grid, const PovLanguage::Item &item, int *gridRow);
    void AddWaveMenu(QGridLayout *grid, int *gridRow);
    void AddDirectionMenu(QGridLayout *grid, int *gridRow);
    void AddRow(QGridLayout *grid, QWidget *row, int *gridRow);
    const std::string &Keep(std::string text);

    // The value shown for an item: the list's, else the table's default.
    std::vector<float> ValuesOf(const ItemControl &control) const;
    // One step named by the control: the item set to `count` values, or
    // taken out when not `present` (a flag's off).
    void SetItem(const ItemControl &control, const float *values, uint8_t count, bool present, uint32_t stroke);
    void FieldTyped(size_t index, kit::TextControl *field);
    void WaveChosen(int32_t index);
    // A gradient's direction along an axis ('x', 'y' or 'z').
    void AxisChosen(char axis);
    // "Defaults": every item the panel shows taken out, in one step.
    void Defaults();
    void ShowItems();
    // The items of the part shown, or null when there is none of the
    // panel's kind; the field they are edited through.
    const PatternItems *HeldItems() const;
    Field<PatternItems> ItemsField() const;
    // The step that takes out every item the panel shows (a part of the
    // panel's kind is needed).
    std::unique_ptr<Edit> DefaultsOfItems() const;

    Part part_;
    kit::View *content_ = nullptr;
    QScrollArea *area_ = nullptr;
    std::string keyword_;
    ColorMapOpener *colorMapEditor_;
    float divider_ = 0;
    kit::MenuField *waveMenu_ = nullptr;
    kit::MenuField *directionMenu_ = nullptr;
    std::vector<ItemControl> controls_;
    std::vector<SliderField *> rows_;
    std::deque<SliderBinding> bindings_;  // the bound rows', whose addresses the table keeps
    std::deque<std::string> texts_;       // the labels the bindings point into
};
