#pragma once
// The main window: the library on the left (LibraryPane: a search field
// above the tree or the grid, a splitter at its right), the editor of the
// selected part in the middle (EditorHost), the preview at the top right
// (PreviewController) and the current texture as POV-Ray text below it. Its
// menus come from a table; it hands each command to the part it belongs to
// (LibraryCommands for the library, the preview for Render) and keeps the
// title, the text panel and the Undo and Redo items showing what the edit
// session holds.

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edit/EditObserver.h"
#include "kit/Window.h"

namespace kit {
class MenuBar;
class MenuItem;
class SharedFiles;
class Splitter;
class TextView;
class View;
}  // namespace kit
class ColorMapEditor;
class EditSession;
class EditorHost;
class HelpPages;
class GroupCommands;
class LibraryCommands;
class LibraryDocument;
class LibraryPane;
class LibraryRow;
class LibraryTreeView;
class PovInvoker;
class PreviewController;
class PreferencesWindow;
class PreviewView;
class Settings;
class TextEditPanel;
class WelcomePanel;

class MainWindow : public kit::Window, public EditObserver {
public:
    static constexpr const char *kTitle = "Kelvane";

    // What the window works with; all of it outlives the window.
    struct Parts {
        LibraryDocument *document = nullptr;
        Settings *settings = nullptr;
        // The preview's POV-Ray settings.
        PovInvoker *renderSettings = nullptr;
        const kit::SharedFiles *files = nullptr;
        HelpPages *help = nullptr;
        // Hidden until a color-mapped editor opens it; may be null.
        ColorMapEditor *colorMapEditor = nullptr;
        // Saves the library now (at Quit); false with the error for the user.
        std::function<bool(std::string *error)> saveLibrary;
        // File > About...; may be null.
        std::function<void()> showAbout;
        // Said in the header of an exported library.
        const char *release = "";
    };

    // Builds the window and all its views (the tree loads the library); does
    // not show it.
    // The frame of a first start (no frame saved): most of the screen.
    static kit::Rect FirstFrame();
    MainWindow(kit::Rect frame, const Parts &parts);
    ~MainWindow() override;

    void SessionChanged(const EditChange &change) override;
    // Saves the library and stores the frame and the render options in the
    // settings, then asks the application to quit. False when the library
    // could not be saved and the user chose to stay.
    bool QuitRequested() override;

    // The library column: the search field, the tree and the grid.
    LibraryPane *Library() const { return library_; }
    LibraryTreeView *Tree() const { return tree_; }
    kit::Splitter *LibrarySplitter() const { return splitter_; }
    EditorHost &Editors() const { return *editors_; }
    EditSession &Session() const { return *session_; }
    HelpPages &Help() const { return *parts_.help; }
    WelcomePanel *Welcome() const { return welcome_; }
    PreviewController &Previewing() const { return *preview_; }
    LibraryCommands &Commands() const { return *commands_; }
    GroupCommands &Groups() const { return *groups_; }
    PreviewView *PreviewArea() const { return previewView_; }
    // The current texture's text ("#declare Name = texture {...}"); empty
    // without one. Typed text is the panel's (TextEditing) until applied.
    kit::TextView *TextPanel() const;
    TextEditPanel &TextEditing() const { return *textPanel_; }
    kit::MenuBar *Menus() const { return menuBar_; }
    // The item labelled `label` in the window's menu table ("Undo" whatever
    // step it names now), else in the menus (the View and Render menus are
    // the library column's and the preview's); null when there is none.
    kit::MenuItem *Item(const char *label) const;
    void ShowAbout();
    // Edit > Preferences...: made on the first request.
    void ShowPreferences();
    // Edit > Preferences..., once it has been opened; else null.
    PreferencesWindow *Preferences() const;
    // The tree row of the current texture; null when there is none.
    LibraryRow *CurrentTextureRow() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void BuildMenus();
    // The preview column takes half of the width the window has beyond its
    // smallest, the preview as much of it as the height leaves above a
    // text view of a useful height; the library column on the left the
    // width the user dragged it to, and the editors get the rest.
    void LayOutPreviewColumn();
    // The welcome panel shows while the library is empty.
    void UpdateWelcome();
    // The splitter at the library column's right was dragged to `left`.
    void LibraryDragged(float left);
    void UpdateTitle();
    void UpdateUndoItems();
    // The frame, into the settings.
    void StoreFrame();
    // The settings the Preferences window changed: the program and gamma of
    // the preview, the export and the swatches, and a new preview.
    void PreferencesChanged();

    Parts parts_;
    EditSession *session_;
    kit::View *backView_ = nullptr;
    kit::MenuBar *menuBar_ = nullptr;
    LibraryPane *library_ = nullptr;
    LibraryTreeView *tree_ = nullptr;
    kit::Splitter *splitter_ = nullptr;
    PreviewView *previewView_ = nullptr;
    TextEditPanel *textPanel_ = nullptr;
    EditorHost *editors_ = nullptr;
    WelcomePanel *welcome_ = nullptr;
    std::unique_ptr<PreviewController> preview_;
    std::unique_ptr<LibraryCommands> commands_;
    std::unique_ptr<GroupCommands> groups_;
    // The items the menu table made: the table's label, and when the item
    // can be chosen (null: always).
    struct TableItem {
        const char *label;
        kit::MenuItem *item;
        bool (*enabled)(const EditSession &session);
    };
    std::vector<TableItem> items_;
    // "Undo <step>" and "Redo <step>", disabled when there is none.
    kit::MenuItem *undoItem_ = nullptr;
    kit::MenuItem *redoItem_ = nullptr;
    bool quitAccepted_ = false;
    // Made at the first request; a close box that deleted it makes another.
    QPointer<PreferencesWindow> preferences_;
};
