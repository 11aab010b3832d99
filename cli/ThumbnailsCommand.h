#pragma once
// kelvane thumbnails [--size N]: renders every swatch the library lacks into
// the swatch cache, telling how far it got on standard error, then prints
// how many it rendered and how long it took.

#include "cli/Command.h"

class ThumbnailsCommand : public Command {
public:
    // Bounds of --size, in pixels.
    static constexpr int kMinSize = 8;
    static constexpr int kMaxSize = 512;

    const char *Name() const override { return "thumbnails"; }
    const char *Synopsis() const override { return ""; }
    const char *Summary() const override { return "Renders the swatches the library lacks into the cache."; }
    void AddOptions(QCommandLineParser &parser) const override;
    int Run(CommandContext &context) const override;
};
