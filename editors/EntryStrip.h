#pragma once
// The entries a pattern blends, in the pigment and normal editors: a row
// per entry (its swatch, or its colour until the swatch comes; its value
// in a map; what it is), Add, Duplicate, Delete, Up and Down, the chosen
// entry's value, and Open, which makes that entry the part edited and has
// its editor shown. Each change is one step (edit/PartEntries).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edit/PartEntries.h"
#include "editors/SessionClient.h"
#include "kit/View.h"

class FloatSlider;
class PartSwatches;
class QLabel;
class QListWidget;
class QPushButton;

class EntryStrip : public kit::View, public SessionClient {
public:
    // `swatches` draws the rows' pictures (null: their colours alone).
    EntryStrip(kit::Rect frame, EditSession *session, PartSwatches *swatches);
    ~EntryStrip() override;

    // What the strip shows of the part being edited: its entries `of`,
    // with their values when `valued` (a map, average's weights; a list's
    // entries have none).
    void SetEntries(PartEntries::Of of, bool valued);
    // What Open does once the entry is the part edited: the host shows its
    // editor ("" its own; "Rotate", "Scale", "Translate" its
    // transformation's).
    void SetOpener(std::function<void(const PartPath &, const std::string &)> open) { open_ = std::move(open); }

    void AttachedToWindow() override;
    void DetachedFromWindow() override;

    // The stand-in texture a row's picture shows, or null outside the list.
    Texture *Shown(int row) const;
    // What a row says: "0.25  Marble".
    QString RowText(int row) const;
    // Opens the chosen entry in that editor.
    void OpenChosen(const std::string &editor = std::string());

    QListWidget *entries = nullptr;
    QPushButton *addButton = nullptr;
    QPushButton *duplicateButton = nullptr;
    QPushButton *deleteButton = nullptr;
    QPushButton *upButton = nullptr;
    QPushButton *downButton = nullptr;
    QPushButton *openButton = nullptr;
    // The chosen entry's own rotate, scale and translate.
    std::vector<QPushButton *> transformButtons;
    FloatSlider *valueRow = nullptr;

private:
    void ShowModel() override;
    PartEntries Entries() const { return PartEntries(Target(), of_); }
    // Applies a step of the strip and keeps row `chosen` chosen.
    void Change(std::unique_ptr<Edit> step, int chosen);

    PartSwatches *swatches_;
    PartEntries::Of of_ = PartEntries::Of::kPigments;
    bool valued_ = true;
    std::function<void(const PartPath &, const std::string &)> open_;
    // A texture showing each entry as its swatch renders it.
    std::vector<std::unique_ptr<Texture>> shown_;
    bool showing_ = false;
};
