#include "editors/PigmentEditor.h"

#include "kit/MenuField.h"
#include "kit/MenuItem.h"
#include "kit/PopUpMenu.h"
#include "edit/ColorMapEdit.h"
#include "edit/CompoundEdit.h"
#include "model/Texture.h"
#include "editors/ColorMapPanel.h"
#include "editors/ColorPanel.h"
#include "editors/GradientPanel.h"
#include "editors/MandelPanel.h"
#include "editors/ColorListPanel.h"
#include "editors/QuiltedPanel.h"
#include "editors/SpiralPanel.h"
#include "editors/ImageMapEditor.h"

namespace {

// The menu's order, which is not the kinds' order; -1 is the separator.
const int32_t kMenuOrder[] = {
    PIGMENT_COLOR,     PIGMENT_IMAGE_MAP, -1,
    PIGMENT_AGATE,     PIGMENT_BOZO,      PIGMENT_CHECKER, PIGMENT_CRACKLE,   PIGMENT_CYLINDRICAL,
    PIGMENT_DENTS,     PIGMENT_GRADIENT,  PIGMENT_GRANITE, PIGMENT_HEXAGON,   PIGMENT_LEOPARD,
    PIGMENT_MANDEL,    PIGMENT_MARBLE,    PIGMENT_ONION,   PIGMENT_QUILTED,   PIGMENT_RADIAL,
    PIGMENT_RIPPLES,   PIGMENT_SPHERICAL, PIGMENT_SPIRAL1, PIGMENT_SPIRAL2,   PIGMENT_WAVES,
    PIGMENT_WOOD,      PIGMENT_WRINKLES,
};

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
                             Settings *settings)
    : SectionEditor(frame, "Pigment", session)
{
    CreateBox(colorMapEditor, settings);
}

PigmentEditor::~PigmentEditor() = default;

kit::PopUpMenu *PigmentEditor::CreatePopup()
{
    auto *menu = new kit::PopUpMenu("Color");
    for (int32_t kind : kMenuOrder) {
        if (kind < 0) {
            menu->AddSeparatorItem();
            continue;
        }
        auto *message = new kit::Message(MSG_TYPE_SELECTED);
        message->AddInt32("type", kind);
        menu->AddItem(new kit::MenuItem(nicePigmentTypeStrings[kind], message));
    }
    menu->FindItem(nicePigmentTypeStrings[PIGMENT_COLOR])->SetMarked(true);
    return menu;
}

void PigmentEditor::CreateBox(ColorMapOpener *colorMapEditor, Settings *settings)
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
    agateView = add(PIGMENT_AGATE, new ColorMapPanel(frame, PIGMENT_AGATE, "agate", session, colorMapEditor));
    bozoView = add(PIGMENT_BOZO, new ColorMapPanel(frame, PIGMENT_BOZO, "bozo", session, colorMapEditor));
    checkerView = add(PIGMENT_CHECKER, new ColorListPanel(frame, PIGMENT_CHECKER, session));
    crackleView = add(PIGMENT_CRACKLE, new ColorMapPanel(frame, PIGMENT_CRACKLE, "crackle", session, colorMapEditor));
    cylindricalView = add(PIGMENT_CYLINDRICAL, new ColorMapPanel(frame, PIGMENT_CYLINDRICAL, "cylindrical", session, colorMapEditor));
    dentsView = add(PIGMENT_DENTS, new ColorMapPanel(frame, PIGMENT_DENTS, "dents", session, colorMapEditor));
    graniteView = add(PIGMENT_GRANITE, new ColorMapPanel(frame, PIGMENT_GRANITE, "granite", session, colorMapEditor));
    gradientView = add(PIGMENT_GRADIENT, new GradientPanel(frame, session, colorMapEditor));
    hexagonView = add(PIGMENT_HEXAGON, new ColorListPanel(frame, PIGMENT_HEXAGON, session));
    leopardView = add(PIGMENT_LEOPARD, new ColorMapPanel(frame, PIGMENT_LEOPARD, "leopard", session, colorMapEditor));
    mandelView = add(PIGMENT_MANDEL, new MandelPanel(frame, session, colorMapEditor));
    marbleView = add(PIGMENT_MARBLE, new ColorMapPanel(frame, PIGMENT_MARBLE, "marble", session, colorMapEditor));
    onionView = add(PIGMENT_ONION, new ColorMapPanel(frame, PIGMENT_ONION, "onion", session, colorMapEditor));
    quiltedView = add(PIGMENT_QUILTED, new QuiltedPanel(frame, session, colorMapEditor));
    ripplesView = add(PIGMENT_RIPPLES, new ColorMapPanel(frame, PIGMENT_RIPPLES, "ripples", session, colorMapEditor));
    radialView = add(PIGMENT_RADIAL, new ColorMapPanel(frame, PIGMENT_RADIAL, "radial", session, colorMapEditor));
    sphericalView = add(PIGMENT_SPHERICAL, new ColorMapPanel(frame, PIGMENT_SPHERICAL, "spherical", session, colorMapEditor));
    spiral1View = add(PIGMENT_SPIRAL1, new SpiralPanel(frame, PIGMENT_SPIRAL1, "spiral1", session, colorMapEditor));
    spiral2View = add(PIGMENT_SPIRAL2, new SpiralPanel(frame, PIGMENT_SPIRAL2, "spiral2", session, colorMapEditor));
    wavesView = add(PIGMENT_WAVES, new ColorMapPanel(frame, PIGMENT_WAVES, "waves", session, colorMapEditor));
    woodView = add(PIGMENT_WOOD, new ColorMapPanel(frame, PIGMENT_WOOD, "wood", session, colorMapEditor));
    wrinklesView = add(PIGMENT_WRINKLES, new ColorMapPanel(frame, PIGMENT_WRINKLES, "wrinkles", session, colorMapEditor));
}

void PigmentEditor::AttachedToWindow()
{
    typeMenu->Menu()->SetTargetForItems(this);
    SectionEditor::AttachedToWindow();
}

void PigmentEditor::UpdateFromModel()
{
    const Texture *texture = Current();
    if (texture == nullptr)
        return;
    const int32_t kind = texture->pigment->type;
    typeMenu->Menu()->MarkItemWith("type", kind);
    ChangeTypeView(kind);
}

void PigmentEditor::KindChosen(int32_t kind)
{
    if (Current() == nullptr) {
        ChangeTypeView(kind);
        return;
    }
    if (kind < 0 || kind >= kPigmentTypeCount)
        return;
    Texture *texture = Current();
    auto step = std::make_unique<CompoundEdit>("Pigment kind");
    step->Add(std::make_unique<SetFieldEdit<PigmentType>>("Pigment kind", texture, &InPigment<&Pigment::type>,
                                                          PigmentType(kind)));
    if (TakesColorMap(kind) && texture->pigment->colorMap->cells.empty())
        step->Add(std::make_unique<ColorMapEdit>("Pigment kind", texture, StartingMap()));
    Apply(std::move(step));
    UpdateFromModel();
}
