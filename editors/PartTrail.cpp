/*
 * Shows the way from the texture to the part being edited as a row of buttons that ends in a
 * label. ShowModel gets the steps from Crumbs, matches the number of buttons to them, sets the
 * texts and has Fit hide what is too wide. A click passes the path and editor name of its crumb to
 * the host through go_; the trail does not change the session itself.
 */
#include "editors/PartTrail.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "model/Texture.h"

PartTrail::PartTrail(kit::Rect frame, EditSession *session)
    : kit::View(frame, "part trail", kit::kFollowLeftRight | kit::kFollowTop, kit::kWillDraw), SessionClient(session)
{
    SetViewColor(kit::PanelBackgroundColor());
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(6, 2, 6, 2);
    last_ = new QLabel(this);
    elided_ = new QLabel(QStringLiteral("\u203a \u2026"), this);
    elided_->hide();
    row_->addWidget(elided_);
    row_->addWidget(last_);
    row_->addStretch(1);
    // Agrees with visible_, which starts false, so ShowModel calls Show only once there is a part
    // to show.
    Hide();
}

PartTrail::~PartTrail() = default;

void PartTrail::AttachedToWindow()
{
    kit::View::AttachedToWindow();
    Watch(true);
    ShowModel();
}

void PartTrail::FrameResized(float width, float height)
{
    kit::View::FrameResized(width, height);
    Fit();
}

void PartTrail::Fit()
{
    // Each pass starts with all steps shown, so those left out earlier come back when the line
    // gets wider.
    for (QPushButton *step : steps)
        step->setVisible(true);
    elided_->hide();
    // Right after the way back to the texture.
    row_->removeWidget(elided_);
    // Buttons may have come or gone since the last pass, so the ellipsis is put in place anew:
    // index 1, or 0 when there are no buttons.
    row_->insertWidget(steps.empty() ? 0 : 1, elided_);
    const QMargins margins = row_->contentsMargins();
    const int room = width() - margins.left() - margins.right();
    auto needed = [this] {
        int total = last_->sizeHint().width();
        // isHidden tells of the widget's own state; isVisible would be false for all of them while
        // the trail itself is hidden.
        if (!elided_->isHidden())
            total += elided_->sizeHint().width() + row_->spacing();
        for (QPushButton *step : steps)
            if (!step->isHidden())
                total += step->sizeHint().width() + row_->spacing();
        return total;
    };
    // The first button (the texture) stays, and the part shown.
    for (size_t i = 1; i < steps.size() && needed() > room; ++i) {
        // Steps go from the left: of four buttons the second is hidden first, then the third. The
        // ellipsis appears with the first of them, and its width counts in the next check.
        steps[i]->setVisible(false);
        elided_->show();
    }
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

// For a pigment map entry inside a layer this gives the base texture, the layer, "Pigment", the
// entry and, if one is set, the editor's name. It is empty while the texture itself is edited.
std::vector<PartTrail::Crumb> PartTrail::Crumbs() const
{
    const PartPath path = Session() != nullptr ? Session()->CurrentPath() : PartPath();
    Texture *texture = Session() != nullptr ? Session()->Current() : nullptr;
    std::vector<Crumb> crumbs;
    if (path.empty() || texture == nullptr)
        return crumbs;
    crumbs.push_back({QStringLiteral("\u2039 Base texture"), PartPath(), ""});
    const std::vector<std::string> names = path.Names(*texture);
    using Kind = PartPath::Kind;
    for (size_t i = 0; i < path.Steps().size() && i < names.size(); ++i) {
        const PartPath before = path.Prefix(i);
        const Kind kind = path.Steps()[i].kind;
        // A texture's entries are in its pigment's editor, its pigment's or
        // normal's in theirs.
        if (kind != Kind::kLayer && before.Find(*texture).texture != nullptr) {
            // The extra crumb leads to the texture that holds the entry and names the editor to
            // open there; crumbs with an empty name open the part's own.
            const bool normal = kind == Kind::kNormalEntry || kind == Kind::kNormalPatternPigment;
            crumbs.push_back({normal ? QStringLiteral("Normal") : QStringLiteral("Pigment"), before,
                              normal ? "Normal" : "Pigment"});
        }
        crumbs.push_back({QString::fromStdString(names[i]), path.Prefix(i + 1), ""});
    }
    if (!editorName_.empty())
        crumbs.push_back({QString::fromStdString(editorName_), path, editorName_});
    return crumbs;
}

void PartTrail::ShowModel()
{
    crumbs_ = Crumbs();
    // A button for every step but the last, which is the part shown.
    const size_t buttons = crumbs_.empty() ? 0 : crumbs_.size() - 1;
    while (steps.size() > buttons) {
        // Later: the button may be the one whose click got us here.
        QPushButton *gone = steps.back();
        steps.pop_back();
        // deleteLater waits for the event loop, so the button is taken out of the row and hidden
        // at once.
        row_->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    while (steps.size() < buttons) {
        auto *button = new QPushButton(this);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        // Buttons are added and removed only at the end, so a button's index stays right for its
        // lifetime, while its crumb is looked up at the click.
        const size_t index = steps.size();
        connect(button, &QPushButton::clicked, this, [this, index] {
            if (go_ && index < crumbs_.size()) {
                // A copy, because go_ may lead back to ShowModel, which replaces crumbs_ while the
                // path is still in use.
                const Crumb crumb = crumbs_[index];
                go_(crumb.path, crumb.editor);
            }
        });
        // After the step before it; the ellipsis stands after the first.
        row_->insertWidget(int(index == 0 ? 0 : index + 1), button);
        steps.push_back(button);
    }
    for (size_t i = 0; i < steps.size(); ++i)
        steps[i]->setText(i == 0 ? crumbs_[i].label : QStringLiteral("\u203a %1").arg(crumbs_[i].label));
    last_->setText(crumbs_.empty() ? QString() : QStringLiteral("\u203a %1").arg(crumbs_.back().label));
    // After the texts are set, since the widths depend on them.
    Fit();
    const bool wanted = Wanted();
    // The host is told only when the trail appears or disappears, and after the change, so that it
    // lays out with the new state.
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
