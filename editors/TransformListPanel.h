#pragma once
// The transformations of one level (the texture, its pigment or its normal)
// that follow its own rotate, scale and translate, in the order POV-Ray
// applies them: a list of steps, with Add (a step of the editor's kind),
// Warp (a warp of the kind chosen in its menu, where the level takes
// warps), Up, Down and Delete, and the values of the step chosen: X, Y
// and Z, or the warp's controls (editors/WarpControls). Every change is one
// step of the edit session on the level's list. A matrix is shown and
// moved, not edited here.

#include <cstdint>
#include <set>
#include <string>

#include "edit/TextureField.h"
#include "editors/SessionClient.h"
#include "kit/View.h"
#include "model/TransformList.h"

class QListWidget;
class QMenu;
class QPushButton;
class QScrollArea;
class WarpControls;
namespace kit {
class TextControl;
}

class TransformListPanel : public kit::View, public SessionClient {
public:
    TransformListPanel(kit::Rect frame, EditSession *session);
    ~TransformListPanel() override;

    // The level's list, the kind that Add makes and whether the level takes
    // warps (a plain texture does not: POV-Ray stops at one there); a null
    // list shows nothing and changes nothing.
    void SetLevel(Field<TransformList> list, TransformList::Kind adds, bool takesWarps);

    void AttachedToWindow() override;
    void DetachedFromWindow() override;

    QListWidget *steps = nullptr;
    QPushButton *addButton = nullptr;
    // Its menu holds every warp of the language table.
    QPushButton *warpButton = nullptr;
    QMenu *warpMenu = nullptr;
    QPushButton *upButton = nullptr;
    QPushButton *downButton = nullptr;
    QPushButton *deleteButton = nullptr;
    kit::TextControl *fields[3] = {};
    // The controls of the chosen warp step, or null.
    WarpControls *warpControls = nullptr;

private:
    void ShowModel() override;
    // The list as it is, or null without a current texture or a level.
    const TransformList *Held() const;
    // One step named `name`: the level's list becomes `list`; `chosen` is
    // the row chosen after it.
    void Change(const char *name, TransformList list, int chosen, uint32_t stroke = 0);
    void Add();
    void AddWarp(const PovLanguage::Pattern *kind);
    // The chosen step becomes `warp`, in a step named `name`.
    void WarpChanged(const Warp &warp, const std::string &name, uint32_t stroke);
    void Move(int by);
    void Delete();
    void ShowChosen();
    // A field of the chosen step confirmed (axis 0 to 2).
    void ValueTyped(size_t axis);

    Field<TransformList> list_;
    TransformList::Kind adds_ = TransformList::kRotate;
    QScrollArea *warpArea_ = nullptr;
    // The names of the warps' steps: a step keeps its name's address, and
    // outlives the warp controls that named it.
    std::set<std::string> names_;
};
