#pragma once
// The texture's own editor: the textures stacked over it, as POV-Ray
// layers them, each with its swatch, the highest first and the texture
// itself at the bottom. Add, Duplicate, Delete, Up and Down are each one
// step; choosing a row makes that layer the part the editors edit (the
// session's current part, no step), and the part buttons open its pigment,
// normal, finish and transformation editors. For a texture inside a
// pattern (an entry of a texture map), which has no layers, it shows the
// part buttons alone.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "editors/SessionClient.h"
#include "kit/View.h"

class PartSwatches;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class LayerListPanel : public kit::View, public SessionClient {
public:
    // The editors a part button opens, in the order of the buttons.
    enum class PartEditor : int32_t { kPigment, kNormal, kFinish, kRotate, kScale, kTranslate };
    // Whose rotate, scale or translate those buttons open.
    enum class Level : int32_t { kTexture, kPigment, kNormal };

    // `swatches` draws the rows' pictures (null: none).
    LayerListPanel(kit::Rect frame, EditSession *session, PartSwatches *swatches);
    ~LayerListPanel() override;

    // What a part button does: the host shows that editor (a transformation
    // of the level chosen beside those buttons).
    void SetOpener(std::function<void(PartEditor, Level)> open) { open_ = std::move(open); }

    void AttachedToWindow() override;
    void DetachedFromWindow() override;

    // The row of a part: 0 the highest layer, the last the texture itself.
    int RowOf(const PartPath &path) const;
    PartPath PathOfRow(int row) const;
    // The texture a row shows (for a layer the layer, for the texture itself
    // a copy without its layers); null outside the list.
    Texture *Shown(int row) const;

    QListWidget *layers = nullptr;
    QPushButton *addButton = nullptr;
    QPushButton *duplicateButton = nullptr;
    QPushButton *deleteButton = nullptr;
    QPushButton *upButton = nullptr;
    QPushButton *downButton = nullptr;
    std::vector<QPushButton *> partButtons;
    // The level of the transformation buttons: the chosen one's own, its
    // pigment's or its normal's.
    QComboBox *level = nullptr;

private:
    void ShowModel() override;
    size_t LayerCount() const;
    // The chosen layer's index, or -1 for the texture itself.
    int32_t ChosenLayer() const;
    void Add(bool copy);
    void Delete();
    void Move(int by);
    void Chosen(int row);

    PartSwatches *swatches_;
    std::function<void(PartEditor, Level)> open_;
    // The texture itself alone, as its row shows it.
    std::unique_ptr<Texture> base_;
    std::vector<Texture *> shown_;  // what each row shows, top row first
    bool showing_ = false;
    // What only a stack of layers shows.
    std::vector<QWidget *> stackOnly_;
    QLabel *partsLabel_ = nullptr;
};
