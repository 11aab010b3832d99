/*
 * Decides between the window and a command, and carries a command from the raw arguments to its
 * exit status. AsksForCommand() scans argv by hand; Run() and ParseWindowOptions() parse with
 * QCommandLineParser. Run() parses twice, first the shared options up to the command's word, then
 * the rest with the command's own options added. It then settles the log and the library folder
 * and hands the command a CommandContext. A parse error, an unknown word or a wrong argument count
 * returns before the log or the library is touched.
 */
#include "cli/CommandLine.h"

#include <QCommandLineParser>

#include <cstdio>
#include <cstring>

#include "kit/Release.h"
#include "cli/Command.h"
#include "cli/CommandContext.h"
#include "cli/CommandTable.h"
#include "kit/Directories.h"
#include "kit/Diagnostics.h"
#include "library/LibraryLocation.h"
#include "render/WorkFolder.h"
#include "settings/StoredSettings.h"

namespace {

// The same object adds an option to a parser and later looks it up with isSet() or value(), so
// each spelling stands in one place.
const QCommandLineOption kLibraryOption(QStringList{"library"}, "Uses the texture library in DIR.", "DIR");
const QCommandLineOption kDebugLogOption(QStringList{"debug-log"}, "Appends the program's traces to FILE.", "FILE");
const QCommandLineOption kHelpOption(QStringList{"h", "help"}, "Shows this help.");
const QCommandLineOption kVersionOption(QStringList{"v", "version"}, "Shows the program's version.");

// The options every command takes, before or after its word.
void AddSharedOptions(QCommandLineParser &parser)
{
    parser.addOption(kLibraryOption);
    parser.addOption(kDebugLogOption);
}

// Qt's options of the window that take a value (QGuiApplication,
// QApplication): "kelvane -style Fusion" starts the window.
bool IsQtValueOption(const char *argument)
{
    // Only the exact spelling with a separate value counts. "-style=Fusion" does not match and
    // needs no match: it carries its value along, so the scan in AsksForCommand() passes over it
    // as one argument.
    static const char *const kOptions[] = {
        "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-display", "-style", "-stylesheet",
        "-session", "-qwindowgeometry", "-qwindowicon", "-qwindowtitle", "-geometry", "-title", "-name",
    };
    for (const char *option : kOptions)
        if (strcmp(argument, option) == 0)
            return true;
    return false;
}

void Print(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

QString Usage(const Command &command)
{
    QString usage = QString("kelvane [--library DIR] ") + command.Name();
    // Without this test a command with an empty synopsis would get a trailing space. For export
    // the result is "kelvane [--library DIR] export [--group NAME] FILE.inc".
    if (*command.Synopsis() != '\0')
        usage += QString(" ") + command.Synopsis();
    return usage;
}

// Qt's help text with our first line: Qt's names the program by the path it
// was started with.
QString HelpText(QCommandLineParser &parser, const QString &usage, const char *description)
{
    // Must come before helpText(), which puts the description into the text it returns.
    parser.setApplicationDescription(description);
    QString text = parser.helpText();
    // indexOf() gives the length of the first line, so only that line is replaced and its newline
    // stays.
    text.replace(0, text.indexOf('\n'), "Usage: " + usage);
    return text;
}

void PrintHelp(QCommandLineParser &parser)
{
    QString text = HelpText(parser, "kelvane [options] [COMMAND [ARGUMENTS...]]",
                            "Kelvane, an editor for POV-Ray textures. Without a command it opens its window.");
    text += "\nCommands:\n";
    // The widest "NAME SYNOPSIS" sets the column of the summaries. "export [--group NAME]
    // FILE.inc" counts 6 + 1 + 23 = 30, so if it is the widest, each call is padded to 32.
    int width = 0;
    for (const Command *command : CommandTable::Commands())
        width = std::max(width, int(strlen(command->Name()) + 1 + strlen(command->Synopsis())));
    for (const Command *command : CommandTable::Commands()) {
        // trimmed() drops the space left behind the name when the synopsis is empty.
        const QString call = (QString(command->Name()) + " " + command->Synopsis()).trimmed();
        text += "  " + call.leftJustified(width + 2) + command->Summary() + "\n";
    }
    text += "\n\"kelvane COMMAND --help\" shows the options of a command.\n";
    Print(text);
}

void PrintCommandHelp(QCommandLineParser &parser, const Command &command)
{
    Print(HelpText(parser, Usage(command) + " [options]", command.Summary()));
}

// The library folder of a command: the option, the setting, or the default
// (copied over from beside the program on a first start); *isDefault tells
// which.
std::string LibraryDirectory(const QCommandLineParser &parser, bool *isDefault)
{
    // The settings are read here on their own because the CommandContext, which has its Prefs(),
    // is only built once the folder is known.
    StoredSettings prefs;
    prefs.Read();
    std::string message;
    const std::string given = parser.value(kLibraryOption).toStdString();
    const std::string directory =
        LibraryLocation::Resolve(given, prefs.libraryDir, kit::ProgramDirectory(), &message);
    // Choose() fills the flag from the option and the setting; the next line keeps it only if the
    // folder Resolve() returned really is the default one. The flag matters later: LoadLibrary()
    // takes a missing default folder for an empty library, but fails on any other missing folder.
    LibraryLocation::Choose(given, prefs.libraryDir, isDefault);
    *isDefault = *isDefault && directory == LibraryLocation::DefaultDirectory();
    // A message does not stop the command; it goes to standard error and the resolved folder is
    // used all the same.
    if (!message.empty())
        fprintf(stderr, "kelvane: %s\n", message.c_str());
    return directory;
}

bool OpenDebugLog(const QCommandLineParser &parser)
{
    // No log asked for counts as success, so false means only that the named file could not be
    // opened.
    if (!parser.isSet(kDebugLogOption))
        return true;
    const QString path = parser.value(kDebugLogOption);
    if (OpenTraceLog(path.toLocal8Bit().constData()))
        return true;
    fprintf(stderr, "kelvane: cannot open the log file %s\n", path.toLocal8Bit().constData());
    return false;
}

}  // namespace

bool CommandLine::AsksForCommand(int argc, char **argv)
{
    for (int index = 1; index < argc; ++index) {
        const char *argument = argv[index];
        // Everything after "--" is positional, so there is a command exactly when something
        // follows it.
        if (strcmp(argument, "--") == 0)
            return index + 1 < argc;
        // Skips the value too, or it would be taken for a command: in "--library wood list" the
        // scan jumps over "wood" and stops at "list". "--library=wood" is one argument and falls
        // through to the dash test below.
        if (strcmp(argument, "--library") == 0 || strcmp(argument, "--debug-log") == 0) {
            ++index;
            continue;
        }
        if (IsQtValueOption(argument)) {
            ++index;
            continue;
        }
        if (strcmp(argument, "-h") == 0 || strcmp(argument, "--help") == 0 || strcmp(argument, "-v") == 0 ||
            strcmp(argument, "--version") == 0)
            return true;
        // The first argument that is neither an option nor an option's value is the command's
        // word; whether such a command exists is left to Run().
        if (argument[0] != '-')
            return true;
    }
    return false;
}

int CommandLine::Run(const QStringList &arguments)
{
    // First the shared options, up to the command's word; what follows is
    // the command's.
    QCommandLineParser shared;
    AddSharedOptions(shared);
    shared.addOption(kHelpOption);
    shared.addOption(kVersionOption);
    // Without this mode the shared parser would reject a command's own options as unknown. With
    // it, "--library D render --size 64x64 oak o.png" leaves render, --size, 64x64, oak and o.png
    // as positional arguments.
    shared.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    // parse() reports an error by its result, where process() would print its own message and
    // exit.
    if (!shared.parse(arguments))
        return CommandContext::UsageError(shared.errorText().toStdString());
    if (shared.isSet(kVersionOption)) {
        printf("kelvane %s\n", kit::kRelease);
        return kExitOk;
    }
    const QStringList positional = shared.positionalArguments();
    // No command's word at all also shows the help and succeeds. The version has been dealt with
    // above, so it wins when both are asked for.
    if (shared.isSet(kHelpOption) || positional.isEmpty()) {
        PrintHelp(shared);
        return kExitOk;
    }

    const Command *command = CommandTable::Find(positional[0].toLocal8Bit().constData());
    if (command == nullptr)
        return CommandContext::UsageError("unknown command \"" + positional[0].toStdString() + "\"");

    // This parser keeps Qt's default mode, so a command's options may stand before, between or
    // after its arguments.
    QCommandLineParser parser;
    AddSharedOptions(parser);
    parser.addOption(kHelpOption);
    command->AddOptions(parser);
    // parse() takes the first entry for the program's name, so one is put in front again, with a
    // fallback for an empty list. mid(1) drops the command's word.
    if (!parser.parse(QStringList{arguments.value(0, "kelvane")} + positional.mid(1)))
        return CommandContext::UsageError(std::string(command->Name()) + ": " + parser.errorText().toStdString());
    // Checked before the arguments are counted, so that "render --help" works without NAME and
    // OUT.png.
    if (parser.isSet(kHelpOption)) {
        PrintCommandHelp(parser, *command);
        return kExitOk;
    }
    const QStringList commandArguments = parser.positionalArguments();
    if (commandArguments.size() < command->MinArguments() || commandArguments.size() > command->MaxArguments())
        return CommandContext::UsageError("wrong number of arguments; usage: " + Usage(*command).toStdString() +
                                          " [options]");

    // A shared option may come before the word or after it; after wins.
    const QCommandLineParser &libraryFrom = parser.isSet(kLibraryOption) ? parser : shared;
    // Opened before the folders are touched, so a log that cannot be opened ends the command with
    // nothing else done.
    if (!OpenDebugLog(parser.isSet(kDebugLogOption) ? parser : shared))
        return kExitFailed;
    // As the window does: what killed runs of the program left goes.
    WorkFolder::RemoveStale();
    bool defaultLibrary = false;
    const std::string library = LibraryDirectory(libraryFrom, &defaultLibrary);
    // The context keeps a reference to the parser, not a copy, so the parser has to outlive it;
    // being declared earlier in this function, it does.
    CommandContext context(parser, commandArguments, library, defaultLibrary);
    return command->Run(context);
}

CommandLine::WindowOptions CommandLine::ParseWindowOptions(const QStringList &arguments)
{
    WindowOptions options;
    QCommandLineParser parser;
    // Help and version are not added, since AsksForCommand() already sends both to Run().
    AddSharedOptions(parser);
    if (!parser.parse(arguments)) {
        options.exitStatus = CommandContext::UsageError(parser.errorText().toStdString());
        return options;
    }
    // The window takes no positional arguments, so a leftover one is reported as a mistyped
    // command.
    if (!parser.positionalArguments().isEmpty()) {
        options.exitStatus =
            CommandContext::UsageError("unknown command \"" + parser.positionalArguments()[0].toStdString() + "\"");
        return options;
    }
    if (!OpenDebugLog(parser)) {
        options.exitStatus = kExitFailed;
        return options;
    }
    // value() is empty when the option was not given. exitStatus is still -1 here, which tells the
    // caller to go on.
    options.libraryDirectory = parser.value(kLibraryOption).toStdString();
    return options;
}
