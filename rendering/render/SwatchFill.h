#pragma once
// Renders every swatch a library lacks into the cache and waits for them:
// the work of the command line, where nothing else needs the machine, so
// more runs go on side by side than in the library tree. Textures with the
// same text share one swatch.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "kit/Handler.h"
#include "render/SwatchRenderer.h"

class SwatchFill : public kit::Handler {
public:
    struct Report {
        int swatches = 0;  // distinct texture texts
        int cached = 0;    // found in the cache, pictures or refusals
        int rendered = 0;  // rendered now and kept
        int refused = 0;   // refused by POV-Ray now, kept as refusals
        int failed = 0;    // not rendered and not kept: POV-Ray could not run
        std::string failure;  // why, for the user; empty when none failed
        double seconds = 0;
    };
    // Told after every POV-Ray run with the swatches finished so far and
    // those that were missing.
    using Progress = std::function<void(int done, int missing)>;

    SwatchFill(SwatchCache cache, int size, WorkingGamma gamma);

    SwatchRenderer &Renderer() { return renderer_; }

    // Needs a Qt application object; runs its event loop until every
    // missing swatch is finished.
    Report Run(const std::vector<std::string> &textureTexts, const Progress &progress);
    // Makes Run return at its next event, with what was finished; the runs
    // still going end when the fill goes.
    void Stop() { stopped_ = true; }

    void MessageReceived(kit::Message *message) override;

private:
    SwatchRenderer renderer_;
    Report report_;
    int missing_ = 0;
    Progress progress_;
    bool stopped_ = false;
};
