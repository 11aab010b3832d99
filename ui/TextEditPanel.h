#pragma once
// The current texture as POV-Ray text, below the preview, and where the user
// may type it. While nobody types, it follows the current texture. Typed
// text is read by the importer after a short pause, with Ctrl+Return or the
// Apply button: an error marks its line and is said below the text; a good
// read replaces the texture as one step (a pause applies it only when the
// declared name is the texture's: a new name needs Apply, which renames).
// Escape or Revert abandons the typed text. Typed text that was not applied
// when another texture becomes current is kept for its texture and comes
// back when that texture is current again.

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kit/View.h"

namespace kit {
class Button;
class TextView;
}  // namespace kit
struct EditChange;
class EditSession;
class LibraryTreeView;
class Settings;
class QLabel;
class Texture;

class TextEditPanel : public kit::View {
public:
    // How long typing has to pause before the text is read.
    static constexpr int kPauseMs = 1000;

    // `tree` reads what is left of the library before a new name is checked.
    TextEditPanel(kit::Rect frame, EditSession *session, LibraryTreeView *tree);
    ~TextEditPanel() override;

    // The working gamma typed srgb colours are read into; null: 1.0.
    const Settings *settings = nullptr;

    // After every step and every change of the current texture.
    void SessionChanged(const EditChange &change);

    // Reads the typed text and applies it; false when it could not be (the
    // reason is then shown) or nothing was typed.
    bool Apply();
    // Shows the current texture again, forgetting what was typed.
    void Revert();

    kit::TextView *Text() const { return text_; }
    // What the panel says under the text ("" when nothing).
    std::string Note() const;
    // The line of the text an error is marked on; 0 when none.
    int MarkedLine() const { return markedLine_; }
    // Typed text that is not applied yet.
    bool HasTypedText() const;
    // The names of the textures that have typed text not applied, the
    // shown one first.
    std::vector<std::string> TypedFor() const;
    kit::Button *ApplyButton() const { return apply_; }
    kit::Button *RevertButton() const { return revert_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Trigger { kPause, kApply };
    bool Read(Trigger trigger);
    // The current texture's text, not typed.
    void Show();
    void Typed();
    void SetNote(const std::string &note, int line = 0);
    void LayOut();

    EditSession *session_;
    LibraryTreeView *tree_;
    kit::TextView *text_ = nullptr;
    kit::View *scroller_ = nullptr;
    QLabel *note_ = nullptr;
    kit::Button *apply_ = nullptr;
    kit::Button *revert_ = nullptr;
    QTimer pause_;
    // The texture the text is of.
    Texture *shown_ = nullptr;
    // Texts typed for other textures and not applied.
    std::map<const Texture *, std::string> kept_;
    // Every text applied from one run of typing is one step.
    uint32_t stroke_ = 0;
    int markedLine_ = 0;
    bool showing_ = false;
    bool applying_ = false;
};
