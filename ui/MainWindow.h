#pragma once
// The main window: the library tree on the left, the editor of the selected
// part in the middle, the preview at the top right and the current texture as
// POV-Ray text below it. Its handler is the program's switchboard: menu
// commands, tree selections, dialog results and the renderer's completion
// notice all arrive here. It is made with the edit session, hands it to
// every editor, and observes it: the title, the text panel, the tree and the
// Undo and Redo items always show what the session holds.

#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>

#include "edit/EditObserver.h"
#include "kit/Window.h"
#include "model/VectorXYZ.h"
#include "ui/PovFileFilter.h"
#include "render/Preview.h"

namespace kit {
class FilePanel;
class MenuBar;
class MenuItem;
class TextView;
class View;
}  // namespace kit
class LibraryRow;
class NewTextureDialog;
class ExportWindow;
class ImportReportWindow;
class CustomSizeDialog;
class RenameDialog;
class PreviewView;
class LibraryTreeView;
class VectorEditor;
class EditSession;
class LivePreview;
class Texture;

// Commands of the menus, handled by this window. The tree's and the dialogs'
// messages are declared with them (ui/LibraryList.h, dialogs/NewTextureDialog.h,
// dialogs/RenameDialog.h).
enum : uint32_t {
    MSG_NEW_TEXTURE = 0x8007,
    MSG_RENDER = 0x8009,
    // int32 "width", int32 "height"
    MSG_SET_RENDER_SIZE = 0x8012,
    // string "scene": a file name in preview-scenes/
    MSG_SET_SCENE = 0x8013,
    MSG_TOGGLE_ANTIALIAS = 0x8014,
    // int32 "quality"
    MSG_SET_QUALITY = 0x8015,
    MSG_TOGGLE_WALLS = 0x8016,
    MSG_TOGGLE_FLOOR = 0x8017,
    MSG_TOGGLE_SKY = 0x8018,
    // "Custom..." in the Size submenu: the custom size dialog
    MSG_CUSTOM_SIZE = 0x801a,
    MSG_EXPORT_TEXTURE_TEXT = 0x801f,
    MSG_EXPORT_TEXTURE_IMAGE = 0x8020,
    MSG_EXPORT_LIBRARY_TEXT = 0x8021,
    // "Fit" in the Size submenu: the preview follows the room it is given
    MSG_FIT_RENDER_SIZE = 0x8022,
    // Posted by the window to itself when the library folder could not be
    // listed: tells the user why the library looks empty.
    MSG_LIBRARY_UNREADABLE = 0x8023,
    MSG_UNDO = 0x8024,
    MSG_REDO = 0x8025,
    // File > Import...: the panel that chooses POV-Ray files
    MSG_IMPORT = 0x8026,
    // refs "refs": POV-Ray files to import, chosen in the panel or dropped
    // on the window
    MSG_IMPORT_FILES = 0x8027,
    // Render > "Live preview": the preview follows every edit by itself
    MSG_TOGGLE_LIVE_PREVIEW = 0x8030,
};

class MainWindow : public kit::Window, public EditObserver {
public:
    static constexpr const char *kTitle = "Kelvane";

    // Builds the window and all its views (the tree loads the library); does
    // not show it. The session outlives the window.
    MainWindow(kit::Rect frame, EditSession *session);
    ~MainWindow() override;

    void MessageReceived(kit::Message *message) override;
    void SessionChanged(const EditChange &change) override;
    // Saves the library and stores the frame and the render options in the
    // settings, then asks the application to quit. False when the library
    // could not be saved and the user chose to stay.
    bool QuitRequested() override;

    void TreeSelectionChanged(kit::Message *message);
    // The current texture's text ("#declare Name = texture {...}"); empty
    // without one.
    void UpdateTextView();
    // Renders the current texture in the preview (Render). The latest
    // request wins: a run on an older state is stopped.
    void RenderPreview() { RequestPreview(true); }
    // After an edit or a change of what the preview shows: renders when Live
    // preview is on.
    void RenderLive();
    bool LivePreviewOn() const;

    // The transform a transform row edits: `rowKind` ITEM_ROTATE, ITEM_SCALE
    // or ITEM_TRANSLATE under a row of `parentKind` (ITEM_TEXTURE for the
    // texture's own transforms, else ITEM_PIGMENT or ITEM_NORMAL; a finish has none).
    // VECTOR_UNDEF for any other pair.
    static VectorType TransformVectorType(int32_t rowKind, int32_t parentKind);
    // The tree row of the current texture; null when there is none.
    LibraryRow *CurrentTextureRow() const;
    // True while the preview's size follows the room the window gives it.
    bool FitsPreview() const { return fitPreview_; }
    // The image size that fills the preview area as it is now.
    void FitSize(int32_t *width, int32_t *height) const;

    // The section editors, built once with the section area's bounds and
    // shown one at a time.
    kit::View *pigmentView = nullptr;
    kit::View *normalView = nullptr;
    kit::View *finishView = nullptr;
    VectorEditor *rotateView = nullptr;
    VectorEditor *scaleView = nullptr;
    VectorEditor *translateView = nullptr;
    kit::View *backView = nullptr;
    kit::MenuBar *menuBar = nullptr;
    LibraryTreeView *treeView = nullptr;
    kit::View *sectionBackView = nullptr;
    kit::View *shownSectionView = nullptr;
    // Null until first used; a dialog closed by its close box is gone and is
    // made again at the next request.
    QPointer<NewTextureDialog> newTextureWin;
    PreviewView *renderView = nullptr;
    kit::TextView *textView = nullptr;
    QPointer<CustomSizeDialog> imgSizeWin;
    QPointer<RenameDialog> nameWin;
    // Hides itself when closed, so a running export goes on.
    QPointer<ExportWindow> exportWin;
    kit::MenuItem *wallsItem = nullptr;
    kit::MenuItem *floorItem = nullptr;
    kit::MenuItem *skyItem = nullptr;
    kit::MenuItem *antiAliasItem = nullptr;
    kit::MenuItem *livePreviewItem = nullptr;
    // The preview's renderer, one run at a time.
    std::unique_ptr<Preview> preview;
    // "Undo <step>" and "Redo <step>", disabled when there is none.
    kit::MenuItem *undoItem = nullptr;
    kit::MenuItem *redoItem = nullptr;
    std::unique_ptr<kit::FilePanel> exportPanel;
    PovFileFilter importFilter_;
    std::unique_ptr<kit::FilePanel> importPanel;
    QPointer<ImportReportWindow> importReportWin;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void CreateMenuBar();
    // The preview column takes half of the width the window has beyond its
    // smallest, the preview as much of it as the height leaves above a
    // text view of a useful height; the editors get the rest.
    void LayOutPreviewColumn();
    void SetFitPreview(bool fit);
    // After the window's size has settled, a fitted preview renders anew.
    void FitSizeSettled();
    void CreateTreeView();
    void CreateRenderView();
    void CreateTextView();
    void CreateSectionView();

    // Dialogs go 40 pixels right of and below the window's top-left corner.
    void PlaceDialog(kit::Window *dialog) const;
    void ShowSectionView(kit::View *view);
    void HideSectionView();
    void ShowNewTextureDialog();
    void SetRenderSize(int32_t width, int32_t height);
    // The render settings; each renders the preview anew when it is live.
    void SetScene(const std::string &scene);
    void SetQuality(int32_t quality);
    void ToggleAntiAlias();
    // Walls, floor, sky.
    void ToggleSceneOption(kit::MenuItem *item);
    void ToggleLivePreview();
    void ToggleMark(kit::MenuItem *item);
    void ShowCustomSizeDialog();
    void ShowExportWindow();
    void RenameTexture();
    void TextureRenamed(kit::Message *message);
    void DeleteTexture();
    void ShowExportPanel(uint32_t command);
    void ExportText(kit::Message *message);
    void ShowImportPanel();
    // Imports the files of the message's "refs" as one step and shows what
    // became of every declaration.
    void ImportFiles(kit::Message *message);
    // `onDemand`: asked for by the user, who is told of a failure.
    void RequestPreview(bool onDemand);
    void PreviewEnded(const Preview::Result &result);
    // No texture is current: the preview stops and shows nothing.
    void ClearPreview();
    void UpdateTitle();
    void UpdateUndoItems();
    void ReportUnreadableLibrary();

    EditSession *session_;
    // Renders the preview after every edit of what it shows.
    std::unique_ptr<LivePreview> livePreview_;
    // "Custom..." takes the radio mark when chosen; it goes back to the size
    // item that had it.
    kit::MenuItem *customSizeItem_ = nullptr;
    kit::MenuItem *sizeMark_ = nullptr;
    kit::MenuItem *fitSizeItem_ = nullptr;
    bool fitPreview_ = false;
    QTimer fitTimer_;
    bool quitAccepted_ = false;
};
