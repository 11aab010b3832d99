#pragma once
// kelvane list: the library's texture names, one per line, sorted.

#include "cli/Command.h"

class ListCommand : public Command {
public:
    const char *Name() const override { return "list"; }
    const char *Synopsis() const override { return ""; }
    const char *Summary() const override { return "Prints the library's texture names, one per line."; }
    int Run(CommandContext &context) const override;
};
