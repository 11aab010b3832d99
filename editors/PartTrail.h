#pragma once
// The way back from a part inside the texture to the texture itself: a
// line above the editor while the part being edited is not the texture
// itself ("Base texture > Layer 2 > Pigment > Pigment map 3"). Each step
// before the last is a button back to it; the line is hidden while the
// texture itself is edited. The step into a map's entry comes after the
// editor that holds the map's strip (a texture's pigment or normal).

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
    // path (empty: the texture itself) in the editor named ("Pigment",
    // "Normal"; "" for the part's own).
    void SetGoer(std::function<void(const PartPath &, const std::string &)> go) { go_ = std::move(go); }
    // Told when the trail was shown or hidden, so the host can lay out again.
    void SetShownChanged(std::function<void()> changed) { changed_ = std::move(changed); }
    // The last step: the editor shown ("Pigment"; "" for none).
    void SetEditorName(const std::string &name);
    // Whether there is a part to show the way back from.
    bool Wanted() const;

    void AttachedToWindow() override;
    void FrameResized(float width, float height) override;
    void DetachedFromWindow() override;

    // The buttons, the texture itself first.
    std::vector<QPushButton *> steps;

private:
    void ShowModel() override;

    struct Crumb {
        QString label;
        PartPath path;
        std::string editor;
    };
    // Every step of the way, the last the part shown.
    std::vector<Crumb> Crumbs() const;
    // Leaves out the steps after the first, the nearest last, until the
    // line fits its width: the way back to the texture and the part shown
    // stay.
    void Fit();

    std::vector<Crumb> crumbs_;
    QHBoxLayout *row_ = nullptr;
    QLabel *last_ = nullptr;
    // Stands for the steps left out where the line is too narrow for all.
    QLabel *elided_ = nullptr;
    std::string editorName_;
    bool visible_ = false;
    std::function<void(const PartPath &, const std::string &)> go_;
    std::function<void()> changed_;
};
