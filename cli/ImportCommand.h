#pragma once
// kelvane import FILE...: the textures of POV-Ray files (.inc, .pov) into the
// library, a line for each declaration saying whether it was imported or
// why it was skipped.

#include "cli/Command.h"

class ImportCommand : public Command {
public:
    const char *Name() const override { return "import"; }
    const char *Synopsis() const override { return "FILE..."; }
    const char *Summary() const override
    {
        return "Imports the textures, pigments, normals and finishes POV-Ray files declare.";
    }
    int MinArguments() const override { return 1; }
    int MaxArguments() const override { return 100000; }
    int Run(CommandContext &context) const override;
};
