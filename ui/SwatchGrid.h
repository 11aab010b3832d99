#pragma once
// The library as a grid of swatches with their names: a cell per texture, in
// the order given, as many columns as fit. The grid renders its swatches at
// its own size (64 to 128 pixels) through its own TextureSwatches, so the
// cells on screen come first and the cache keeps them for the next start.
//
// One cell is selected at most. A click, the arrow keys, Home/End and
// PageUp/PageDown select; the owner hears of every change the user makes
// (not of SetSelected), and of a click or Enter on the selected cell, which
// chooses it again. Only the rows of cells in view are drawn, so the
// grid scrolls 100,000 textures as smoothly as ten.

#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/View.h"
#include "render/SwatchCache.h"

class QScrollBar;
class Texture;
class TextureSwatches;

class SwatchGrid : public kit::View {
public:
    static constexpr int kSmallest = 64;
    static constexpr int kLargest = 128;

    SwatchGrid(kit::Rect frame, SwatchCache cache, int swatchSize);
    ~SwatchGrid() override;

    // What the grid shows; the selection stays when its texture is still there.
    void SetTextures(std::vector<Texture *> textures);
    const std::vector<Texture *> &Textures() const { return textures_; }

    // Clamped to kSmallest..kLargest; swatches of the new size are found in
    // the cache or rendered.
    void SetSwatchSize(int size);
    int SwatchSize() const;
    // The assumed_gamma of the swatches (TextureSwatches::SetGamma).
    void SetGamma(WorkingGamma gamma);
    // The POV-Ray program that renders them (SwatchRenderer::SetPovRayPath).
    void SetPovRayPath(const std::string &path);

    // Null deselects. Scrolls the cell into view.
    void SetSelected(Texture *texture);
    Texture *Selected() const { return selected_ < 0 ? nullptr : textures_[selected_]; }
    void SetSelectionHandler(std::function<void(Texture *)> handler) { onSelect_ = std::move(handler); }

    // The texture changed: its swatch follows once the edits settle.
    void TextureChanged(Texture *texture);
    // The texture has left the library: its cell goes (the selection with it).
    void Forget(const Texture *texture);

    int Columns() const;
    // The cell of the texture at `index`, in the view's coordinates.
    QRect CellRect(int index) const;
    int IndexAt(QPoint where) const;  // -1 between and after the cells
    QScrollBar *ScrollBar() const { return bar_; }

    void Draw(QPainter &painter, kit::Rect updateRect) override;
    void MouseDown(kit::Point where) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int CellWidth() const;
    int CellHeight() const;
    int ContentHeight() const;
    void SyncScrollBar();
    void ScrollToIndex(int index);
    void UserSelects(int index);
    // Tells the owner of the selected cell as if it had just been selected.
    void ChooseSelected();

    std::vector<Texture *> textures_;
    int selected_ = -1;
    std::function<void(Texture *)> onSelect_;
    SwatchCache cache_;
    WorkingGamma gamma_;
    std::string povRayPath_;  // empty: the renderer's default
    std::unique_ptr<TextureSwatches> swatches_;
    QPointer<QScrollBar> bar_;
};
