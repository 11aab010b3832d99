/*
 * Shows a modal message with up to three buttons and returns the index of the one chosen. Callers
 * set the default button and shortcuts first, then call Go(), which builds the dialog on the stack
 * and blocks until it ends. If a responder is installed, Go() asks it instead and shows no dialog.
 * A button's index in the alert's list is used throughout: for shortcuts, for the dialog's result
 * and for the value returned.
 */
#include "kit/Alert.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

#include "kit/AppDefs.h"

namespace kit {

namespace {

// One responder shared by all alerts, created on first use and empty until SetResponder() fills
// it.
Alert::Responder &CurrentResponder()
{
    static Alert::Responder responder;
    return responder;
}

QStyle::StandardPixmap IconFor(AlertType type)
{
    switch (type) {
    case kWarningAlert:
        return QStyle::SP_MessageBoxWarning;
    case kStopAlert:
        return QStyle::SP_MessageBoxCritical;
    case kInfoAlert:
    case kIdeaAlert:
        break;
    }
    return QStyle::SP_MessageBoxInformation;
}

// The alert's dialog: keys choose buttons only through their shortcuts, and
// there is no close box, so every way out is one of the buttons.
class AlertDialog : public QDialog {
public:
    // The position of each entry is its button's index; 0 marks a button without a shortcut.
    explicit AlertDialog(const std::vector<char> &shortcuts)
        : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), shortcuts_(shortcuts)
    {
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Key 0 means nothing to match: keys that give no text or several characters, and
        // characters outside Latin-1.
        const char key = event->key() == Qt::Key_Escape ? kEscapeKey
                         : event->text().size() == 1    ? char(event->text().at(0).toLatin1())
                                                        : 0;
        for (size_t i = 0; key != 0 && i < shortcuts_.size(); ++i) {
            // Case is ignored and the first match wins: with shortcuts 0, 'd', 's', pressing D
            // ends the dialog with 1. The casts matter because std::tolower is undefined for
            // negative char values.
            if (shortcuts_[i] != 0 && std::tolower((unsigned char)shortcuts_[i]) == std::tolower((unsigned char)key)) {
                done(int(i));
                return;
            }
        }
        if (event->key() == Qt::Key_Escape)
            return;  // QDialog would reject: no button was chosen
        // Enter gets here unless it is a shortcut, and QDialog then clicks the default button.
        QDialog::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent *event) override { event->ignore(); }

private:
    std::vector<char> shortcuts_;
};

}  // namespace

Alert::Alert(const char *title, const char *text, const char *button0, const char *button1,
             const char *button2, AlertType type)
    : title_(title ? title : ""), text_(text ? text : ""), type_(type)
{
    // Null labels are skipped and later buttons move up: with labels "Cancel", null, "Save", the
    // index of "Save" is 1, not 2.
    for (const char *label : {button0, button1, button2}) {
        if (label != nullptr)
            buttons_.push_back(ButtonInfo{label, 0});
    }
}

void Alert::SetDefault(int32_t index)
{
    // An index without a button leaves the former default in place.
    if (index >= 0 && index < CountButtons())
        default_ = index;
}

void Alert::SetShortcut(int32_t index, char key)
{
    if (index >= 0 && index < CountButtons())
        buttons_[size_t(index)].shortcut = key;
}

char Alert::Shortcut(int32_t index) const
{
    return index >= 0 && index < CountButtons() ? buttons_[size_t(index)].shortcut : 0;
}

const char *Alert::ButtonLabel(int32_t index) const
{
    // The pointer refers to the alert's own string, so it must not be used after the alert is
    // gone.
    return index >= 0 && index < CountButtons() ? buttons_[size_t(index)].label.c_str() : nullptr;
}

void Alert::SetResponder(Responder responder) { CurrentResponder() = std::move(responder); }

int32_t Alert::Go()
{
    // The responder's answer is returned as it is, without the range check applied to the dialog's
    // result.
    if (CurrentResponder())
        return CurrentResponder()(*this);

    std::vector<char> shortcuts;
    for (const ButtonInfo &button : buttons_)
        shortcuts.push_back(button.shortcut);
    AlertDialog dialog(shortcuts);
    dialog.setWindowTitle(QString::fromStdString(title_));
    dialog.setWindowModality(Qt::ApplicationModal);

    auto *icon = new QLabel(&dialog);
    const int iconSize = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dialog);
    icon->setPixmap(dialog.style()->standardIcon(IconFor(type_), nullptr, &dialog).pixmap(iconSize));
    icon->setAlignment(Qt::AlignTop);
    auto *text = new QLabel(QString::fromStdString(text_), &dialog);
    // Alerts name files and textures: "<b>" in a file name is no markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setMinimumWidth(280);

    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(text, 1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (size_t i = 0; i < buttons_.size(); ++i) {
        auto *button = new QPushButton(QString::fromStdString(buttons_[i].label), &dialog);
        const bool chosen = int32_t(i) == Default();
        // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
        // then take Enter from the chosen button.
        button->setAutoDefault(chosen);
        button->setDefault(chosen);
        // The index is captured by value because the loop variable is gone by the time of the
        // click.
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, i] { dialog.done(int(i)); });
        row->addWidget(button);
    }
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(top);
    layout->addLayout(row);

    // Enter goes to the default button, not to the one that has the focus.
    for (QPushButton *button : dialog.findChildren<QPushButton *>())
        if (button->isDefault())
            button->setFocus();
    const int result = dialog.exec();
    // Without buttons the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    return buttons_.empty() ? 0 : std::clamp<int32_t>(result, 0, CountButtons() - 1);
}

}  // namespace kit
