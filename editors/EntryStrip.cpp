#include "editors/EntryStrip.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cfloat>

#include "editors/PartSwatches.h"
#include "editors/PatternPanel.h"
#include "editors/SwatchRowDelegate.h"
#include "model/PovLanguage.h"
#include "model/Texture.h"
#include "widgets/FloatSlider.h"

namespace {

// The menu's name of a part's pattern ("Marble", "Color").
template <class Part>
const char *KindName(const Part &part, const char *const *names, int32_t count, PovLanguage::Use use)
{
    // A type outside the name table is looked up by the pattern keyword kept in the extras, and a
    // keyword the language table does not know reads "Pattern".
    if (part.type >= 0 && part.type < count)
        return names[part.type];
    const PovLanguage::Pattern *pattern = PovLanguage::FindPattern(part.extras.Get().pattern, use);
    return pattern != nullptr ? pattern->menuName : "Pattern";
}

// A texture that shows the entry as a swatch: the entry itself for a
// texture; a pigment over the default finish; a normal on white.
std::unique_ptr<Texture> StandIn(const PartAt &entry)
{
    auto texture = std::make_unique<Texture>();
    if (entry.texture != nullptr) {
        const kit::Message archive = entry.texture->Flatten();
        texture->Unflatten(&archive);
        texture->SetName("");
    } else if (entry.pigment != nullptr) {
        const kit::Message archive = entry.pigment->Flatten();
        texture->pigment->Unflatten(&archive, 1);
    } else if (entry.normal != nullptr) {
        const kit::Message archive = entry.normal->Flatten();
        texture->normal->Unflatten(&archive, 1);
        texture->pigment->color1 = Color(1, 1, 1);
    }
    return texture;
}

}  // namespace

EntryStrip::EntryStrip(kit::Rect frame, EditSession *session, PartSwatches *swatches)
    : kit::View(frame, "entries", kit::kFollowLeft | kit::kFollowTop, kit::kWillDraw), SessionClient(session),
      swatches_(swatches)
{
    SetViewColor(kit::PanelBackgroundColor());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    entries = new QListWidget(this);
    entries->setObjectName(QStringLiteral("entries"));
    entries->setItemDelegate(new SwatchRowDelegate(entries, [this](int row) { return Shown(row); }, swatches));
    // Four rows show; a longer map scrolls.
    entries->setMinimumHeight(3 * (SwatchRowDelegate::kSwatch + 4));
    entries->setMaximumHeight(4 * (SwatchRowDelegate::kSwatch + 4) + 4);
    layout->addWidget(entries);

    auto *buttons = new QGridLayout();
    buttons->setSpacing(4);
    addButton = new QPushButton(QStringLiteral("Add"), this);
    duplicateButton = new QPushButton(QStringLiteral("Duplicate"), this);
    deleteButton = new QPushButton(QStringLiteral("Delete"), this);
    upButton = new QPushButton(QStringLiteral("Up"), this);
    downButton = new QPushButton(QStringLiteral("Down"), this);
    openButton = new QPushButton(QStringLiteral("Open"), this);
    addButton->setToolTip(QStringLiteral("Add an entry after the chosen one"));
    duplicateButton->setToolTip(QStringLiteral("Put a copy of the chosen entry after it"));
    openButton->setToolTip(QStringLiteral("Edit the chosen entry (or double-click it)"));
    const QPushButton *order[] = {addButton, duplicateButton, deleteButton, upButton, downButton, openButton};
    for (int i = 0; i < 6; ++i)
        buttons->addWidget(const_cast<QPushButton *>(order[i]), i / 3, i % 3);
    // The word is both the button's text and the editor name passed to the opener, so changing one
    // changes the other. The lambda may keep the bare pointer because string literals last as long
    // as the program.
    for (const char *transform : {"Rotate", "Scale", "Translate"}) {
        auto *button = new QPushButton(QString::fromUtf8(transform), this);
        button->setToolTip(QStringLiteral("The chosen entry's own %1").arg(QString::fromUtf8(transform).toLower()));
        buttons->addWidget(button, 2, int(transformButtons.size()));
        connect(button, &QPushButton::clicked, this, [this, transform] { OpenChosen(transform); });
        transformButtons.push_back(button);
    }
    layout->addLayout(buttons);

    valueRow = new FloatSlider(kit::Rect(0, 0, 200, 20), "Entry value", FittingDivider({"Entry value"}, 50));
    valueRow->SetRange(0, 1);
    // A map's values beyond 0..1 only repeat the ends, but average's
    // weights take any number.
    valueRow->SetAcceptedRange(-FLT_MAX, FLT_MAX);
    valueRow->SetKeyIncrementValue(0.005f);
    valueRow->SetBarColor(kGreyBarColor);
    valueRow->SetResizingMode(kit::kFollowLeft | kit::kFollowTop);
    valueRow->setMinimumHeight(valueRow->height());
    AddChild(valueRow);
    layout->addWidget(valueRow);

    // With row 2 chosen, Add gets 2 and row 3 is chosen afterwards. With no row chosen,
    // currentRow() is -1, so Add gets 0 and row 0 is chosen.
    connect(addButton, &QPushButton::clicked, this,
            [this] { Change(Entries().Add(size_t(std::max(0, entries->currentRow()))), entries->currentRow() + 1); });
    connect(duplicateButton, &QPushButton::clicked, this, [this] {
        if (entries->currentRow() >= 0)
            Change(Entries().Duplicate(size_t(entries->currentRow())), entries->currentRow() + 1);
    });
    // The count is still the one before the deletion, so count - 2 is the last row left. Of four
    // rows, deleting row 3 chooses row 2 and deleting row 1 chooses the entry that moved up into
    // row 1; deleting the only row gives -1, no choice.
    connect(deleteButton, &QPushButton::clicked, this, [this] {
        const int row = entries->currentRow();
        if (row >= 0)
            Change(Entries().Delete(size_t(row)), std::min(row, entries->count() - 2));
    });
    // The test for row + by keeps Up on row 0 from turning -1 into a huge size_t. The lower end is
    // kept by ShowModel, which disables Down on the last row.
    for (auto [button, by] : {std::pair(upButton, -1), std::pair(downButton, 1)})
        connect(button, &QPushButton::clicked, this, [this, by = by] {
            const int row = entries->currentRow();
            if (row >= 0 && row + by >= 0)
                Change(Entries().Move(size_t(row), size_t(row + by)), row + by);
        });
    connect(openButton, &QPushButton::clicked, this, [this] { OpenChosen(); });
    connect(entries, &QListWidget::itemActivated, this, [this] { OpenChosen(); });
    // ShowModel can itself change the chosen row, so without the showing_ test it would be entered
    // again from its own signal.
    connect(entries, &QListWidget::currentRowChanged, this, [this] {
        if (!showing_)
            ShowModel();
    });
    valueRow->SetChangeHandler([this](uint32_t stroke) {
        const int row = entries->currentRow();
        if (row >= 0)
            Change(Entries().SetValue(size_t(row), valueRow->GetValue(), stroke), row);
    });
}

EntryStrip::~EntryStrip()
{
    // The swatch drawer is used here, so it has to outlive the strip.
    if (swatches_ != nullptr)
        for (const auto &shown : shown_)
            swatches_->Forget(shown.get());
}

void EntryStrip::AttachedToWindow()
{
    kit::View::AttachedToWindow();
    Watch(true);
    ShowModel();
}

void EntryStrip::DetachedFromWindow()
{
    Watch(false);
    kit::View::DetachedFromWindow();
}

void EntryStrip::SetEntries(PartEntries::Of of, bool valued)
{
    // A row number means nothing among entries of another kind, so the choice is dropped and the
    // strip starts at the first entry; the same kind keeps its row.
    if (of != of_)
        entries->setCurrentRow(-1);
    of_ = of;
    valued_ = valued;
    ShowModel();
}

Texture *EntryStrip::Shown(int row) const
{
    // The strip owns the texture, and the pointer holds only until the next ShowModel, which may
    // replace it.
    return row >= 0 && size_t(row) < shown_.size() ? shown_[size_t(row)].get() : nullptr;
}

QString EntryStrip::RowText(int row) const
{
    // The row is raised to 0 before the cast, as -1 would become a huge index; the test below
    // still answers a negative row with an empty text.
    const PartAt entry = Entries().EntryAt(size_t(std::max(row, 0)));
    if (row < 0 || !entry.Found())
        return QString();
    const char *kind = "";
    // A texture entry is named after its pigment's pattern.
    if (entry.texture != nullptr)
        kind = KindName(*entry.texture->pigment, nicePigmentTypeStrings, kPigmentTypeCount, PovLanguage::kPigment);
    else if (entry.pigment != nullptr)
        kind = KindName(*entry.pigment, nicePigmentTypeStrings, kPigmentTypeCount, PovLanguage::kPigment);
    else
        kind = KindName(*entry.normal, niceNormalTypeStrings, kNormalTypeCount, PovLanguage::kNormal);
    const QString what = QString::fromUtf8(kind);
    if (!valued_)
        return what;
    return QStringLiteral("%1  %2")
        .arg(QString::fromStdString(FloatSlider::FormatValue(Entries().ValueAt(size_t(row)))), what);
}

void EntryStrip::ShowModel()
{
    const PartEntries held = Entries();
    const int count = int(held.Count());
    // A stand-in per entry, kept while its text is the same so its swatch
    // stays; a new one asks for its swatch when it is first drawn.
    std::vector<std::unique_ptr<Texture>> shown;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<Texture> standIn = StandIn(held.EntryAt(size_t(i)));
        if (size_t(i) < shown_.size() && shown_[size_t(i)] != nullptr && shown_[size_t(i)]->Text(0) == standIn->Text(0))
            standIn = std::move(shown_[size_t(i)]);
        shown.push_back(std::move(standIn));
    }
    // What is still in shown_ was not taken over above; slots that were moved from are null. This
    // has to come before the assignment, which destroys these textures.
    if (swatches_ != nullptr)
        for (const auto &old : shown_)
            if (old != nullptr)
                swatches_->Forget(old.get());
    shown_ = std::move(shown);

    showing_ = true;
    // Items are added or removed at the end and reused otherwise, so that the chosen row survives
    // a reload. takeItem gives up ownership, hence the delete.
    while (entries->count() > count)
        delete entries->takeItem(entries->count() - 1);
    while (entries->count() < count)
        entries->addItem(QString());
    for (int row = 0; row < count; ++row)
        entries->item(row)->setText(RowText(row));
    if (entries->currentRow() < 0 && count > 0)
        entries->setCurrentRow(0);
    entries->viewport()->update();
    showing_ = false;

    const int row = entries->currentRow();
    const bool chosen = row >= 0 && row < count;
    // Add and Duplicate stop at kMaxEntries. Add needs no chosen row, so an empty list can be
    // started.
    const bool room = held.Found() && size_t(count) < PartNesting::kMaxEntries;
    addButton->setEnabled(room);
    duplicateButton->setEnabled(room && chosen);
    deleteButton->setEnabled(chosen);
    upButton->setEnabled(chosen && row > 0);
    downButton->setEnabled(chosen && row + 1 < count);
    openButton->setEnabled(chosen);
    for (QPushButton *button : transformButtons)
        button->setEnabled(chosen);
    valueRow->setVisible(valued_);
    valueRow->SetEnabled(chosen);
    if (chosen)
        valueRow->SetValue(held.ValueAt(size_t(row)));
}

void EntryStrip::Change(std::unique_ptr<Edit> step, int chosen)
{
    // No step means nothing to change, and the chosen row stays as it is.
    if (step == nullptr)
        return;
    Apply(std::move(step));
    showing_ = true;
    // Clearing the choice makes ShowModel fall back to row 0, which is what remains chosen when
    // `chosen` is out of range and the list is not empty.
    entries->setCurrentRow(-1);
    showing_ = false;
    ShowModel();
    if (chosen >= 0 && chosen < entries->count()) {
        showing_ = true;
        entries->setCurrentRow(chosen);
        showing_ = false;
        // The row signal was held back by showing_, so the buttons and the value row are brought
        // to the newly chosen row here.
        ShowModel();
    }
}

void EntryStrip::OpenChosen(const std::string &editor)
{
    const int row = entries->currentRow();
    if (row < 0 || size_t(row) >= Entries().Count() || Session() == nullptr)
        return;
    // The path is taken before SelectPart, which makes the entry the part being edited; after that
    // Entries() would mean the entry's own entries. The opener runs only if the selection
    // succeeded.
    const PartPath path = Entries().PathOf(size_t(row));
    if (Session()->SelectPart(path) && open_)
        open_(path, editor);
}
