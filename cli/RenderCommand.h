#pragma once
// kelvane render NAME OUT.png: one texture rendered by the real povray in a
// preview scene, as the image export renders it (no walls, floor or sky),
// into a PNG, or a Targa or PPM image by OUT's extension. The scene and the
// quality, antialiasing and size default to the settings' preview ones. The
// image appears at OUT only when the render has succeeded, as a whole.

#include "cli/Command.h"

class RenderCommand : public Command {
public:
    const char *Name() const override { return "render"; }
    const char *Synopsis() const override { return "NAME OUT.png"; }
    const char *Summary() const override
    {
        return "Renders one texture into a PNG image (or .tga, .ppm) with POV-Ray.";
    }
    void AddOptions(QCommandLineParser &parser) const override;
    int MinArguments() const override { return 2; }
    int MaxArguments() const override { return 2; }
    int Run(CommandContext &context) const override;
};
