/*
 * Gives commands without options of their own a default that declares nothing.
 */
#include "cli/Command.h"

void Command::AddOptions(QCommandLineParser &) const {}
