#pragma once
// The panel for an image laid onto the surface. One class, two forms: the
// pigment's image map (with filter and transmit) and the normal's bump map
// (with bump size). The image is typed into the path field or chosen in a
// file panel that lists folders and readable images only; its reply goes to
// the application, which hands it back to this view ("handler").

#include <cstdint>
#include <memory>

#include "editors/PatternPanel.h"
#include "editors/ImageFileFilter.h"

namespace kit {
class Button;
class FilePanel;
class MenuField;
class TextControl;
}  // namespace kit
class FloatSlider;

class Settings;

class ImageMapEditor : public PatternPanel {
public:
    // The file panel starts in, and keeps, the folder of `settings`.
    ImageMapEditor(kit::Rect frame, bool bumpMap, EditSession *session, Settings *settings);
    ~ImageMapEditor() override;

    void MessageReceived(kit::Message *message) override;

    // Nothing without a current texture. A stored mode, map type or
    // interpolation that no menu item carries marks nothing and stays as it
    // is until a menu item is chosen.
    void UpdateFromModel() override;

    kit::TextControl *pathField;
    kit::Button *browseButton;
    kit::MenuField *modeMenu;
    kit::MenuField *mapTypeMenu;
    kit::MenuField *interpolateMenu;
    FloatSlider *filterSlider = nullptr;    // pigment form
    FloatSlider *transmitSlider = nullptr;  // pigment form
    FloatSlider *bumpSizeSlider = nullptr;  // bump map form
    // Made at the first browse and kept, with the folder the user left it in.
    std::unique_ptr<kit::FilePanel> filePanel;
    bool bumpMap;

private:
    void ShowFilePanel();
    void FileChosen(kit::Message *message);
    // The step for a path the user gave; a beep when the model would not
    // take it.
    void PathGiven(const char *path);
    // A menu's value: a step on the field of the form's part.
    void SetMapField(const char *name, PigmentFieldAt<int32_t> pigmentField, NormalFieldAt<int32_t> normalField,
                     int32_t value);

    Settings *settings_;
    ImageFileFilter filter_;  // the panel's; the destructor closes the panel first
};
