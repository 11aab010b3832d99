#pragma once
// The section that edits one rotate, scale or translate vector of the current
// texture or of its pigment or normal (POV-Ray takes no transform in a
// finish): X, Y and Z fields and a padlock that ties Y and Z to X. vectorType
// says which of the nine vectors it edits; the main window sets it before every showing. A confirmed
// component is a step of the edit session (with the lock closed, all three
// components change in one step). Under them, the level's ordered
// transformations that follow its rotate, scale and translate.

#include <cstdint>

#include "model/VectorXYZ.h"
#include "editors/SectionEditor.h"

namespace kit {
class PictureButton;
class TextControl;
}
class TransformListPanel;

class VectorEditor : public SectionEditor {
public:
    VectorEditor(kit::Rect frame, const char *name, VectorType type, EditSession *session);
    ~VectorEditor() override;

    void AttachedToWindow() override;
    // Both do nothing without a current texture or when vectorType selects
    // no vector; the fields then keep their texts. UpdateModel makes the
    // fields' values one step.
    void UpdateFromModel() override;
    void UpdateModel();

    // The vector vectorType selects in the current texture; null when there
    // is none.
    VectorXYZ *EditedVector() const;
    // Where that vector and its components live in any texture, and the
    // name of its steps; all null for VECTOR_UNDEF and a finish's.
    struct Components {
        const char *name;
        Field<VectorXYZ> vector;
        Field<float> x, y, z;
    };
    static Components ComponentsOf(VectorType type);
    bool IsLocked() const;

    VectorType vectorType;
    kit::TextControl *xField = nullptr;
    kit::TextControl *yField = nullptr;
    kit::TextControl *zField = nullptr;
    kit::PictureButton *lockButton = nullptr;  // made on the first attachment
    // The level's ordered transformations, under the fields.
    TransformListPanel *orderPanel = nullptr;

private:
    void CreateWidget_();
    void CreateLockButton();
    // A field confirmed: a step, or a refusal that puts the stored value back.
    void ComponentConfirmed(kit::TextControl *field);
    void LockToggled();
    void SetLocked(bool locked);
};
