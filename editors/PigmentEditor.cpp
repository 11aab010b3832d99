#include "editors/PigmentEditor.h"

#include "kit/MenuField.h"
#include "kit/MenuItem.h"
#include "kit/PopUpMenu.h"
#include "edit/ColorMapEdit.h"
#include "edit/CompoundEdit.h"
#include "model/Texture.h"
#include "editors/BlendPanel.h"
#include "editors/ColorPanel.h"
#include "editors/ColorListPanel.h"
#include "editors/ImageMapEditor.h"
#include "editors/PatternTablePanel.h"
#include "model/PovLanguage.h"

namespace {

std::string *PigmentPattern(Pigment &pigment) { return &pigment.extras.Edit().pattern; }

// The kinds that read a color map: all but the plain color, the image and
// the two patterns of a list of colors.
bool TakesColorMap(int32_t kind)
{
    return kind != PIGMENT_COLOR && kind != PIGMENT_IMAGE_MAP && kind != PIGMENT_CHECKER && kind != PIGMENT_HEXAGON;
}

// What a pattern without a map of its own starts from: black to white, so
// the strip and the preview show the pattern's values as they are.
ColorMap StartingMap()
{
    ColorMap map;
    map.AddColor(Color(0, 0, 0), 0);
    map.AddColor(Color(1, 1, 1), 1);
    return map;
}

}  // namespace

PigmentEditor::PigmentEditor(kit::Rect frame, EditSession *session, ColorMapOpener *colorMapEditor,
                             Settings *settings, PartSwatches *swatches)
    : SectionEditor(frame, "Pigment", session), kinds_(PovLanguage::kPigment, pigmentTypeStrings, kPigmentTypeCount)
{
    CreateBox(colorMapEditor, settings, swatches);
}

PigmentEditor::~PigmentEditor() = default;

kit::PopUpMenu *PigmentEditor::CreatePopup()
{
    auto *menu = new kit::PopUpMenu("Color");
    for (const PatternKinds::Entry &entry : kinds_.Entries()) {
        // The patterns after the plain color and the image.
        if (entry.code != PIGMENT_COLOR && entry.code != PIGMENT_IMAGE_MAP && menu->CountItems() == 2)
            menu->AddSeparatorItem();
        menu->AddChoice(entry.label, entry.code, [this](int32_t kind) { KindChosen(kind); });
    }
    menu->FindItem(nicePigmentTypeStrings[PIGMENT_COLOR])->SetMarked(true);
    return menu;
}

void PigmentEditor::CreateBox(ColorMapOpener *colorMapEditor, Settings *settings, PartSwatches *swatches)
{
    EditSession *session = Session();
    kit::Rect frame;
    typeMenu = CreateTypeBox(CreatePopup(), &frame);
    auto add = [this](PigmentType kind, auto *view) {
        RegisterTypeView(kind, view);
        return view;
    };
    colorView = add(PIGMENT_COLOR, new ColorPanel(frame, ColorPanel::kPigmentColor, session));
    // Shown until a texture is selected.
    ChangeTypeView(PIGMENT_COLOR);
    imageMapView = add(PIGMENT_IMAGE_MAP, new ImageMapEditor(frame, false, session, settings));
    checkerView = add(PIGMENT_CHECKER, new ColorListPanel(frame, PIGMENT_CHECKER, session, swatches));
    hexagonView = add(PIGMENT_HEXAGON, new ColorListPanel(frame, PIGMENT_HEXAGON, session, swatches));
    for (const PatternKinds::Entry &entry : kinds_.Entries())
        if (TakesColorMap(entry.code))
            RegisterTypeView(entry.code, new PatternTablePanel(frame, PatternTablePanel::Part::kPigment, entry.keyword,
                                                               session, colorMapEditor, swatches));
}

PatternTablePanel *PigmentEditor::PatternView(int32_t code) const
{
    return code >= 0 && code < kTypeViewCount ? dynamic_cast<PatternTablePanel *>(typeViews[code]) : nullptr;
}

void PigmentEditor::UpdateFromModel()
{
    const Pigment *pigment = CurrentPigment();
    if (pigment == nullptr)
        return;
    const int32_t code = kinds_.CodeOf(pigment->type, PIGMENT_TABLE_PATTERN, pigment->extras.Get().pattern);
    typeMenu->Menu()->MarkChoice(code);
    ChangeTypeView(code);
}

void PigmentEditor::KindChosen(int32_t kind)
{
    const Pigment *pigment = CurrentPigment();
    if (pigment == nullptr) {
        ChangeTypeView(kind);
        return;
    }
    const char *pattern = kinds_.TableKeyword(kind);
    if ((kind < 0 || kind >= kPigmentTypeCount) && pattern == nullptr)
        return;
    const PartRef target = Target();
    auto step = std::make_unique<CompoundEdit>("Pigment kind");
    step->Add(std::make_unique<SetFieldEdit<PigmentType>>(
        "Pigment kind", target, &OfPigment<&Pigment::type>, pattern != nullptr ? PIGMENT_TABLE_PATTERN : PigmentType(kind)));
    // The table's pattern is named; a kind of the model's own needs none,
    // and a texture without one is read by earlier versions.
    step->Add(std::make_unique<SetFieldEdit<std::string>>("Pigment kind", target, &PigmentPattern,
                                                          pattern != nullptr ? pattern : ""));
    if (TakesColorMap(kind) && pigment->colorMap->cells.empty())
        step->Add(std::make_unique<ColorMapEdit>("Pigment kind", target, StartingMap()));
    // A list, average or pigment_pattern starts with the parts it blends.
    if (const char *keyword = pattern != nullptr ? pattern : kind >= 0 && kind < kPigmentTypeCount ? pigmentTypeStrings[kind] : nullptr)
        if (std::unique_ptr<Edit> entries = BlendPanel::StartingEntries(target, BlendPanel::Part::kPigment, keyword, "Pigment kind"))
            step->Add(std::move(entries));
    Apply(std::move(step));
    UpdateFromModel();
}
