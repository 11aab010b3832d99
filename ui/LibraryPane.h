#pragma once
// The library column of the main window: a search field above the library,
// which shows as the tree or as a grid of swatches (View menu).
//
// Typing in the field narrows both to the textures whose names hold what
// was typed, ignoring case, at every key; Escape clears it and gives the
// whole tree back, Down or Enter goes to the list. The tree's selection is
// the window's: choosing a cell of the grid selects the same part of that
// texture in the tree (its Pigment at first), which shows its editor, and
// the grid follows the current texture, its edits, names, deletes and
// imports as the session tells them.

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <string>

#include "kit/View.h"

namespace kit {
class ListItem;
class Menu;
class MenuItem;
class TextControl;
}  // namespace kit
class LibraryDocument;
class LibraryTreeView;
class Settings;
class SwatchGrid;
class Texture;
struct EditChange;

class LibraryPane : public kit::View {
public:
    static constexpr int32_t kGridSizes[] = {64, 96, 128};

    // Shows the library of `document`; the view choices are kept in `settings`.
    LibraryPane(kit::Rect frame, LibraryDocument *document, Settings *settings);
    ~LibraryPane() override;

    LibraryTreeView *Tree() const { return tree_; }
    SwatchGrid *Grid() const { return grid_; }
    kit::TextControl *SearchField() const { return search_; }
    bool ShowsGrid() const { return showsGrid_; }
    // What the library is narrowed to; empty for all of it.
    const std::string &Search() const { return query_; }

    // The View menu, marked as the settings say; its items call the
    // members below.
    kit::Menu *NewViewMenu();
    // What the window's session did, shown in the tree and the grid.
    void SessionChanged(const EditChange &change);

    // Narrows the library to the names that hold `text` (empty: all of it).
    void SetSearch(const std::string &text);
    // The field takes the keyboard, its text selected (Ctrl+F).
    void Find();
    void ShowGrid(bool grid);
    // The settings' gamma and POV-Ray program, for the swatches of the tree
    // and of the grid.
    void SwatchSettingsChanged();
    void SetGridSwatchSize(int32_t size);

    // The list, not the search field, has the keyboard when the window opens.
    void AllAttached() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The field turns red while the search matches no texture.
    void ShowWhetherFound();
    // The tree's filter, as the search says; the list must be there.
    void ApplyFilter();
    bool Keeps(const kit::ListItem *item) const;
    // The grid takes the tree's texture rows that the search keeps, in the
    // tree's order.
    void RefreshGrid();
    void GridChosen(Texture *texture);
    // The list shown (tree or grid) takes the keyboard; with a search, the
    // first match is selected when the selection is none of them.
    void FocusList();
    // Shows the tree or the grid, and marks the menu items.
    void Present(bool grid);
    // While the grid is shown, the tree's swatches are not filled in for
    // the rows out of sight: the grid's cells in view get the machine.
    void PauseTreeFillIn(bool pause);

    LibraryDocument *document_;
    Settings *settings_;
    kit::TextControl *search_;
    LibraryTreeView *tree_;
    SwatchGrid *grid_;
    std::string query_;  // lower case
    bool showsGrid_ = false;
    bool treeFillInPaused_ = false;
    kit::MenuItem *treeItem_ = nullptr;
    kit::MenuItem *gridItem_ = nullptr;
    // Session changes come in bursts (an import): the grid and the field's
    // colour follow once.
    QTimer gridTimer_;
};
