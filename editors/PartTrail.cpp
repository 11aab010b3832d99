#include "editors/PartTrail.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

PartTrail::PartTrail(kit::Rect frame, EditSession *session)
    : kit::View(frame, "part trail", kit::kFollowLeftRight | kit::kFollowTop, kit::kWillDraw), SessionClient(session)
{
    SetViewColor(kit::PanelBackgroundColor());
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(6, 2, 6, 2);
    last_ = new QLabel(this);
    row_->addWidget(last_);
    row_->addStretch(1);
    Hide();
}

PartTrail::~PartTrail() = default;

void PartTrail::AttachedToWindow()
{
    kit::View::AttachedToWindow();
    Watch(true);
    ShowModel();
}

void PartTrail::DetachedFromWindow()
{
    Watch(false);
    kit::View::DetachedFromWindow();
}

bool PartTrail::Wanted() const { return Session() != nullptr && !Session()->CurrentPath().empty(); }

void PartTrail::SetEditorName(const std::string &name)
{
    editorName_ = name;
    ShowModel();
}

void PartTrail::ShowModel()
{
    const PartPath path = Session() != nullptr ? Session()->CurrentPath() : PartPath();
    const std::vector<std::string> names = path.Names();
    // A button for the texture itself and every step; the last step is a
    // button too when an editor of it is shown (back to the layer list).
    const size_t buttons = path.empty() ? 0 : names.size() + (editorName_.empty() ? 0 : 1);
    while (steps.size() > buttons) {
        // Later: the button may be the one whose click got us here.
        QPushButton *gone = steps.back();
        steps.pop_back();
        row_->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    while (steps.size() < buttons) {
        auto *button = new QPushButton(this);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        const size_t index = steps.size();
        connect(button, &QPushButton::clicked, this, [this, index] {
            if (go_ && Session() != nullptr)
                go_(Session()->CurrentPath().Prefix(index));
        });
        row_->insertWidget(int(index), button);
        steps.push_back(button);
    }
    for (size_t i = 0; i < steps.size(); ++i)
        steps[i]->setText(i == 0 ? QStringLiteral("\u2039 Base texture")
                                 : QStringLiteral("\u203a %1").arg(QString::fromStdString(names[i - 1])));
    QString last;
    if (!path.empty())
        last = QStringLiteral("\u203a %1").arg(QString::fromStdString(editorName_.empty() ? names.back() : editorName_));
    last_->setText(last);
    const bool wanted = Wanted();
    if (wanted != visible_) {
        visible_ = wanted;
        if (wanted)
            Show();
        else
            Hide();
        if (changed_)
            changed_();
    }
}
