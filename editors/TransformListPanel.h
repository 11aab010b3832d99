#pragma once
// The transformations of one level (the texture, its pigment or its normal)
// that follow its own rotate, scale and translate, in the order POV-Ray
// applies them: a list of steps, with Add (a step of the editor's kind),
// Up, Down and Delete, and the X, Y and Z of the step chosen. Every change
// is one step of the edit session on the level's list. A matrix is shown
// and moved, not edited here.

#include <cstdint>

#include "edit/TextureField.h"
#include "editors/SessionClient.h"
#include "kit/View.h"
#include "model/TransformList.h"

class QListWidget;
class QPushButton;
namespace kit {
class TextControl;
}

class TransformListPanel : public kit::View, public SessionClient {
public:
    TransformListPanel(kit::Rect frame, EditSession *session);
    ~TransformListPanel() override;

    // The level's list and the kind that Add makes; a null list shows
    // nothing and changes nothing.
    void SetLevel(Field<TransformList> list, TransformList::Kind adds);

    void AttachedToWindow() override;
    void DetachedFromWindow() override;
    void MessageReceived(kit::Message *message) override;

    QListWidget *steps = nullptr;
    QPushButton *addButton = nullptr;
    QPushButton *upButton = nullptr;
    QPushButton *downButton = nullptr;
    QPushButton *deleteButton = nullptr;
    kit::TextControl *fields[3] = {};

private:
    void ShowModel() override;
    // The list as it is, or null without a current texture or a level.
    const TransformList *Held() const;
    // One step named `name`: the level's list becomes `list`; `chosen` is
    // the row chosen after it.
    void Change(const char *name, TransformList list, int chosen);
    void Add();
    void Move(int by);
    void Delete();
    void ShowChosen();

    Field<TransformList> list_;
    TransformList::Kind adds_ = TransformList::kRotate;
};
