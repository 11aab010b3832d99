#pragma once
// What the main window shows in place of the editors while the library is
// empty: what Kelvane is, and two ways to begin -- POV-Ray's standard
// textures added to the library, or a new texture. Where POV-Ray's standard
// include files are not installed, it says how to get them instead.

#include <functional>
#include <string>
#include <vector>

#include "kit/View.h"

class QLabel;
namespace kit {
class Button;
}

class WelcomePanel : public kit::View {
public:
    // `standardFiles`: the standard include files found (StandardFiles());
    // none makes the panel say how to install them. Its buttons call
    // `addStandardTextures` and `newTexture`.
    WelcomePanel(kit::Rect frame, const std::vector<std::string> &standardFiles,
                 std::function<void()> addStandardTextures, std::function<void()> newTexture);

    // colors.inc, then the texture files of the first of `folders` that
    // holds colors.inc: read together, in that order. Empty when none does.
    static std::vector<std::string> StandardFiles(const std::vector<std::string> &folders);

    void FrameResized(float width, float height) override;

    QLabel *text = nullptr;
    kit::Button *addStandard = nullptr;
    kit::Button *newTexture = nullptr;

private:
    void LayOut();
};
