#pragma once
// kelvane list: the library's texture names, one per line, sorted; with --group, those of one group.

#include "cli/Command.h"

class ListCommand : public Command {
public:
    const char *Name() const override { return "list"; }
    const char *Synopsis() const override { return "[--group NAME]"; }
    void AddOptions(QCommandLineParser &parser) const override;
    const char *Summary() const override { return "Prints the library's texture names, one per line."; }
    int Run(CommandContext &context) const override;
};
