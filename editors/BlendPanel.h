#pragma once
// What a pattern of the pigment or the normal being edited blends, and
// those entries: a "Blend" menu (a colour map or a pigment map, and a
// texture map for a texture's own pigment, whose pattern then blends whole
// textures; for a normal its amount, a normal map or a slope map), the
// strip of the entries (EntryStrip) or the slope map (SlopeMapPanel), and
// for pigment_pattern the way to its pigment. Choosing what it blends is
// one step ("Blend"), which makes the entries the pattern starts with.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "edit/PartEntries.h"
#include "editors/SessionClient.h"
#include "kit/View.h"

class EntryStrip;
class PartSwatches;
class QPushButton;
class SlopeMapPanel;
namespace kit {
class MenuField;
}

class BlendPanel : public kit::View, public SessionClient {
public:
    enum class Part : uint8_t { kPigment, kNormal };
    // What the pattern blends.
    enum Blend : int32_t { kColours, kPigments, kTextures, kAmount, kNormals, kSlopes };

    // For the pattern `keyword` of the table (a model's kind's keyword too).
    BlendPanel(kit::Rect frame, Part part, const char *keyword, EditSession *session, PartSwatches *swatches);
    ~BlendPanel() override;

    // What Open does once an entry (or pigment_pattern's pigment) is the
    // part edited: the host shows its editor.
    void SetOpener(std::function<void(const PartPath &, const std::string &)> open);
    // The label width of the panel's rows, so they line up with the
    // pattern's.
    void SetDivider(float divider);

    void AttachedToWindow() override;
    void DetachedFromWindow() override;

    // What the part being edited blends now.
    Blend Blending() const;

    // The entries a part starts with when the pattern `keyword` is chosen
    // for it, as a part of the kind's step `name`: those of a list or of
    // average, pigment_pattern's pigment; null when it needs none or has
    // them already.
    static std::unique_ptr<Edit> StartingEntries(const PartRef &part, Part kind, const std::string &keyword,
                                                 const char *name);

    kit::MenuField *blendMenu = nullptr;
    EntryStrip *strip = nullptr;
    SlopeMapPanel *slopes = nullptr;
    QPushButton *patternPigmentButton = nullptr;

private:
    void ShowModel() override;
    void Chosen(Blend blend);
    // How many entries a blend of the pattern starts with, and whether
    // they have values.
    size_t StartCount() const;
    bool Valued() const;

    Part part_;
    std::string keyword_;
    std::function<void(const PartPath &, const std::string &)> open_;
};
