#pragma once
// What the main window shows in place of the editors while the library is
// empty: what Kelvane is, and two ways to begin -- POV-Ray's standard
// textures added to the library, or a new texture. Where POV-Ray's standard
// include files are not installed, it says how to get them instead.

#include <string>
#include <vector>

#include "kit/View.h"

class QLabel;
namespace kit {
class Button;
}

enum : uint32_t {
    // The welcome panel's "Add POV-Ray's standard textures".
    MSG_ADD_STANDARD_TEXTURES = 0x8075,
};

class WelcomePanel : public kit::View {
public:
    // `standardFiles`: the standard include files found (StandardFiles());
    // none makes the panel say how to install them.
    WelcomePanel(kit::Rect frame, const std::vector<std::string> &standardFiles);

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
