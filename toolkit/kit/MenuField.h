#pragma once
// A label and a button that opens a pop-up menu. The button shows the label
// of the menu's title item: with label-from-marked, the marked item's label,
// else the menu's name. Items post to their own target or, by default, to the
// field's window.

#include <memory>
#include <string>

#include "kit/View.h"

class QLabel;
class QToolButton;

namespace kit {

class Menu;
class MenuItem;
class PopUpMenu;

class MenuField : public View {
public:
    // Takes the menu. The divider (the label's width) starts as the label's
    // text width plus 5, or 0 without a label. A field of fixed size keeps its
    // button as wide as the frame allows; otherwise the button is only as wide
    // as the label it shows.
    MenuField(Rect frame, const char *name, const char *label, PopUpMenu *menu, bool fixedSize = false,
              uint32_t resizingMode = kFollowLeft | kFollowTop, uint32_t flags = kWillDraw | kNavigable);
    ~MenuField() override;

    kit::Menu *Menu() const;
    // The item whose label the button shows; its submenu is the field's menu.
    kit::MenuItem *MenuItem() const { return item_.get(); }

    void SetLabel(const char *label);
    const char *Label() const { return label_.c_str(); }
    void SetDivider(float divider);
    float Divider() const { return divider_; }
    void SetAlignment(Alignment labelAlignment);
    Alignment LabelAlignment() const { return alignment_; }
    void SetEnabled(bool enabled);
    bool IsEnabled() const;

    // Wide enough for the divider and a button showing the longest label of
    // the menu's items and name.
    void GetPreferredSize(float *width, float *height) override;

    QToolButton *Button() const { return button_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Layout();
    int ButtonWidthFor(const QString &text) const;

    std::string label_;
    float divider_ = 0;
    Alignment alignment_ = kAlignLeft;
    bool fixedSize_;
    std::unique_ptr<kit::MenuItem> item_;
    QLabel *labelView_;
    QToolButton *button_;
};

}  // namespace kit
