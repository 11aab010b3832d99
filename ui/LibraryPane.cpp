/*
 * Keeps one search text and applies it to two views of the same library, a tree and a swatch grid,
 * of which one is visible at a time. Text reaches SetSearch from the field, from Escape or from a
 * session change, and is lowered into query_, which the tree's filter and RefreshGrid both test
 * names against. The grid is filled from the tree's rows, so it is refreshed after the tree has
 * changed: at once, or through a zero timer when changes come in bursts. The tree makes its list
 * only on joining a window, hence the checks of tree_->listView for null.
 */
#include "ui/LibraryPane.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <cctype>

#include "document/LibraryDocument.h"
#include "edit/Edit.h"
#include "edit/EditObserver.h"
#include "edit/EditSession.h"
#include "kit/Colors.h"
#include "kit/Menu.h"
#include "kit/MenuItem.h"
#include "kit/TextControl.h"
#include "model/Texture.h"
#include "settings/Settings.h"
#include "ui/LibraryList.h"
#include "ui/LibraryRow.h"
#include "ui/LibraryTreeView.h"
#include "ui/SwatchGrid.h"
#include "ui/TextureSwatches.h"

namespace {

constexpr float kFieldGap = 4;  // around the search field
// The field's background while no texture matches.
const QColor kNothingFound(255, 214, 214);

std::string Lower(const std::string &text)
{
    std::string lower = text;
    // The cast matters: tolower is undefined for a negative char, which a byte above 127 can be.
    for (char &c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// True when `name` holds `lowerPart` (already in lower case), ignoring the
// case of ASCII letters: texture names are POV-Ray identifiers.
bool NameHolds(const char *name, const std::string &lowerPart)
{
    // An empty search matches every name, so callers need no case of their own for it.
    if (lowerPart.empty())
        return true;
    const char first = lowerPart[0];
    for (const char *at = name; *at != '\0'; ++at) {
        if (std::tolower(static_cast<unsigned char>(*at)) != first)
            continue;
        // The first letter has matched, so comparing goes on from the second. For "Red_Marble" and
        // "mar", the scan stops at the M, i runs from 1 to 3, the length of the part, and the name
        // holds it. A name that ends early leaves i short.
        size_t i = 1;
        while (i < lowerPart.size() && at[i] != '\0' &&
               std::tolower(static_cast<unsigned char>(at[i])) == static_cast<unsigned char>(lowerPart[i]))
            ++i;
        if (i == lowerPart.size())
            return true;
    }
    return false;
}

}  // namespace

LibraryPane::LibraryPane(kit::Rect frame, LibraryDocument *document, Settings *settings)
    : kit::View(frame, "library pane", kit::kFollowLeft | kit::kFollowTopBottom, kit::kWillDraw | kit::kFrameEvents),
      document_(document),
      settings_(settings)
{
    SetViewColor(kit::PanelBackgroundColor());
    const kit::Rect bounds = Bounds();
    search_ = new kit::TextControl(kit::Rect(kFieldGap, kFieldGap, bounds.right - kFieldGap, 20), "search field", "",
                                   "", nullptr, kit::kFollowLeftRight | kit::kFollowTop);
    search_->LineEdit()->setPlaceholderText("Search textures");
    search_->LineEdit()->setClearButtonEnabled(true);
    // Lets eventFilter see Escape, Down and Enter before the field does.
    search_->LineEdit()->installEventFilter(this);
    QObject::connect(search_->LineEdit(), &QLineEdit::textChanged, this,
                     [this](const QString &text) { SetSearch(text.toStdString()); });
    AddChild(search_);

    const kit::Rect list(0, search_->Frame().bottom + kFieldGap, bounds.right, bounds.bottom);
    tree_ = new LibraryTreeView(list, document);
    tree_->settings = settings;
    // The tree calls this after it has taken textures, and by then it may have started filling in
    // its swatches. With the grid shown, that is paused here again.
    tree_->SetRowsListener([this] {
        gridTimer_.start();
        PauseTreeFillIn(showsGrid_);
    });
    AddChild(tree_);

    const KrTexPrefs &prefs = settings->Get();
    grid_ = new SwatchGrid(list, SwatchCache(), prefs.gridSwatchSize);
    grid_->SetGamma(prefs.gamma);
    grid_->SetPovRayPath(prefs.PovRayProgram());
    grid_->SetSelectionHandler([this](Texture *texture) { GridChosen(texture); });
    AddChild(grid_);

    // A single shot of 0 ms fires when the event loop next turns, and starting it again before
    // then only restarts it. An import that adds 200 textures in one go thus refreshes the grid
    // once.
    gridTimer_.setSingleShot(true);
    gridTimer_.setInterval(0);
    QObject::connect(&gridTimer_, &QTimer::timeout, this, [this] {
        // The grid comes first, because ShowWhetherFound reads the textures it holds.
        RefreshGrid();
        ShowWhetherFound();
    });
    showsGrid_ = !prefs.libraryGrid;
    // The menu items do not exist yet, and the tree may have no list; Present and what it calls
    // check for both.
    Present(prefs.libraryGrid);
}

LibraryPane::~LibraryPane() = default;

void LibraryPane::AllAttached()
{
    kit::View::AllAttached();
    if (showsGrid_)
        grid_->setFocus(Qt::OtherFocusReason);
    else if (tree_->listView != nullptr)
        tree_->listView->MakeFocus(true);
}

kit::Menu *LibraryPane::NewViewMenu()
{
    auto *view = new kit::Menu("View");
    view->AddCommand("Find texture", [this] { Find(); }, 'F');
    view->AddSeparatorItem();
    treeItem_ = view->AddCommand("Tree", [this] { ShowGrid(false); });
    gridItem_ = view->AddCommand("Grid", [this] { ShowGrid(true); });
    // Present keeps these two marks right from here on; until this menu is made, both pointers are
    // null and it skips them.
    treeItem_->SetMarked(!showsGrid_);
    gridItem_->SetMarked(showsGrid_);
    auto *sizes = new kit::Menu("Swatch size");
    sizes->SetRadioMode(true);
    for (int32_t size : kGridSizes) {
        const std::string label = std::to_string(size) + " px";
        sizes->AddCommand(label.c_str(), [this, size] { SetGridSwatchSize(size); })->SetMarked(size == grid_->SwatchSize());
    }
    view->AddItem(sizes);
    return view;
}

// Brings the tree up to date before the selection: a row has to exist, in its group, before it can
// be selected. One change can carry several flags, so each is tested on its own.
void LibraryPane::SessionChanged(const EditChange &change)
{
    Texture *current = document_->Session().Current();
    // The search never hides a texture that a command made current (a new
    // one, an undo) or gave a name it does not match: it ends.
    const bool concernsCurrent = (change.what & Edit::kCurrent) ||
                                 ((change.what & (Edit::kAdded | Edit::kName)) && change.texture == current);
    // Without a search NameHolds is true for any name, so nothing is cleared then.
    if (concernsCurrent && current != nullptr && !NameHolds(current->name, query_))
        SetSearch("");
    if (change.what & Edit::kRemoved) {
        tree_->RemoveTexture(change.texture);
        // The removed texture may be freed later, so the grid must let go of it now and not wait
        // for the timer.
        grid_->Forget(change.texture);
    }
    if (change.what & Edit::kAdded)
        // Selects the row of the one that is current; an import adds many.
        tree_->AddTexture(change.texture, nullptr, change.texture == current);
    // A step's textures are told one by one; the tree moves all of them at
    // the first, its target.
    if (change.what & Edit::kGroups) {
        tree_->ShowGroups();
        if (change.edit != nullptr && change.texture == change.edit->Target()) {
            std::vector<Texture *> textures;
            change.edit->Textures(&textures);
            tree_->ShowGroupsOf(textures);
        } else if (change.outside && change.texture != nullptr) {
            tree_->ShowGroupsOf({change.texture});  // moved by another program
        }
    }
    if (change.what & Edit::kName) {
        tree_->ShowName(change.texture);
        // The search looks at the new name.
        if (!query_.empty() && tree_->listView != nullptr)
            ApplyFilter();
    }
    if ((change.what & Edit::kContent) && change.texture != nullptr) {
        tree_->swatches->TextureChanged(change.texture);
        grid_->TextureChanged(change.texture);
    }
    // These flags change which textures the grid holds or their order; an edit of the content
    // alone does not.
    if (change.what & (Edit::kAdded | Edit::kName | Edit::kRemoved | Edit::kGroups))
        gridTimer_.start();
    if (change.what & Edit::kCurrent) {
        // For an added texture AddTexture has already selected the row.
        if (current != nullptr && !(change.what & Edit::kAdded))
            tree_->SelectTexture(current);
        grid_->SetSelected(current);
    }
}

void LibraryPane::SetSearch(const std::string &text)
{
    // Compared in lower case, so going from "Mar" to "mar" changes nothing.
    const std::string query = Lower(text);
    if (query == query_)
        return;
    // Must be set before SetText below: that makes the field signal textChanged, which calls
    // SetSearch again, and the inner call ends at the comparison above only because query_ is
    // already new.
    query_ = query;
    if (search_->LineEdit()->text().toStdString() != text)
        search_->SetText(text.c_str());
    if (kit::OutlineListView *list = tree_->listView) {
        ApplyFilter();
        // The selected row is shown when the search keeps it, else the first matches.
        if (list->CurrentSelection() >= 0)
            list->ScrollToSelection();
        else if (list->ScrollBar() != nullptr)
            list->ScrollBar()->setValue(0);
    }
    // Refreshed directly, not by the timer, so that the field's colour is judged by the new
    // matches.
    RefreshGrid();
    ShowWhetherFound();
}

void LibraryPane::ShowWhetherFound()
{
    kit::OutlineListView *list = tree_->listView;
    // The library row is always shown.
    const bool none = !query_.empty() && list != nullptr &&
                      (showsGrid_ ? grid_->Textures().empty() : list->CountItems() <= 1);
    // Starts from the style's own palette each time, so the red goes once something matches again.
    QPalette palette = search_->LineEdit()->style()->standardPalette();
    if (none)
        palette.setColor(QPalette::Base, kNothingFound);
    search_->LineEdit()->setPalette(palette);
}

void LibraryPane::ApplyFilter()
{
    if (query_.empty())
        tree_->listView->SetFilter(nullptr);
    else
        tree_->listView->SetFilter([this](const kit::ListItem *item) { return Keeps(item); });
}

bool LibraryPane::Keeps(const kit::ListItem *item) const
{
    // The cast holds because the tree puts only LibraryRow objects in its list.
    const auto *row = static_cast<const LibraryRow *>(item);
    if (row->kind == ITEM_LIBRARY)
        return true;
    // A part's row shows under a kept texture that is open down to it.
    while (row->kind != ITEM_TEXTURE) {
        // For a Rotate row under a Pigment, the climb passes the Pigment and then the texture, and
        // both must be expanded. A group row meets no texture on its way up, so a search drops it.
        row = static_cast<const LibraryRow *>(tree_->listView->Superitem(row));
        if (row == nullptr || !row->IsExpanded())
            return false;
    }
    // Here row is the texture's own row, whichever row the climb began at.
    return NameHolds(row->name, query_);
}

void LibraryPane::RefreshGrid()
{
    // This call does the work a pending timer was waiting to do.
    gridTimer_.stop();
    kit::OutlineListView *list = tree_->listView;
    if (!showsGrid_ || list == nullptr)
        return;
    std::vector<Texture *> textures;
    for (LibraryRow *row : tree_->TextureRows())
        if (row->object != nullptr && NameHolds(row->name, query_))
            textures.push_back(static_cast<Texture *>(row->object));
    grid_->SetTextures(std::move(textures));
    Texture *current = document_->Session().Current();
    if (grid_->Selected() != current)
        grid_->SetSelected(current);
}

// The choice is made in the tree, which looks for the kind of part selected now: with one
// texture's Finish selected, choosing another's cell selects that one's Finish.
void LibraryPane::GridChosen(Texture *texture) { tree_->SelectSamePart(texture); }

void LibraryPane::Find()
{
    search_->MakeFocus(true);
    search_->LineEdit()->selectAll();
}

void LibraryPane::FocusList()
{
    if (showsGrid_) {
        grid_->setFocus(Qt::OtherFocusReason);
        // The first match is chosen when the current texture is not among them.
        if (grid_->Selected() == nullptr && !grid_->Textures().empty())
            GridChosen(grid_->Textures().front());
        return;
    }
    kit::OutlineListView *list = tree_->listView;
    if (list == nullptr)
        return;
    list->MakeFocus(true);
    if (list->CurrentSelection() < 0 || !query_.empty()) {
        // The first match is chosen when the selected row is hidden or is
        // no match (the library row is always shown).
        const int32_t selected = list->CurrentSelection();
        auto *row = static_cast<LibraryRow *>(list->ItemAt(selected));
        if (row == nullptr || row->kind == ITEM_LIBRARY)
            for (int32_t i = 0; i < list->CountItems(); ++i)
                if (static_cast<LibraryRow *>(list->ItemAt(i))->kind == ITEM_TEXTURE) {
                    // The index runs over visible rows, so under a filter the first texture row is
                    // the first match.
                    list->Select(i);
                    break;
                }
    }
    list->ScrollToSelection();
}

void LibraryPane::ShowGrid(bool grid)
{
    if (grid == showsGrid_)
        return;
    // Read before Present, since hiding the view that has the keyboard makes Qt move the focus,
    // possibly into this field.
    const bool searching = search_->LineEdit()->hasFocus();
    Present(grid);
    if (!searching)
        FocusList();
    settings_->Change([grid](KrTexPrefs &prefs) { prefs.libraryGrid = grid; });
}

void LibraryPane::Present(bool grid)
{
    // Set first, because RefreshGrid does nothing while this is false. The grid is not refreshed
    // while hidden, so it catches up here.
    showsGrid_ = grid;
    if (grid) {
        tree_->Hide();
        grid_->Show();
        RefreshGrid();
    } else {
        grid_->Hide();
        tree_->Show();
        if (tree_->listView != nullptr)
            tree_->listView->ScrollToSelection();
    }
    PauseTreeFillIn(grid);
    if (treeItem_ != nullptr) {
        treeItem_->SetMarked(!grid);
        gridItem_->SetMarked(grid);
    }
}

// Needs the tree to have joined its window, which is when its swatches are made.
void LibraryPane::SwatchSettingsChanged()
{
    const KrTexPrefs &prefs = settings_->Get();
    tree_->swatches->Renderer().SetPovRayPath(prefs.PovRayProgram());
    tree_->swatches->SetGamma(prefs.gamma);
    grid_->SetPovRayPath(prefs.PovRayProgram());
    grid_->SetGamma(prefs.gamma);
}

void LibraryPane::PauseTreeFillIn(bool pause)
{
    TextureSwatches *swatches = tree_->swatches.get();
    if (swatches == nullptr)
        return;
    // The flag is set only when a fill-in was under way, so going back to the tree does not start
    // one that had not begun or was over. Repeated pauses leave the flag as it is.
    if (pause && swatches->FillingIn()) {
        swatches->FillIn({});
        treeFillInPaused_ = true;
    } else if (!pause && treeFillInPaused_) {
        treeFillInPaused_ = false;
        // Resuming hands over the document's whole list again, as no place in it was kept.
        swatches->FillIn(document_->Textures());
    }
}

void LibraryPane::SetGridSwatchSize(int32_t size)
{
    grid_->SetSwatchSize(size);
    // The size is read back, so the settings keep what the grid actually uses.
    const int32_t shown = grid_->SwatchSize();
    settings_->Change([shown](KrTexPrefs &prefs) { prefs.gridSwatchSize = shown; });
}

bool LibraryPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == search_->LineEdit() && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Escape:
            // The search is cleared first, so FocusList works on the whole library. Returning true
            // keeps the key from the field.
            SetSearch("");
            FocusList();
            return true;
        case Qt::Key_Down:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            FocusList();
            return true;
        default:
            break;
        }
    }
    return kit::View::eventFilter(watched, event);
}
