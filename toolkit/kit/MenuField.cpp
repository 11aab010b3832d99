/*
 * Joins a text label to a tool button that opens a menu, through one title item that owns the menu
 * and supplies the button's action. When the title's text changes, the action's changed signal
 * leads to Layout, which fits the button to the new text. The divider splits the width between
 * label and button.
 */
#include "kit/MenuField.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QToolButton>
#include <algorithm>

#include "kit/MenuItem.h"
#include "kit/PopUpMenu.h"

namespace kit {

MenuField::MenuField(Rect frame, const char *name, const char *label, PopUpMenu *menu, bool fixedSize,
                     uint32_t resizingMode, uint32_t flags)
    : View(frame, name, resizingMode, flags), fixedSize_(fixedSize),
      item_(std::make_unique<kit::MenuItem>(menu ? menu : new PopUpMenu(""))),
      labelView_(new QLabel(this)), button_(new QToolButton(this))
{
    // The menu's items reach the window through this holder when they have no target of their own.
    item_->Submenu()->holder_ = this;
    labelView_->setTextFormat(Qt::PlainText);
    labelView_->setAlignment(ToQtAlignment(alignment_) | Qt::AlignVCenter);
    button_->setDefaultAction(item_->Action());
    button_->setPopupMode(QToolButton::InstantPopup);
    button_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The button's width follows the label it shows.
    QObject::connect(item_->Action(), &QAction::changed, button_, [this] { Layout(); });
    SetLabel(label);
    // This needs label_ to be set already. A later SetLabel leaves the divider as it is.
    divider_ = label_.empty() ? 0 : StringWidth(label_.c_str()) + 5;
    Layout();
}

MenuField::~MenuField() = default;

kit::Menu *MenuField::Menu() const { return item_->Submenu(); }

void MenuField::SetLabel(const char *label)
{
    label_ = label ? label : "";
    labelView_->setText(QString::fromStdString(label_));
}

void MenuField::SetDivider(float divider)
{
    divider_ = std::max(0.0f, divider);
    Layout();
}

void MenuField::SetAlignment(Alignment labelAlignment)
{
    alignment_ = labelAlignment;
    labelView_->setAlignment(ToQtAlignment(alignment_) | Qt::AlignVCenter);
}

void MenuField::SetEnabled(bool enabled)
{
    // Disabling the title item's action also disables the button that shows it.
    item_->SetEnabled(enabled);
    labelView_->setEnabled(enabled);
}

bool MenuField::IsEnabled() const { return item_->IsEnabled(); }

int MenuField::ButtonWidthFor(const QString &text) const
{
    // The style's padding around the text is what the button asks for beyond
    // the text it shows now.
    const QFontMetrics metrics(button_->font());
    // With a hint of 60 and a shown label 40 wide, the padding is 20, so a text 70 wide needs 90.
    const int padding = button_->sizeHint().width() - metrics.horizontalAdvance(QString::fromStdString(item_->Label()));
    return padding + metrics.horizontalAdvance(text);
}

void MenuField::GetPreferredSize(float *width, float *height)
{
    // Measuring all labels, not just the shown one, leaves room for whichever item gets marked
    // later.
    int widest = ButtonWidthFor(QString::fromUtf8(Menu()->Name()));
    for (int32_t i = 0; i < Menu()->CountItems(); ++i)
        widest = std::max(widest, ButtonWidthFor(QString::fromUtf8(Menu()->ItemAt(i)->Label())));
    if (width)
        *width = divider_ + widest - 1;
    if (height)
        *height = button_->sizeHint().height() - 1;
}

void MenuField::Layout()
{
    const int divider = qRound(divider_);
    labelView_->setVisible(divider > 0);
    labelView_->setGeometry(0, 0, divider, height());
    // In a view 200 wide with the divider at 60, the button may take 140. If its label needs only
    // 90 it gets 90, unless the size is fixed.
    int buttonWidth = std::max(0, width() - divider);
    if (!fixedSize_)
        buttonWidth = std::min(buttonWidth, ButtonWidthFor(QString::fromUtf8(item_->Label())));
    button_->setGeometry(divider, 0, buttonWidth, height());
}

void MenuField::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    Layout();
}

}  // namespace kit
