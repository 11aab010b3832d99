#pragma once
// One command of the command line ("kelvane list"). Each command is a class
// of its own in cli/, listed once in CommandTable.cpp. CommandLine parses
// the options every command shares, then the command's own, and runs it
// under a QCoreApplication: no display, no window.
//
// A command writes its result to standard output and every failure as one
// line on standard error (CommandContext::Fail), and leaves nothing
// half-written behind.

#include <QStringList>

class CommandContext;
class QCommandLineParser;

// What `kelvane COMMAND` exits with.
enum ExitStatus : int {
    kExitOk = 0,
    kExitFailed = 1,  // the work failed
    kExitUsage = 2,   // the command line is wrong
};

class Command {
public:
    virtual ~Command() = default;

    // The command's word, as typed.
    virtual const char *Name() const = 0;
    // Its arguments as the help shows them after the word ("NAME OUT.png").
    virtual const char *Synopsis() const = 0;
    // One line for the help.
    virtual const char *Summary() const = 0;

    // Declares the command's own options and positional arguments (the
    // latter for its help only).
    virtual void AddOptions(QCommandLineParser &parser) const;
    // How many positional arguments it takes; more or fewer is a usage error.
    virtual int MinArguments() const { return 0; }
    virtual int MaxArguments() const { return 0; }

    // Runs with the parsed command line; returns the exit status.
    virtual int Run(CommandContext &context) const = 0;
};
