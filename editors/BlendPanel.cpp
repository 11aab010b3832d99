/*
 * Offers what a pattern can blend and turns a choice into one edit step. The constructor builds
 * the menu from the pattern's entry in the PovLanguage table; after that the model alone holds the
 * state. Blending works out the current blend from which entry lists are filled, and ShowModel
 * sets the menu, the strip and the slope panel by it. Chosen goes the other way: it bundles the
 * edits of the lists into a CompoundEdit, applies it and shows the model again. StartingEntries is
 * separate and static, for a caller that changes the pattern itself.
 */
#include "editors/BlendPanel.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <string_view>

#include "edit/CompoundEdit.h"
#include "edit/SetFieldEdit.h"
#include "editors/EntryStrip.h"
#include "editors/PatternPanel.h"
#include "editors/SlopeMapPanel.h"
#include "widgets/FloatSlider.h"
#include "kit/Menu.h"
#include "kit/MenuField.h"
#include "kit/MenuItem.h"
#include "kit/PopUpMenu.h"
#include "model/PovLanguage.h"
#include "model/Texture.h"

namespace {

std::vector<SlopeEntry> *Slopes(Normal &normal) { return &normal.extras.Edit().parts.slopes; }

// Checker and hexagon of the pigment's own kinds blend colours too.
bool HoldsColours(std::string_view keyword) { return keyword == "checker" || keyword == "hexagon"; }

}  // namespace

BlendPanel::BlendPanel(kit::Rect frame, Part part, const char *keyword, EditSession *session,
                       PartSwatches *swatches)
    : kit::View(frame, "blend", kit::kFollowLeft | kit::kFollowTop, kit::kWillDraw), SessionClient(session),
      part_(part), keyword_(keyword)
{
    SetViewColor(kit::PanelBackgroundColor());
    const PovLanguage::Use use = part == Part::kPigment ? PovLanguage::kPigment : PovLanguage::kNormal;
    const PovLanguage::Pattern *pattern = PovLanguage::FindPattern(keyword_, use);
    // A keyword the table lacks counts as a map pattern, here and in Blending.
    const PovLanguage::Entries entries = pattern != nullptr ? pattern->entries : PovLanguage::Entries::kMap;
    const bool map = entries == PovLanguage::Entries::kMap;

    auto *menu = new kit::PopUpMenu("Blend");
    // Each item's choice number is its Blend value, so ShowModel can mark and find items wherever
    // they stand in the menu.
    auto add = [this, menu](const char *label, Blend blend) {
        menu->AddChoice(label, blend, [this](int32_t chosen) { Chosen(Blend(chosen)); });
    };
    if (part == Part::kPigment) {
        if (map || HoldsColours(keyword_))
            add(map ? "Colour map" : "Colours", kColours);
        add(map ? "Pigment map" : "Pigments", kPigments);
        add(map ? "Texture map" : "Textures", kTextures);
    } else {
        if (map) {
            add("Amount", kAmount);
            add("Normal map", kNormals);
            add("Slope map", kSlopes);
        } else {
            add("Normals", kNormals);
        }
    }
    menu->ItemAt(0)->SetMarked(true);
    // False only for a normal whose pattern has no map; a pigment gets at least the pigments and
    // textures items.
    const bool choice = menu->CountItems() > 1;
    blendMenu = new kit::MenuField(kit::Rect(0, 0, 200, 20), "blend menu", "Blend", menu, false);
    blendMenu->SetDivider(65);
    blendMenu->SetAlignment(kit::kAlignRight);
    blendMenu->SetResizingMode(kit::kFollowLeft | kit::kFollowTop);
    blendMenu->setMinimumHeight(blendMenu->height());
    blendMenu->setToolTip(part == Part::kPigment
                              ? QStringLiteral("What the pattern blends; a texture map blends whole textures")
                              : QStringLiteral("What the pattern blends"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    AddChild(blendMenu);
    layout->addWidget(blendMenu);
    // A list or average of normals blends normals alone: nothing to choose.
    blendMenu->setVisible(choice);
    strip = new EntryStrip(kit::Rect(0, 0, 200, 150), session, swatches);
    AddChild(strip);
    layout->addWidget(strip);
    // Only normals with a map pattern can have a slope map, so slopes stays null for the rest and
    // ShowModel has to test it.
    if (part == Part::kNormal && map) {
        slopes = new SlopeMapPanel(kit::Rect(0, 0, 200, 120), session);
        AddChild(slopes);
        layout->addWidget(slopes);
    }
    if (keyword_ == "pigment_pattern") {
        patternPigmentButton = new QPushButton(QStringLiteral("Edit the pattern's pigment"), this);
        patternPigmentButton->setToolTip(QStringLiteral("The pigment whose shades of grey make the pattern"));
        layout->addWidget(patternPigmentButton);
        connect(patternPigmentButton, &QPushButton::clicked, this, [this] {
            // Target is asked at the click, so the path starts from the part being edited at that
            // moment. The editor opens only if the session could select that path.
            const PartPath path =
                Target().path.Then(part_ == Part::kPigment ? PartPath::Kind::kPatternPigment : PartPath::Kind::kNormalPatternPigment);
            if (Session() != nullptr && Session()->SelectPart(path) && open_)
                open_(path, std::string());
        });
    }
}

BlendPanel::~BlendPanel() = default;

void BlendPanel::SetOpener(std::function<void(const PartPath &, const std::string &)> open)
{
    // Copied here, because the next line moves open into the strip.
    open_ = open;
    strip->SetOpener(std::move(open));
}

void BlendPanel::SetDivider(float divider)
{
    blendMenu->SetDivider(divider);
    // The strip's row must also fit its own label, so its divider may end up wider than the menu's
    // but not narrower.
    strip->valueRow->SetDivider(std::max(divider, float(FittingDivider({"Entry value"}, 0))));
}

void BlendPanel::AttachedToWindow()
{
    kit::View::AttachedToWindow();
    // Changes made while the panel was off the window went unwatched, so the model is shown afresh
    // after watching starts.
    Watch(true);
    ShowModel();
}

void BlendPanel::DetachedFromWindow()
{
    Watch(false);
    kit::View::DetachedFromWindow();
}

// The first filled list decides: pigments before textures, normals before slopes. With none
// filled, a map pattern gives kColours or kAmount, a checker or hexagon pigment gives kColours,
// and other patterns without a map give kPigments or kNormals. Slopes count only for a map
// pattern, so those left from an earlier pattern are passed over.
BlendPanel::Blend BlendPanel::Blending() const
{
    const PartAt at = CurrentAt();
    const PovLanguage::Pattern *pattern = PovLanguage::FindPattern(
        keyword_, part_ == Part::kPigment ? PovLanguage::kPigment : PovLanguage::kNormal);
    const bool map = pattern == nullptr || pattern->entries == PovLanguage::Entries::kMap;
    if (part_ == Part::kPigment) {
        if (at.pigment != nullptr && !at.pigment->extras.Get().parts.pigments.empty())
            return kPigments;
        if (at.texture != nullptr && !at.texture->extras.Get().textures.empty())
            return kTextures;
        return map || HoldsColours(keyword_) ? kColours : kPigments;
    }
    if (at.normal != nullptr && !at.normal->extras.Get().parts.normals.empty())
        return kNormals;
    if (at.normal != nullptr && !at.normal->extras.Get().parts.slopes.empty() && map)
        return kSlopes;
    return map ? kAmount : kNormals;
}

size_t BlendPanel::StartCount() const
{
    const PovLanguage::Pattern *pattern = PovLanguage::FindPattern(
        keyword_, part_ == Part::kPigment ? PovLanguage::kPigment : PovLanguage::kNormal);
    // A list pattern fixes its own number of entries; the others, an unknown keyword included,
    // start with 2.
    return pattern != nullptr && pattern->entries == PovLanguage::Entries::kList ? pattern->listLength : 2;
}

bool BlendPanel::Valued() const
{
    const PovLanguage::Pattern *pattern = PovLanguage::FindPattern(
        keyword_, part_ == Part::kPigment ? PovLanguage::kPigment : PovLanguage::kNormal);
    return pattern == nullptr || pattern->entries != PovLanguage::Entries::kList;
}

void BlendPanel::ShowModel()
{
    const PartAt at = CurrentAt();
    const Blend blend = Blending();
    blendMenu->Menu()->MarkChoice(blend);
    // Only a texture's own pigment can describe a pattern of textures.
    for (int32_t i = 0; i < blendMenu->Menu()->CountItems(); ++i) {
        kit::MenuItem *item = blendMenu->Menu()->ItemAt(i);
        if (item != nullptr && item->Choice() == kTextures)
            item->SetEnabled(at.texture != nullptr);
    }
    // kColours and kAmount leave both the strip and the slope panel hidden; kSlopes shows the
    // slope panel alone.
    const bool entries = blend == kPigments || blend == kTextures || blend == kNormals;
    if (entries)
        strip->SetEntries(blend == kPigments   ? PartEntries::Of::kPigments
                          : blend == kTextures ? PartEntries::Of::kTextures
                                               : PartEntries::Of::kNormals,
                          Valued());
    strip->setVisible(entries);
    if (slopes != nullptr)
        slopes->setVisible(blend == kSlopes);
}

void BlendPanel::Chosen(Blend blend)
{
    const PartAt at = CurrentAt();
    // Choosing the blend already in use makes no step, so its entries are not started over.
    if ((part_ == Part::kPigment ? at.pigment == nullptr : at.normal == nullptr) || blend == Blending())
        return;
    const PartRef target = Target();
    const size_t count = StartCount();
    auto step = std::make_unique<CompoundEdit>("Blend");
    // Asks for count entries of the wanted kind and 0 of the other, because Blending goes by the
    // first filled list: pigments left behind would hide the textures just chosen. For a map
    // pattern, "Texture map" asks for 0 pigments and 2 textures, "Colour map" for 0 of both. Start
    // may return null, which adds nothing.
    auto start = [&](PartEntries::Of of, Blend wanted) {
        if (std::unique_ptr<Edit> entries = PartEntries(target, of).Start("Blend", blend == wanted ? count : 0))
            step->Add(std::move(entries));
    };
    if (part_ == Part::kPigment) {
        start(PartEntries::Of::kPigments, kPigments);
        if (at.texture != nullptr)
            start(PartEntries::Of::kTextures, kTextures);
    } else {
        start(PartEntries::Of::kNormals, kNormals);
        // Set on each change of a normal's blend, to the starting map or to an empty list, so
        // leaving the slope map clears it in the same step.
        step->Add(std::make_unique<SetFieldEdit<std::vector<SlopeEntry>>>(
            "Blend", target, &Slopes, blend == kSlopes ? SlopeMapPanel::StartingMap() : std::vector<SlopeEntry>()));
    }
    Apply(std::move(step));
    ShowModel();
}

std::unique_ptr<Edit> BlendPanel::StartingEntries(const PartRef &part, Part kind, const std::string &keyword,
                                                  const char *name)
{
    const bool pigment = kind == Part::kPigment;
    const PovLanguage::Pattern *pattern =
        PovLanguage::FindPattern(keyword, pigment ? PovLanguage::kPigment : PovLanguage::kNormal);
    if (pattern == nullptr)
        return nullptr;
    // Tested before the kind of entries, as pigment_pattern needs its one pigment whatever the
    // table says about those.
    if (keyword == "pigment_pattern")
        return PartEntries(part, pigment ? PartEntries::Of::kPatternPigment : PartEntries::Of::kNormalPatternPigment)
            .AtLeast(name, 1);
    const bool list = pattern->entries == PovLanguage::Entries::kList;
    // A map pattern needs no entries to start with: Blending then falls back to the colours or the
    // amount.
    if (!list && pattern->entries != PovLanguage::Entries::kOwn)
        return nullptr;
    const PartAt at = part.Find();
    // A pattern of textures keeps blending textures, checker and hexagon
    // their colours.
    if (pigment && at.texture != nullptr && !at.texture->extras.Get().textures.empty())
        return PartEntries(part, PartEntries::Of::kTextures).AtLeast(name, list ? pattern->listLength : 2);
    const PartEntries entries(part, pigment ? PartEntries::Of::kPigments : PartEntries::Of::kNormals);
    // With no pigments, checker and hexagon stay with their colours. Once there are some, the last
    // line asks for at least as many as the new pattern takes.
    if (pigment && HoldsColours(keyword) && entries.Count() == 0)
        return nullptr;
    return entries.AtLeast(name, list ? pattern->listLength : 2);
}
