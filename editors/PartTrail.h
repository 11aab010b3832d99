#pragma once
// The way back from a part inside the texture to the texture itself: a
// line above the editor while the part being edited is not the texture
// itself ("Base texture > Layer 2 > Pigment"). Each step before the last is
// a button back to it; the line is hidden while the texture itself is
// edited.

#include <functional>
#include <string>
#include <vector>

#include "editors/SessionClient.h"
#include "kit/View.h"

class QHBoxLayout;
class QLabel;
class QPushButton;

class PartTrail : public kit::View, public SessionClient {
public:
    PartTrail(kit::Rect frame, EditSession *session);
    ~PartTrail() override;

    // A button of the trail was pressed: the host shows the part of that
    // path (empty: the texture itself).
    void SetGoer(std::function<void(const PartPath &)> go) { go_ = std::move(go); }
    // Told when the trail was shown or hidden, so the host can lay out again.
    void SetShownChanged(std::function<void()> changed) { changed_ = std::move(changed); }
    // The last step: the editor shown ("Pigment"; "" for none).
    void SetEditorName(const std::string &name);
    // Whether there is a part to show the way back from.
    bool Wanted() const;

    void AttachedToWindow() override;
    void DetachedFromWindow() override;

    // The buttons, the texture itself first.
    std::vector<QPushButton *> steps;

private:
    void ShowModel() override;

    QHBoxLayout *row_ = nullptr;
    QLabel *last_ = nullptr;
    std::string editorName_;
    bool visible_ = false;
    std::function<void(const PartPath &)> go_;
    std::function<void()> changed_;
};
