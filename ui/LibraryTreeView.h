#pragma once
// The left column of the main window: the texture library as an outline,
// "Texture Library" at the root, under it a row per group (a folder of the
// library) and a row per texture of no group, each group holding the rows of
// its textures, sorted by name, and under each texture its parts. Attaching
// it to the window opens the library.
//
// A large library is read in the background: its rows show the names the
// file names give at once, and take their textures as they are read, or
// when a row is selected first. The rows of a texture's parts are made when
// the texture row is first opened.

#include <QImage>
#include <QTimer>
#include <map>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/Box.h"
#include "ui/LibraryList.h"

class LibraryDocument;
class LibraryRow;
class Settings;
class Texture;
class TextureSwatches;

class LibraryTreeView : public kit::Box {
public:
    // Shows the library of `document`, which outlives the tree.
    LibraryTreeView(kit::Rect frame, LibraryDocument *document);
    ~LibraryTreeView() override;

    // Builds the list and, once the library folder is listed, the rows of
    // every library file.
    void AttachedToWindow() override;
    // True once the rows of the library files are there.
    bool ShowsLibrary() const { return showsLibrary_; }
    // True once every row has its texture (or its mark).
    bool ShowsEveryTexture() const { return showsEveryTexture_; }

    // The texture of a texture row, read now when it is still unread; null
    // for any other row and for a texture that cannot be read (its row is
    // then marked).
    Texture *TextureOfRow(LibraryRow *row);
    // Waits for the textures still read in the background and gives their
    // rows their textures.
    void ReadAllTextures();

    // Adds the rows of `texture` at its sorted place in its group, open, and
    // selects its row (reported to the main window); with `select` false
    // (the other textures of an import) closed and not selected. The tree
    // places rows itself: a non-null parent adds nothing and returns null.
    LibraryRow *AddTexture(Texture *texture, const char *parent, bool select = true);
    // Takes the texture's rows away (nothing when it has none).
    void RemoveTexture(const Texture *texture);
    // The row shows the texture's name again; it keeps its place (rows are
    // sorted only when a texture is added).
    void ShowName(const Texture *texture);
    // Selects the texture's row unless a row of that texture is selected.
    void SelectTexture(const Texture *texture);
    // The texture's row; null when it has none.
    LibraryRow *RowOf(const Texture *texture) const;
    // Selects the row of `texture` that stands where the selected row stands
    // under its own texture (the same part, or the same transform of it),
    // opening the rows on the way; the Pigment row when the selection is
    // no part of a texture.
    void SelectSamePart(const Texture *texture);
    // Told after rows came or went or took their textures from the
    // background read.
    void SetRowsListener(std::function<void()> listener) { rowsListener_ = std::move(listener); }

    // The group rows follow the document's groups: a row for each, made or
    // taken away (a group row's name is its group's).
    void ShowGroups();
    // The rows of these textures go under their groups' rows, a selected
    // one staying selected.
    void ShowGroupsOf(const std::vector<Texture *> &textures);
    // The group row of `group`; null for "" (the library row holds those
    // textures) and for a group without a row.
    LibraryRow *GroupRow(const std::string &group) const;
    // The group of the row selected: a group row's own, the group of the
    // texture a row belongs to; "" for the library row or no selection.
    std::string SelectedGroup() const;
    // Every texture row in the tree's order: a group's in the group's place.
    std::vector<LibraryRow *> TextureRows() const;
    // The group a row stands for or belongs to, as SelectedGroup() says it.
    std::string GroupOfRow(const LibraryRow *row) const;

    // What the user left the tree showing, for the next start: the selected
    // row (a texture, or a part or transform of one) and the open texture
    // rows, as lines of text. Once the library is listed the tree shows the
    // state the settings keep (else the first texture, at the top).
    std::string State() const;
    // The most texture rows State() keeps open: each costs reading its
    // texture at the start.
    static constexpr size_t kOpenRowsKept = 50;

    // Read as the tree is attached and the library shown: the gamma and the
    // program of the swatches, and the state to show. Null: the defaults.
    const Settings *settings = nullptr;
    // What the list's selection and pop-up ask for; set before the tree
    // is attached.
    LibraryListCommands listCommands;
    // Called once the window is up when the library folder could not be
    // listed: the user is told why the library looks empty.
    std::function<void()> unreadable;

    LibraryList *listView = nullptr;
    LibraryRow *rootItem = nullptr;
    // The texture rows' swatches; made with the list.
    std::unique_ptr<TextureSwatches> swatches;
    // Null where the program has no such picture.
    std::unique_ptr<QImage> iconTextureLib;
    std::unique_ptr<QImage> iconTexture;
    std::unique_ptr<QImage> iconPigment;
    std::unique_ptr<QImage> iconNormal;
    std::unique_ptr<QImage> iconFinish;
    std::unique_ptr<QImage> iconRotate;
    std::unique_ptr<QImage> iconScale;
    std::unique_ptr<QImage> iconTranslate;

private:
    void LoadIconsBitmaps_();
    // The texture row and its sub-rows, appended under the root.
    LibraryRow *AddTextureRows(Texture *texture, bool expanded);
    // Adds the rows of the listed files and shows the state of the last
    // run, once.
    void ShowLibrary();
    // False when the state names no texture row there is.
    bool RestoreState(const std::string &state);
    // The part rows under a texture row, made when it first opens.
    void AddPartRows(LibraryRow *row);
    // Takes the textures read in the background (all of them with `wait`).
    void TakeReadTextures(bool wait);
    // The document read a listed file: its row gets the texture.
    void TextureRead(size_t file, Texture *texture);
    // A row of a file that was unread gets its texture, or its mark; the
    // caller redraws the list.
    void Attach(LibraryRow *row, Texture *texture);
    LibraryRow *AddRow(const char *label, int32_t kind, const QImage *icon, bool expanded, LibraryRow *parent);
    // The group rows and the texture rows, those of no group first: every
    // row a name stands for.
    std::vector<LibraryRow *> NamedRows() const;
    void SortTextures();
    // The rows directly under `parent` (the library row or a group row).
    void SortUnder(LibraryRow *parent);
    // The row a texture of `group` goes under, made when it is missing.
    LibraryRow *ParentFor(const std::string &group);
    void SelectRow(LibraryRow *row);
    // Opens the rows from `row` down through a row of each kind in turn, as
    // far as they are there, and selects (and shows) the last one reached.
    void SelectDown(LibraryRow *row, const std::vector<int32_t> &kinds);

    LibraryDocument *document_;
    // The row of each listed file (by its place in the listing) while the
    // file is not read; null once it is. Emptied when all is read.
    std::vector<LibraryRow *> rowOfFile_;
    // Asks for what the background read while it reads.
    QTimer readTimer_;
    bool showsLibrary_ = false;
    bool showsEveryTexture_ = false;
    // A row took a name other than its file's: sorted again when all is read.
    bool sortWhenRead_ = false;
    bool swatchesFilledIn_ = false;
    std::map<std::string, LibraryRow *> groupRows_;
    // A texture came in during this turn of the read timer.
    bool tookTextures_ = false;
    std::function<void()> rowsListener_;
};
