/*
 * Shows a texture's layers as rows and turns clicks on its buttons into edits of that texture. The
 * model keeps layers lowest first while the list runs highest first with the texture itself last,
 * so RowOf and PathOfRow convert between the two. Add, Delete and Move build an edit, pass it to
 * Apply and then call ShowModel, which rebuilds shown_, the rows and the state of the buttons from
 * the session. Choosing a row goes the other way, into the session's current part, and showing_
 * stops ShowModel's own row changes from doing the same.
 */
#include "editors/LayerListPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "edit/LayerEdit.h"
#include "editors/PartSwatches.h"
#include "editors/PatternTablePanel.h"
#include "editors/SectionEditor.h"
#include "editors/SwatchRowDelegate.h"
#include "model/Texture.h"

namespace {

// Kept in the order of PartEditor, because the constructor casts a label's index to it: index 3 is
// both "Rotate" and kRotate.
const char *const kPartLabels[] = {"Pigment", "Normal", "Finish", "Rotate", "Scale", "Translate"};

// What a row says of its pigment, beside the swatch: "Layer 2: Marble".
QString RowText(const QString &name, const Texture &shown)
{
    const Pigment &pigment = *shown.pigment;
    // A type within the enum's range may index the name table; any other is named by the pattern
    // keyword in the extras.
    const std::string kind = pigment.type >= 0 && pigment.type < kPigmentTypeCount
                                 ? nicePigmentTypeStrings[pigment.type]
                                 : PatternTablePanel::LabelOf(pigment.extras.Get().pattern.c_str());
    return kind.empty() ? name : name + QStringLiteral(": ") + QString::fromStdString(kind);
}

}  // namespace

// Builds the widgets only. The rows stay empty until ShowModel runs, which happens first when the
// panel is attached to a window.
LayerListPanel::LayerListPanel(kit::Rect frame, EditSession *session, PartSwatches *swatches)
    : kit::View(frame, "Layers", kit::kFollowAll, kit::kWillDraw), SessionClient(session), swatches_(swatches)
{
    SetViewColor(kit::PanelBackgroundColor());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    kit::View *title = SectionEditor::NewTitleBand(kit::Rect(0, 0, 200, 37), "Layers");
    title->SetResizingMode(kit::kFollowLeft | kit::kFollowTop);
    title->setFixedHeight(25);
    title->MoveTo(0, 0);
    AddChild(title);
    layout->addWidget(title);
    auto *hint = new QLabel(QStringLiteral("Highest first; each layer covers the ones under it where it is opaque."),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    layers = new QListWidget(this);
    layers->setObjectName(QStringLiteral("layers"));
    // The delegate gets a lookup rather than pointers, so each call reads shown_ as ShowModel last
    // left it.
    layers->setItemDelegate(new SwatchRowDelegate(layers, [this](int row) { return Shown(row); }, swatches));
    layout->addWidget(layers, 1);

    auto *stack = new QGridLayout();
    addButton = new QPushButton(QStringLiteral("Add"), this);
    duplicateButton = new QPushButton(QStringLiteral("Duplicate"), this);
    deleteButton = new QPushButton(QStringLiteral("Delete"), this);
    upButton = new QPushButton(QStringLiteral("Up"), this);
    downButton = new QPushButton(QStringLiteral("Down"), this);
    addButton->setToolTip(QStringLiteral("Add a layer over the chosen one"));
    duplicateButton->setToolTip(QStringLiteral("Put a copy of the chosen one over it"));
    upButton->setToolTip(QStringLiteral("Move the chosen layer up the stack"));
    downButton->setToolTip(QStringLiteral("Move the chosen layer down the stack"));
    stack->addWidget(addButton, 0, 0);
    stack->addWidget(duplicateButton, 0, 1);
    stack->addWidget(deleteButton, 0, 2);
    stack->addWidget(upButton, 1, 0);
    stack->addWidget(downButton, 1, 1);
    layout->addLayout(stack);
    connect(addButton, &QPushButton::clicked, this, [this] { Add(false); });
    connect(duplicateButton, &QPushButton::clicked, this, [this] { Add(true); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { Delete(); });
    // Up is +1 because a higher index lies higher in the stack: of three layers, moving layer 0 to
    // 1 takes it from row 2 to row 1.
    connect(upButton, &QPushButton::clicked, this, [this] { Move(1); });
    connect(downButton, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(layers, &QListWidget::currentRowChanged, this, [this](int row) { Chosen(row); });

    // ShowModel hides these together when the current part is an entry inside a pattern, which has
    // no layers.
    stackOnly_ = {title, hint, layers, addButton, duplicateButton, deleteButton, upButton, downButton};
    partsLabel_ = new QLabel(QStringLiteral("Edit the chosen one's:"), this);
    layout->addWidget(partsLabel_);
    auto *parts = new QGridLayout();
    // Buttons 0 to 2 fill grid row 0 and 3 to 5 fill row 2, leaving row 1 for the level menu;
    // button 4, "Scale", lands in row 2, column 1.
    for (int i = 0; i < 6; ++i) {
        auto *button = new QPushButton(QString::fromUtf8(kPartLabels[i]), this);
        // The transformations in a row of their own, under the level menu.
        parts->addWidget(button, i < 3 ? 0 : 2, i % 3);
        // The index is captured by value, but the level is read at the click, so it does not
        // matter that the combo box is only made after this loop.
        connect(button, &QPushButton::clicked, this, [this, i] {
            if (open_)
                open_(PartEditor(i), Level(level->currentIndex()));
        });
        partButtons.push_back(button);
    }
    level = new QComboBox(this);
    level->setObjectName(QStringLiteral("transformation level"));
    // In the order of Level, since the current index is cast to it.
    level->addItems({QStringLiteral("Its own transformations"), QStringLiteral("Its pigment's"),
                     QStringLiteral("Its normal's")});
    parts->addWidget(level, 1, 0, 1, 3);
    layout->addLayout(parts);
    // Takes the room of the list while the list is not there.
    layout->addStretch(0);
}

LayerListPanel::~LayerListPanel()
{
    // The swatch source is not owned and may outlive the panel, so it is told to drop each row's
    // texture. base_ is still alive here, as members are destroyed after this body.
    if (swatches_ != nullptr)
        for (const Texture *shown : shown_)
            swatches_->Forget(shown);
}

void LayerListPanel::AttachedToWindow()
{
    kit::View::AttachedToWindow();
    Watch(true);
    ShowModel();
}

void LayerListPanel::DetachedFromWindow()
{
    Watch(false);
    kit::View::DetachedFromWindow();
}

size_t LayerListPanel::LayerCount() const
{
    const Texture *texture = Session() != nullptr ? Session()->Current() : nullptr;
    return texture != nullptr ? texture->extras.Get().layers.size() : 0;
}

int LayerListPanel::RowOf(const PartPath &path) const
{
    // With three layers, layer 2 is row 0, layer 0 is row 2, and the texture itself, whose layer
    // index is negative, is row 3.
    const int32_t layer = path.LayerIndex();
    return layer < 0 ? int(LayerCount()) : int(LayerCount()) - 1 - layer;
}

PartPath LayerListPanel::PathOfRow(int row) const
{
    // The inverse of RowOf. The last row equals the layer count and gives the empty path, which
    // means the texture itself; so does a row outside the list.
    const int count = int(LayerCount());
    return row < 0 || row >= count ? PartPath() : PartPath::Layer(size_t(count - 1 - row));
}

Texture *LayerListPanel::Shown(int row) const
{
    // Checked against shown_ and not the model's layer count, since the two can differ between an
    // edit and the next ShowModel.
    return row >= 0 && size_t(row) < shown_.size() ? shown_[size_t(row)] : nullptr;
}

int32_t LayerListPanel::ChosenLayer() const { return Session() != nullptr ? Session()->CurrentPath().LayerIndex() : -1; }

void LayerListPanel::ShowModel()
{
    Texture *texture = Session() != nullptr ? Session()->Current() : nullptr;
    std::vector<Texture *> shown;
    if (texture != nullptr) {
        // The texture itself without its layers, made again when it changed.
        auto base = LayerEdit::CopyAsLayer(*texture);
        // Comparing the text lets an unchanged base keep its object, and so the pointer its swatch
        // is known by. If no copy could be made, an existing base_ stays.
        if (base_ == nullptr || (base != nullptr && base->Text(0) != base_->Text(0)))
            base_ = std::move(base);
        const auto &stack = texture->extras.Get().layers;
        for (auto layer = stack.rbegin(); layer != stack.rend(); ++layer)
            shown.push_back(layer->get());
        // The base comes last, so there is one row more than there are layers.
        shown.push_back(base_.get());
    }
    if (swatches_ != nullptr) {
        // Replacing base_ above has already deleted the texture the old last row pointed to, so
        // old serves only as an address here and must not be dereferenced.
        for (const Texture *old : shown_)
            if (std::find(shown.begin(), shown.end(), old) == shown.end())
                swatches_->Forget(old);
        // Those shown before are asked again once they settle (unchanged
        // ones keep their key); a new row asks when it is first drawn.
        for (Texture *part : shown)
            if (std::find(shown_.begin(), shown_.end(), part) != shown_.end())
                swatches_->Changed(part);
    }
    shown_ = std::move(shown);
    // Done only after shown_ was replaced, so no row still points at the base being deleted.
    if (texture == nullptr)
        base_.reset();

    // Removing items and setting the current row emit currentRowChanged, just as a click does.
    // Without this flag Chosen would write a half-updated selection back to the session.
    showing_ = true;
    const int rows = int(shown_.size());
    // Items are reused and only the surplus is removed. takeItem hands ownership to the caller,
    // hence the delete.
    while (layers->count() > rows)
        delete layers->takeItem(layers->count() - 1);
    while (layers->count() < rows)
        layers->addItem(QString());
    // Layers are numbered from 1 at the bottom: with three rows, row 0 reads "Layer 2", row 1
    // "Layer 1" and row 2 "Base texture".
    for (int row = 0; row < rows; ++row)
        layers->item(row)->setText(RowText(row == rows - 1 ? QStringLiteral("Base texture")
                                                           : QStringLiteral("Layer %1").arg(rows - 1 - row),
                                           *shown_[size_t(row)]));
    if (texture != nullptr)
        layers->setCurrentRow(RowOf(Session()->CurrentPath()));
    // A swatch can change while the row's text stays the same, so a repaint is asked for in any
    // case.
    layers->viewport()->update();
    showing_ = false;

    const size_t count = LayerCount();
    const int32_t layer = ChosenLayer();
    // POV-Ray layers no patterned texture, so such a texture takes none.
    const bool room = texture != nullptr && count < Texture::kMaxLayers && !texture->IsPatterned();
    addButton->setEnabled(room);
    duplicateButton->setEnabled(room);
    deleteButton->setEnabled(layer >= 0);
    // The top layer cannot go up: with three layers, layer 2 fails 2 + 1 < 3. Layer 0 cannot go
    // down, because the texture itself stays at the bottom.
    upButton->setEnabled(layer >= 0 && size_t(layer) + 1 < count);
    downButton->setEnabled(layer > 0);
    for (QPushButton *button : partButtons)
        button->setEnabled(texture != nullptr);
    // One step that is not a layer step is enough: a path to a layer alone keeps the list, a path
    // to a map entry within that layer hides it.
    bool entry = false;
    if (texture != nullptr)
        for (const PartPath::Step &step : Session()->CurrentPath().Steps())
            entry = entry || step.kind != PartPath::Kind::kLayer;
    for (QWidget *widget : stackOnly_)
        widget->setVisible(!entry);
    // The last item must remain the stretch that the constructor adds at the end; it takes the
    // free room while the list is hidden.
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->setStretch(column->count() - 1, entry ? 1 : 0);
    partsLabel_->setText(entry ? QStringLiteral("Edit this texture's:") : QStringLiteral("Edit the chosen one's:"));
}

void LayerListPanel::Chosen(int row)
{
    // Qt reports row -1 when no row is current, which is not a choice of the texture itself.
    if (showing_ || Session() == nullptr || row < 0)
        return;
    Session()->SelectPart(PathOfRow(row));
}

// The new layer goes one index above the chosen one: layer 1 chosen gives 2, and the texture
// itself, at -1, gives 0.
void LayerListPanel::Add(bool copy)
{
    Texture *texture = Session() != nullptr ? Session()->Current() : nullptr;
    if (texture == nullptr)
        return;
    // Over the chosen one: over the texture itself is the lowest place.
    const size_t at = size_t(ChosenLayer() + 1);
    std::unique_ptr<Texture> layer = copy ? LayerEdit::CopyAsLayer(*Current()) : LayerEdit::NewLayer();
    Apply(LayerEdit::Add(copy ? "Duplicate layer" : "Add layer", texture, at, std::move(layer)));
    ShowModel();
}

// Only layers can be deleted; with the texture itself chosen, ChosenLayer is -1 and nothing
// happens.
void LayerListPanel::Delete()
{
    Texture *texture = Session() != nullptr ? Session()->Current() : nullptr;
    if (texture == nullptr || ChosenLayer() < 0)
        return;
    Apply(LayerEdit::Delete(texture, size_t(ChosenLayer())));
    ShowModel();
}

// Moves the chosen layer by one place, +1 up or -1 down. The lower end is checked here; at the
// upper end ShowModel disables the Up button.
void LayerListPanel::Move(int by)
{
    Texture *texture = Session() != nullptr ? Session()->Current() : nullptr;
    const int32_t layer = ChosenLayer();
    if (texture == nullptr || layer < 0 || layer + by < 0)
        return;
    Apply(LayerEdit::Move(texture, size_t(layer), size_t(layer + by)));
    ShowModel();
}
