#pragma once
// kelvane export FILE.inc: the whole library as one POV-Ray include, as the
// File menu's export writes it; "-" writes it to standard output. The file
// is replaced as a whole, and not at all when a library file cannot be read
// (a scene built from it would miss a texture).

#include "cli/Command.h"

class ExportCommand : public Command {
public:
    const char *Name() const override { return "export"; }
    const char *Synopsis() const override { return "[--group NAME] FILE.inc"; }
    const char *Summary() const override
    {
        return "Writes the whole library as one POV-Ray include file (\"-\": standard output).";
    }
    void AddOptions(QCommandLineParser &parser) const override;
    int MinArguments() const override { return 1; }
    int MaxArguments() const override { return 1; }
    int Run(CommandContext &context) const override;
};
