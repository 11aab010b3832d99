#include "ui/EditorHost.h"

#include <cctype>
#include <initializer_list>

#include "edit/EditSession.h"
#include "editors/LayerListPanel.h"
#include "editors/PartTrail.h"
#include "ui/LayerSwatches.h"
#include "editors/FinishEditor.h"
#include "editors/NormalEditor.h"
#include "editors/PigmentEditor.h"
#include "editors/VectorEditor.h"
#include "colormap/ColorMapEditor.h"
#include "kit/Colors.h"
#include "model/Texture.h"
#include "ui/LibraryList.h"
#include "ui/LibraryRow.h"
#include "ui/LibraryTreeView.h"

namespace {

const char *const kTransformNames[] = {"Rotate", "Scale", "Translate"};

}  // namespace

EditorHost::EditorHost(kit::Rect frame, EditSession *session, LibraryTreeView *tree, ColorMapEditor *colorMapEditor,
                       Settings *settings)
    : kit::View(frame, "section back view", kit::kFollowAll, kit::kWillDraw | kit::kFrameEvents),
      session_(session),
      tree_(tree)
{
    SetViewColor(kit::PanelBackgroundColor());
    const kit::Rect area = Bounds();
    finish_ = new FinishEditor(area, session);
    rotate_ = new VectorEditor(area, "Rotate", VECTOR_TEXTURE_ROTATE, session);
    scale_ = new VectorEditor(area, "Scale", VECTOR_TEXTURE_SCALE, session);
    translate_ = new VectorEditor(area, "Translate", VECTOR_TEXTURE_TRANSLATE, session);
    swatches_ = std::make_unique<LayerSwatches>(this, settings);
    auto *normal = new NormalEditor(area, session, settings, swatches_.get());
    auto *pigment = new PigmentEditor(area, session, colorMapEditor, settings, swatches_.get());
    normal->SetEntryOpener([this](const PartPath &path, const std::string &editor) { GoTo(path, editor); });
    pigment->SetEntryOpener([this](const PartPath &path, const std::string &editor) { GoTo(path, editor); });
    normal_ = normal;
    pigment_ = pigment;
    layers_ = new LayerListPanel(area, session, swatches_.get());
    layers_->SetOpener([this](LayerListPanel::PartEditor part, LayerListPanel::Level level) {
        OpenPart(ITEM_PIGMENT + int32_t(part), ITEM_TEXTURE + int32_t(level));
    });
    trail_ = new PartTrail(kit::Rect(0, 0, area.Width(), 28), session);
    trail_->SetGoer([this](const PartPath &path, const std::string &editor) { GoTo(path, editor); });
    trail_->SetShownChanged([this] { Place(); });
    AddChild(trail_);
}

EditorHost::~EditorHost()
{
    // The editors not in the view tree are the host's to delete.
    HideEditor();
    for (kit::View *editor : std::initializer_list<kit::View *>{pigment_, normal_, finish_, rotate_, scale_,
                                                                translate_, layers_})
        delete editor;
}

kit::View *EditorHost::EditorFor(int32_t rowKind) const
{
    switch (rowKind) {
    case ITEM_TEXTURE:
        return layers_;
    case ITEM_PIGMENT:
        return pigment_;
    case ITEM_NORMAL:
        return normal_;
    case ITEM_FINISH:
        return finish_;
    case ITEM_ROTATE:
        return rotate_;
    case ITEM_SCALE:
        return scale_;
    case ITEM_TRANSLATE:
        return translate_;
    default:
        return nullptr;
    }
}

VectorType EditorHost::TransformVectorType(int32_t rowKind, int32_t parentKind)
{
    // Rows: rotate, scale, translate. Columns: texture, pigment, normal (a
    // finish has no transforms).
    static const VectorType table[3][3] = {
        {VECTOR_TEXTURE_ROTATE, VECTOR_PIGMENT_ROTATE, VECTOR_NORMAL_ROTATE},
        {VECTOR_TEXTURE_SCALE, VECTOR_PIGMENT_SCALE, VECTOR_NORMAL_SCALE},
        {VECTOR_TEXTURE_TRANSLATE, VECTOR_PIGMENT_TRANSLATE, VECTOR_NORMAL_TRANSLATE},
    };
    if (rowKind < ITEM_ROTATE || rowKind > ITEM_TRANSLATE || parentKind < ITEM_TEXTURE || parentKind > ITEM_NORMAL)
        return VECTOR_UNDEF;
    return table[rowKind - ITEM_ROTATE][parentKind - ITEM_TEXTURE];
}

void EditorHost::RowSelected()
{
    kit::OutlineListView *list = tree_->listView;
    // The row selected now: the list's index was taken when the selection
    // was made, and rows added since (an import) may have moved the rows.
    auto *row = static_cast<LibraryRow *>(list->ItemAt(list->CurrentSelection()));
    if (row == nullptr)
        return;

    // The texture the row belongs to: the row's own, its parent's (a part or
    // a texture transform) or its grandparent's (a part's transform).
    auto *parent = static_cast<LibraryRow *>(list->Superitem(row));
    auto *grandparent = parent ? static_cast<LibraryRow *>(list->Superitem(parent)) : nullptr;
    LibraryRow *textureRow = row->kind == ITEM_TEXTURE                                     ? row
                             : row->kind == ITEM_LIBRARY                                   ? nullptr
                             : parent != nullptr && parent->kind == ITEM_TEXTURE           ? parent
                             : grandparent != nullptr && grandparent->kind == ITEM_TEXTURE ? grandparent
                                                                                           : nullptr;
    HideEditor();
    if (textureRow != nullptr) {
        // A texture not read yet is read now.
        Texture *texture = tree_->TextureOfRow(textureRow);
        session_->Select(texture);
        // An unreadable file has nothing to show or edit.
        if (texture == nullptr)
            return;
        // The tree's part rows are the texture's own parts. Its texture row
        // shows the layer list on the part being edited: the tree selects
        // it again when an undo makes the texture current, and the layer
        // the step changed stays chosen.
        if (row->kind != ITEM_TEXTURE)
            session_->SelectPart(PartPath());
    }
    if (row->kind == ITEM_ROTATE || row->kind == ITEM_SCALE || row->kind == ITEM_TRANSLATE)
        // The row says which of the twelve vectors the editor is to edit.
        static_cast<VectorEditor *>(EditorFor(row->kind))->vectorType =
            TransformVectorType(row->kind, parent != nullptr ? parent->kind : ITEM_LIBRARY);
    Show(EditorFor(row->kind));
}

void EditorHost::Show(kit::View *editor, const std::string &name)
{
    if (editor == nullptr)
        return;
    shown_ = editor;
    trail_->SetEditorName(name);
    AddChild(editor);
    Place();
}

void EditorHost::OpenPart(int32_t rowKind, int32_t parentKind)
{
    kit::View *editor = EditorFor(rowKind);
    if (editor == nullptr || session_->Current() == nullptr)
        return;
    static const char *const kNames[] = {"Pigment", "Normal", "Finish", "Rotate", "Scale", "Translate"};
    std::string name = kNames[rowKind - ITEM_PIGMENT];
    if (rowKind == ITEM_ROTATE || rowKind == ITEM_SCALE || rowKind == ITEM_TRANSLATE) {
        static_cast<VectorEditor *>(editor)->vectorType = TransformVectorType(rowKind, parentKind);
        if (parentKind != ITEM_TEXTURE)
            name = std::string(parentKind == ITEM_PIGMENT ? "Pigment " : "Normal ") + char(std::tolower(name[0])) +
                   name.substr(1);
    }
    HideEditor();
    Show(editor, name);
}

void EditorHost::GoTo(const PartPath &path, const std::string &editor)
{
    Texture *texture = session_->Current();
    if (texture == nullptr || !session_->SelectPart(path))
        return;
    // A pigment or normal alone has its own editor; a texture, the layer
    // list with its part buttons, or the pigment editor that holds its
    // pattern's entries.
    const PartAt at = path.Find(*texture);
    // The part's own transformations: a texture's, or a pigment's or a
    // normal's alone.
    for (int32_t row : {ITEM_ROTATE, ITEM_SCALE, ITEM_TRANSLATE})
        if (editor == kTransformNames[row - ITEM_ROTATE]) {
            auto *vectors = static_cast<VectorEditor *>(EditorFor(row));
            vectors->vectorType = TransformVectorType(row, at.texture != nullptr   ? ITEM_TEXTURE
                                                           : at.pigment != nullptr ? ITEM_PIGMENT
                                                                                   : ITEM_NORMAL);
            HideEditor();
            Show(vectors, editor);
            return;
        }
    kit::View *shown = editor == "Pigment" ? pigment_ : editor == "Normal" ? normal_ : nullptr;
    if (shown == nullptr)
        shown = at.texture != nullptr ? static_cast<kit::View *>(layers_) : at.pigment != nullptr ? pigment_ : normal_;
    HideEditor();
    Show(shown, shown == layers_ || at.texture == nullptr ? std::string() : editor);
}

void EditorHost::Place()
{
    const kit::Rect area = Bounds();
    float top = 0;
    if (trail_->Wanted()) {
        trail_->MoveTo(0, 0);
        trail_->ResizeTo(area.Width(), 28);
        top = 28;
    }
    if (shown_ != nullptr) {
        shown_->MoveTo(0, top);
        shown_->ResizeTo(area.Width(), area.Height() - top);
    }
}

void EditorHost::HideEditor()
{
    if (shown_ == nullptr)
        return;
    RemoveChild(shown_);
    shown_ = nullptr;
    trail_->SetEditorName("");
}

void EditorHost::FrameResized(float width, float height)
{
    kit::View::FrameResized(width, height);
    Place();
}
