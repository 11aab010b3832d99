/*
 * Edits one rotate, scale or translate vector of a texture, pigment or normal in three number
 * fields, with a lock that makes Y and Z follow X and a list panel below for further
 * transformations. vectorType decides what is edited: ComponentsOf turns it into accessors, which
 * EditedVector uses to read and UpdateModel to write. A confirmed field goes through
 * ComponentConfirmed, which checks it, then UpdateModel, which stores the three numbers as one
 * edit, then UpdateFromModel, which shows them as stored. The lock button is made when the view is
 * first attached, so the lock methods allow for its absence.
 */
#include "editors/VectorEditor.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <string>

#include "edit/CompoundEdit.h"
#include "kit/FieldEvents.h"
#include "kit/Fonts.h"
#include "kit/Images.h"
#include "kit/PictureButton.h"
#include "kit/TextControl.h"
#include "editors/TransformListPanel.h"
#include "model/Texture.h"
#include "widgets/FloatSlider.h"

namespace {

const float kFieldHeight = 25;
const float kGap = 8;             // between the fields, one under the other
const int kLockSize = 20;

// The label "X " is given the layout's 20 pixels, or what the font needs.
float LabelWidth()
{
    return std::max(20.0f, std::ceil(kit::StringWidth(kit::PlainFont(), "X ")) + 6);
}

// The layout's 45 pixels of field, or enough for a wide component with its
// three decimals.
float TextWidth()
{
    return std::max(45.0f, std::ceil(kit::StringWidth(kit::PlainFont(), "-250.000")) + 14);
}

// A field's number; the fields hold only numbers, so anything else is 0.
float ReadComponent(const char *text)
{
    float value = 0;
    return FloatSlider::ParseValue(text, &value) ? value : 0.0f;
}

// Relies on the scale types of the texture, the pigment and the normal following one another in
// VectorType.
bool IsScale(VectorType type) { return type >= VECTOR_TEXTURE_SCALE && type <= VECTOR_NORMAL_SCALE; }

QPixmap Picture(const char *name)
{
    QPixmap picture(kLockSize, kLockSize);
    // A new QPixmap has undefined contents; the fill also gives transparent parts of the icon the
    // panel's colour.
    picture.fill(kit::ToQColor(kit::PanelBackgroundColor()));
    QPainter painter(&picture);
    painter.drawImage(QRect(0, 0, kLockSize, kLockSize), kit::ResourceImage(name));
    return picture;
}

}  // namespace

VectorEditor::VectorEditor(kit::Rect frame, const char *name, VectorType type, EditSession *session)
    : SectionEditor(frame, name, session), vectorType(type)
{
    CreateWidget_();
}

VectorEditor::~VectorEditor() = default;

void VectorEditor::CreateWidget_()
{
    const float labelWidth = LabelWidth();
    // The three fields stand one under the other: side by side, fields wide
    // enough for "-250.000" do not fit the section at the window's minimum
    // width.
    kit::Rect r(0, 0, labelWidth + TextWidth(), kFieldHeight);
    r.OffsetBy(10, titleView->Bounds().bottom + 18);

    kit::TextControl **fields[] = {&xField, &yField, &zField};
    const char *names[] = {"X", "Y", "Z"};
    const char *labels[] = {"X ", "Y ", "Z "};
    for (int i = 0; i < 3; i++) {
        auto *field = new kit::TextControl(r, names[i], labels[i], "0", nullptr, kit::kFollowLeft | kit::kFollowTop,
                                           kit::kWillDraw | kit::kNavigable);
        field->SetAction([this, field] { ComponentConfirmed(field); });
        field->SetDivider(labelWidth);
        field->SetAlignment(kit::kAlignLeft, kit::kAlignCenter);
        kit::LeaveUndoKeysToWindow(field->LineEdit());
        AddChild(field);
        *fields[i] = field;
        // A field no taller than 25 puts the next one 33 pixels lower; a taller one pushes it
        // further down, so the fields do not overlap.
        r.OffsetBy(0, std::max(kFieldHeight, field->Bounds().Height()) + kGap);
    }
    kit::Rect order = Bounds().InsetByCopy(10, 10);
    // After the loop r stands where a fourth field would go, and the panel starts 12 pixels below
    // that.
    order.top = r.top + 12;
    orderPanel = new TransformListPanel(order, Session());
    AddChild(orderPanel);
}

void VectorEditor::CreateLockButton()
{
    // Beside the middle field: it ties all three together.
    const kit::Rect x = xField->Frame();
    const kit::Rect y = yField->Frame();
    kit::Rect r(0, 0, kLockSize - 1, kLockSize - 1);
    // Centred on the Y field: if that is 25 high, the button starts (25 - 19) / 2 = 3 pixels below
    // its top.
    r.OffsetTo(x.right + 12, std::round(y.top + (y.Height() - r.Height()) / 2));
    lockButton = new kit::PictureButton(r, "lock button", Picture("IconLockOpen"), Picture("IconLockClosed"),
                                        nullptr, kit::kTwoStateButton, kit::kFollowLeft | kit::kFollowTop,
                                        kit::kWillDraw | kit::kNavigable);
    lockButton->SetAction([this] { LockToggled(); });
    lockButton->SetValue(kit::kControlOff);
    AddChild(lockButton);
}

void VectorEditor::AttachedToWindow()
{
    // Made at the first attachment only; later ones keep the button and its state.
    if (lockButton == nullptr)
        CreateLockButton();
    SectionEditor::AttachedToWindow();

    // A closed lock stands for three equal numbers. If the fields differ, it is opened rather than
    // X being copied over Y and Z.
    if (IsLocked()) {
        const std::string x = xField->Text();
        if (x != yField->Text() || x != zField->Text())
            SetLocked(false);
    }
}

void VectorEditor::ComponentConfirmed(kit::TextControl *field)
{
    const VectorXYZ *vector = EditedVector();
    // Taken from the model, not from the field, whose text is already the new one: a refusal puts
    // this number back.
    const float stored = vector == nullptr ? 0 : field == xField ? vector->x : field == yField ? vector->y : vector->z;
    float typed = 0;
    const bool number = FloatSlider::ParseValue(field->Text(), &typed);
    // POV-Ray takes a scale of 0 as 1 and warns: the field refuses it.
    if (!number || (typed == 0 && IsScale(vectorType))) {
        const std::string typedText = field->Text();
        const std::string why = number ? "POV-Ray takes a scale of 0 as 1: give another factor."
                                       : "\"" + typedText + "\" is not a number POV-Ray can take.";
        field->SetText(FloatSlider::FormatValue(stored).c_str());
        kit::ShowRefusal(field->LineEdit(), why);
        return;
    }
    // With the lock closed only X can be typed in, so X is the one to copy: 2 typed there stores
    // 2, 2, 2. The copying must come before UpdateModel, which reads the fields.
    if (IsLocked()) {
        yField->SetText(xField->Text());
        zField->SetText(xField->Text());
    }
    UpdateModel();
    // The fields show what is stored now, formatted.
    UpdateFromModel();
}

// The button already holds its new state here, and SetLocked brings the fields into line with it.
// Closing the lock on 1, 2, 3 makes them 1, 1, 1, and UpdateModel stores that as one edit.
void VectorEditor::LockToggled()
{
    SetLocked(IsLocked());
    UpdateModel();
}

bool VectorEditor::IsLocked() const
{
    return lockButton != nullptr && lockButton->Value() == kit::kControlOn;
}

// Closed: Y and Z follow X and cannot be edited. Open: they can.
void VectorEditor::SetLocked(bool locked)
{
    if (lockButton != nullptr)
        lockButton->SetValue(locked ? kit::kControlOn : kit::kControlOff);
    yField->SetEnabled(!locked);
    zField->SetEnabled(!locked);
    if (locked) {
        yField->SetText(xField->Text());
        zField->SetText(xField->Text());
    }
}

namespace {

// Gives the whole vector for reading and one accessor for each component, since UpdateModel sets
// each float by an edit of its own.
template <VectorXYZ Texture::*Vector>
VectorEditor::Components TextureVector(const char *name)
{
    return {name, &InTexture<Vector>, &InTextureValue<Vector, &VectorXYZ::x>,
            &InTextureValue<Vector, &VectorXYZ::y>, &InTextureValue<Vector, &VectorXYZ::z>};
}

template <auto Vector>
VectorEditor::Components PigmentVector(const char *name)
{
    return {name, &OfPigment<Vector>, &OfPigmentValue<Vector, &VectorXYZ::x>,
            &OfPigmentValue<Vector, &VectorXYZ::y>, &OfPigmentValue<Vector, &VectorXYZ::z>};
}

template <auto Vector>
VectorEditor::Components NormalVector(const char *name)
{
    return {name, &OfNormal<Vector>, &OfNormalValue<Vector, &VectorXYZ::x>,
            &OfNormalValue<Vector, &VectorXYZ::y>, &OfNormalValue<Vector, &VectorXYZ::z>};
}

}  // namespace

VectorEditor::Components VectorEditor::ComponentsOf(VectorType type)
{
    switch (type) {
    case VECTOR_TEXTURE_ROTATE: return TextureVector<&Texture::rotate>("Rotate");
    case VECTOR_TEXTURE_SCALE: return TextureVector<&Texture::scale>("Scale");
    case VECTOR_TEXTURE_TRANSLATE: return TextureVector<&Texture::translate>("Translate");
    case VECTOR_PIGMENT_ROTATE: return PigmentVector<&Pigment::rotate>("Rotate");
    case VECTOR_PIGMENT_SCALE: return PigmentVector<&Pigment::scale>("Scale");
    case VECTOR_PIGMENT_TRANSLATE: return PigmentVector<&Pigment::translate>("Translate");
    case VECTOR_NORMAL_ROTATE: return NormalVector<&Normal::rotate>("Rotate");
    case VECTOR_NORMAL_SCALE: return NormalVector<&Normal::scale>("Scale");
    case VECTOR_NORMAL_TRANSLATE: return NormalVector<&Normal::translate>("Translate");
    // A type without a vector gets empty accessors; what is looked up through them is tested for
    // null before it is used.
    default: return {nullptr, {}, {}, {}, {}};
    }
}

// Used here for reading only: changes go through the edits of UpdateModel, so that the session can
// keep them as steps.
VectorXYZ *VectorEditor::EditedVector() const
{
    return ComponentsOf(vectorType).vector.In(CurrentAt());
}

namespace {

TransformList *TextureTransforms(Texture &texture) { return &texture.extras.Edit().transforms; }
TransformList *PigmentTransforms(Pigment &pigment) { return &pigment.extras.Edit().transforms; }
TransformList *NormalTransforms(Normal &normal) { return &normal.extras.Edit().transforms; }

}  // namespace

void VectorEditor::UpdateFromModel()
{
    // The level and kind the row asks for, which the host may have changed:
    // the vectors run rotate, scale, translate, each for the texture, the
    // pigment, the normal and the finish (which has none).
    static const Field<TransformList> kLevels[] = {&TextureTransforms, &PigmentTransforms, &NormalTransforms, {}};
    const bool known = vectorType > VECTOR_UNDEF && vectorType <= VECTOR_FINISH_TRANSLATE;
    // Only the pigment and the normal take warps: POV-Ray stops at one in a
    // plain texture.
    const int level = known ? (vectorType - 1) % 4 : 0;
    // Type 6 gives level 5 % 4 = 1, the pigment, and kind 5 / 4 = 1, the scale; a finish type
    // gives level 3, the empty list. This holds only while VectorType keeps its order and
    // TransformList::Kind begins with rotate, scale, translate.
    orderPanel->SetLevel(known ? kLevels[level] : Field<TransformList>(),
                         known ? TransformList::Kind((vectorType - 1) / 4) : TransformList::kRotate,
                         level == 1 || level == 2);
    const VectorXYZ *vector = EditedVector();
    // The order panel is set before this test, so it is brought up to date even when there is no
    // vector to show.
    if (vector == nullptr)
        return;
    xField->SetText(FloatSlider::FormatValue(vector->x).c_str());
    yField->SetText(FloatSlider::FormatValue(vector->y).c_str());
    zField->SetText(FloatSlider::FormatValue(vector->z).c_str());
}

void VectorEditor::UpdateModel()
{
    const PartRef texture = Target();
    const Components components = ComponentsOf(vectorType);
    // One component is tested for all three: null means that the type has no vector or that there
    // is nothing to edit.
    if (components.x.In(CurrentAt()) == nullptr)
        return;
    const char *name = components.name;
    // The compound makes the three edits one step, so an undo takes back the whole vector. A
    // component that did not change is written too.
    auto step = std::make_unique<CompoundEdit>(name);
    step->Add(std::make_unique<SetFieldEdit<float>>(name, texture, components.x, ReadComponent(xField->Text())));
    step->Add(std::make_unique<SetFieldEdit<float>>(name, texture, components.y, ReadComponent(yField->Text())));
    step->Add(std::make_unique<SetFieldEdit<float>>(name, texture, components.z, ReadComponent(zField->Text())));
    Apply(std::move(step));
}
