/*
 * Shows the slope map of the current normal as a three-column table and turns typed cells, Add and
 * Delete into edits of the session. Every change takes the same path: copy the map that Held
 * returns, alter the copy, and hand it to Change, which applies it as one edit and refills the
 * table through ShowModel. The table holds only text made from the model or just typed, and
 * showing_ tells the panel's own writes to cells from the user's. The panel watches the session
 * only while it is attached to a window.
 */
#include "editors/SlopeMapPanel.h"

#include <QHBoxLayout>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "edit/SetFieldEdit.h"
#include "model/Texture.h"
#include "kit/FieldEvents.h"
#include "widgets/FloatSlider.h"

namespace {

std::vector<SlopeEntry> *Slopes(Normal &normal) { return &normal.extras.Edit().parts.slopes; }

// Indexed by table column, both to fill the cells and to store a typed one, so the order must
// match the header labels Value, Height and Slope.
float SlopeEntry::*const kColumns[] = {&SlopeEntry::value, &SlopeEntry::height, &SlopeEntry::slope};

// A cell is typed in as every number field of the editors is: Ctrl+Z is the
// document's undo, not the cell's own.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // A plain line edit accepts any text; CellTyped does the checking once the cell has
        // changed.
        auto *field = new QLineEdit(parent);
        kit::LeaveUndoKeysToWindow(field);
        return field;
    }
};

}  // namespace

SlopeMapPanel::SlopeMapPanel(kit::Rect frame, EditSession *session)
    : kit::View(frame, "slope map", kit::kFollowLeft | kit::kFollowTop, kit::kWillDraw), SessionClient(session)
{
    SetViewColor(kit::PanelBackgroundColor());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    rows = new QTableWidget(0, 3, this);
    rows->setObjectName(QStringLiteral("slope map"));
    rows->setHorizontalHeaderLabels({QStringLiteral("Value"), QStringLiteral("Height"), QStringLiteral("Slope")});
    rows->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    rows->verticalHeader()->setVisible(false);
    rows->setItemDelegate(new CellDelegate(rows));
    rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    rows->setSelectionMode(QAbstractItemView::SingleSelection);
    // Room for three to five rows: with a header of 24 and rows of 30 the table is between 118 and
    // 178 pixels high, and a longer map scrolls.
    rows->setMinimumHeight(rows->horizontalHeader()->sizeHint().height() + 3 * rows->verticalHeader()->defaultSectionSize() + 4);
    rows->setMaximumHeight(rows->horizontalHeader()->sizeHint().height() + 5 * rows->verticalHeader()->defaultSectionSize() + 4);
    layout->addWidget(rows);
    auto *buttons = new QHBoxLayout();
    addButton = new QPushButton(QStringLiteral("Add"), this);
    deleteButton = new QPushButton(QStringLiteral("Delete"), this);
    addButton->setToolTip(QStringLiteral("Add an entry after the chosen one"));
    buttons->addWidget(addButton);
    buttons->addWidget(deleteButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // ShowModel's own setText and setItem calls also raise cellChanged; without this test each
    // refill would come back as typed input.
    connect(rows, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!showing_)
            CellTyped(row, column);
    });
    connect(rows, &QTableWidget::currentCellChanged, this, [this] { deleteButton->setEnabled(rows->currentRow() >= 0); });
    connect(addButton, &QPushButton::clicked, this, [this] {
        const std::vector<SlopeEntry> *held = Held();
        if (held == nullptr || held->size() >= PartNesting::kMaxEntries)
            return;
        std::vector<SlopeEntry> slopes = *held;
        // After the chosen one, halfway to the next (or to 1), level.
        const size_t at = std::min(size_t(std::max(rows->currentRow(), -1) + 1), slopes.size());
        SlopeEntry added;
        // Between values 0 and 0.5 the new entry gets 0.25; after a last entry at 1 it gets 1, and
        // an empty map starts at 0. The max keeps the result from falling below the entry before
        // it when the next one is lower.
        const float before = at > 0 ? slopes[at - 1].value : 0.0f;
        const float after = at < slopes.size() ? slopes[at].value : 1.0f;
        added.value = at > 0 || at < slopes.size() ? (before + std::max(before, after)) / 2 : 0.0f;
        added.height = at > 0 ? slopes[at - 1].height : 0.0f;
        slopes.insert(slopes.begin() + std::ptrdiff_t(at), added);
        Change(std::move(slopes), int(at));
    });
    connect(deleteButton, &QPushButton::clicked, this, [this] {
        const std::vector<SlopeEntry> *held = Held();
        const int row = rows->currentRow();
        if (held == nullptr || row < 0 || size_t(row) >= held->size())
            return;
        std::vector<SlopeEntry> slopes = *held;
        slopes.erase(slopes.begin() + row);
        // Deleting the last of three rows chooses row 1; deleting the only row gives -1, which
        // Change takes as no row to choose.
        Change(std::move(slopes), std::min(row, int(slopes.size()) - 1));
    });
}

SlopeMapPanel::~SlopeMapPanel() = default;

void SlopeMapPanel::AttachedToWindow()
{
    kit::View::AttachedToWindow();
    Watch(true);
    ShowModel();
}

void SlopeMapPanel::DetachedFromWindow()
{
    Watch(false);
    kit::View::DetachedFromWindow();
}

std::vector<SlopeEntry> SlopeMapPanel::StartingMap()
{
    return {{0.0f, 0.0f, 1.0f}, {0.5f, 1.0f, 0.0f}, {1.0f, 0.0f, -1.0f}};
}

// Null means no current normal; a normal with an empty map gives an empty vector instead, so Add
// still works on it.
const std::vector<SlopeEntry> *SlopeMapPanel::Held() const
{
    const Normal *normal = CurrentNormal();
    return normal != nullptr ? &normal->extras.Get().parts.slopes : nullptr;
}

void SlopeMapPanel::ShowModel()
{
    const std::vector<SlopeEntry> *held = Held();
    const int count = held != nullptr ? int(held->size()) : 0;
    showing_ = true;
    rows->setRowCount(count);
    for (int row = 0; row < count; ++row)
        for (int column = 0; column < 3; ++column) {
            const QString text = QString::fromStdString(FloatSlider::FormatValue((*held)[size_t(row)].*kColumns[column]));
            if (QTableWidgetItem *item = rows->item(row, column))
                item->setText(text);
            else
                rows->setItem(row, column, new QTableWidgetItem(text));
        }
    showing_ = false;
    addButton->setEnabled(held != nullptr && size_t(count) < PartNesting::kMaxEntries);
    deleteButton->setEnabled(rows->currentRow() >= 0 && rows->currentRow() < count);
}

void SlopeMapPanel::Change(std::vector<SlopeEntry> slopes, int chosen)
{
    Apply(std::make_unique<SetFieldEdit<std::vector<SlopeEntry>>>("Slope map", Target(), &Slopes, std::move(slopes)));
    ShowModel();
    if (chosen >= 0 && chosen < rows->rowCount())
        rows->setCurrentCell(chosen, 0);
}

void SlopeMapPanel::CellTyped(int row, int column)
{
    const std::vector<SlopeEntry> *held = Held();
    QTableWidgetItem *item = rows->item(row, column);
    if (held == nullptr || item == nullptr || row < 0 || size_t(row) >= held->size() || column < 0 || column > 2)
        return;
    float typed = 0;
    if (!FloatSlider::ParseValue(item->text().toStdString(), &typed)) {
        // The text and the cell's place are taken before ShowModel, which puts the stored number
        // back into this same item.
        const std::string why = "\"" + item->text().toStdString() + "\" is not a number POV-Ray can take.";
        const QRect cell = rows->visualItemRect(item);
        ShowModel();
        QToolTip::showText(rows->viewport()->mapToGlobal(cell.bottomLeft()), QString::fromStdString(why), rows);
        QApplication::beep();
        return;
    }
    // Only the typed number is parsed; the others are copied from the model, so the formatting of
    // their cells does not alter them.
    std::vector<SlopeEntry> slopes = *held;
    slopes[size_t(row)].*kColumns[column] = typed;
    Change(std::move(slopes), row);
}
