#pragma once
// The program's command line:
//
//   kelvane [--library DIR] [--debug-log FILE]               the window
//   kelvane [--library DIR] [--debug-log FILE] COMMAND ...   a command
//   kelvane --help | --version
//
// A command (CommandTable) runs under a QCoreApplication, without a display
// or a window. main() asks AsksForCommand() before it makes any
// application object, since the window's QApplication needs a display.

#include <QStringList>

#include <string>

class CommandLine {
public:
    // Whether the arguments name a command, --help or --version rather than
    // the window. Qt's own options of the window (-platform NAME, -style
    // NAME...) are no command.
    static bool AsksForCommand(int argc, char **argv);

    // Parses and runs a command, --help or --version; returns the exit
    // status.
    static int Run(const QStringList &arguments);

    // The window's options, from the arguments Qt's QApplication left.
    struct WindowOptions {
        std::string libraryDirectory;  // "" when not given
        int exitStatus = -1;           // >= 0: a usage error, exit with it
    };
    static WindowOptions ParseWindowOptions(const QStringList &arguments);
};
