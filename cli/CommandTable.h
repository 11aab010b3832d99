#pragma once
// Every command of the command line. A new command is a Command subclass in
// cli/ and one line in the table of CommandTable.cpp.

#include <vector>

class Command;

class CommandTable {
public:
    // In the order the help lists them.
    static const std::vector<const Command *> &Commands();
    // The command of that word; null when there is none.
    static const Command *Find(const char *name);
};
