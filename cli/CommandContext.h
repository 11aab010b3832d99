#pragma once
// What a running command is given: its options and arguments, the library
// folder, the settings, and one way to report a failure.

#include <QCommandLineParser>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class StoredSettings;
class Texture;
class TextureLibrary;

class CommandContext {
public:
    // `parser` holds the command's options; `arguments` are its positional
    // arguments (without the command's word). `defaultLibrary`: the library
    // folder is the default one, neither given nor set.
    CommandContext(const QCommandLineParser &parser, QStringList arguments, std::string libraryDirectory,
                   bool defaultLibrary = false);
    ~CommandContext();

    const QCommandLineParser &Parser() const { return parser_; }
    const QStringList &Arguments() const { return arguments_; }
    std::string Argument(int index) const;

    // --library DIR, else the one the settings name, else the default.
    const std::string &LibraryDirectory() const { return libraryDirectory_; }
    // The user's settings, read on the first call; a command never writes
    // them.
    const StoredSettings &Prefs();

    // Reads every texture of the library into *textures, in the order of
    // their files' names, the files read on several threads. False, after
    // Fail(), when the folder does not exist, is no folder or cannot be
    // listed; the default folder not made yet is an empty library. A library file that cannot be
    // read is one Fail() line of its own and counted in *unreadable; the
    // others are still read.
    // A command that saves passes the `library` it saves with, so that it
    // knows the files it read.
    bool LoadLibrary(std::vector<std::unique_ptr<Texture>> *textures, int *unreadable,
                     TextureLibrary *library = nullptr);

    // Opens `library` (of LibraryDirectory()) and puts its files in *files,
    // sorted; false after Fail() as LoadLibrary.
    bool OpenLibrary(TextureLibrary *library, std::vector<std::string> *files);

    // `--group NAME`, for a command that works on one group of the library
    // ("" the top level). A command adds it and reads it with ChooseGroup()
    // before it opens the library: a value that cannot name a group is a
    // wrong command line (*exit, kExitUsage), and from then on OpenLibrary
    // and LoadLibrary give only that group's files, failing when the
    // library has no such group.
    static void AddGroupOption(QCommandLineParser &parser);
    bool ChooseGroup(int *exit);

    // "kelvane: <line>" on standard error; returns kExitFailed.
    int Fail(const std::string &line);
    // The same for a wrong command line, with a pointer to the help;
    // returns kExitUsage.
    static int UsageError(const std::string &line);

private:
    const QCommandLineParser &parser_;
    QStringList arguments_;
    std::string libraryDirectory_;
    bool defaultLibrary_;
    bool groupChosen_ = false;
    std::string group_;
    std::unique_ptr<StoredSettings> prefs_;
};
