#pragma once
// The middle of the main window: the editor of the part whose tree row is
// selected. The editors (the texture's layer list, pigment, normal, finish,
// and the rotate, scale and translate editors of every part) are built once
// and shown one at a time; selecting a row makes its texture current and
// shows the row's editor, on the texture itself. The layer list opens the
// same editors on a layer; while one is edited, the trail above the editor
// leads back.

#include <cstdint>
#include <memory>
#include <string>

#include "kit/View.h"
#include "model/VectorXYZ.h"

class ColorMapEditor;
class EditSession;
class LayerListPanel;
class LayerSwatches;
class PartPath;
class PartTrail;
class LibraryRow;
class LibraryTreeView;
class Settings;
class VectorEditor;

class EditorHost : public kit::View {
public:
    // Shows the editors of rows of `tree`; everything given outlives the host.
    EditorHost(kit::Rect frame, EditSession *session, LibraryTreeView *tree, ColorMapEditor *colorMapEditor,
               Settings *settings);
    ~EditorHost() override;

    // The tree's selection changed: its row's texture becomes current and
    // the row's editor is shown (none for the library row or a texture row).
    void RowSelected();
    // Shows nothing.
    void HideEditor();
    // The editor shown; null when none is.
    kit::View *Shown() const { return shown_; }
    // The editor of a row kind (ITEM_TEXTURE: the layer list, ITEM_PIGMENT,
    // ITEM_NORMAL, ITEM_FINISH, ITEM_ROTATE, ITEM_SCALE, ITEM_TRANSLATE);
    // null for any other kind.
    kit::View *EditorFor(int32_t rowKind) const;
    LayerListPanel *Layers() const { return layers_; }
    PartTrail *Trail() const { return trail_; }
    void FrameResized(float width, float height) override;

    // The transform a transform row edits: `rowKind` ITEM_ROTATE, ITEM_SCALE
    // or ITEM_TRANSLATE under a row of `parentKind` (ITEM_TEXTURE for the
    // texture's own transforms, else ITEM_PIGMENT or ITEM_NORMAL; a finish has none).
    // VECTOR_UNDEF for any other pair.
    static VectorType TransformVectorType(int32_t rowKind, int32_t parentKind);

private:
    void Show(kit::View *editor, const std::string &name = std::string());
    // A part button of the layer list: that editor, on the chosen part; a
    // transformation of the part of `parentKind` (ITEM_TEXTURE,
    // ITEM_PIGMENT, ITEM_NORMAL).
    void OpenPart(int32_t rowKind, int32_t parentKind);
    // A step of the trail or an entry opened: that part, in the editor the
    // trail or the strip names ("Pigment", "Normal"; "Rotate", "Scale",
    // "Translate" of the part itself), else in its own (the layer list for
    // a texture).
    void GoTo(const PartPath &path, const std::string &editor = std::string());
    // The trail above the editor when it is wanted, the editor below.
    void Place();

    EditSession *session_;
    LibraryTreeView *tree_;
    kit::View *pigment_;
    kit::View *normal_;
    kit::View *finish_;
    VectorEditor *rotate_;
    VectorEditor *scale_;
    VectorEditor *translate_;
    std::unique_ptr<LayerSwatches> swatches_;
    LayerListPanel *layers_;
    PartTrail *trail_;
    kit::View *shown_ = nullptr;
};
