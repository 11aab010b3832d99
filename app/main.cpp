#include <QApplication>
#include <QCoreApplication>

#include <clocale>
#include <cstdio>

#include "app/KelvaneApp.h"
#include "cli/CommandLine.h"
#include "kit/Directories.h"
#include "kit/Diagnostics.h"
#include "library/LibraryLocation.h"
#include "settings/StoredSettings.h"

int main(int argc, char **argv)
{
    DiagnosticsInit(-1, -1);

    // A command needs no display: it runs before any window system is
    // touched.
    if (CommandLine::AsksForCommand(argc, argv)) {
        QCoreApplication application(argc, argv);
        setlocale(LC_NUMERIC, "C");
        return CommandLine::Run(QCoreApplication::arguments());
    }

    QApplication qtApplication(argc, argv);
    // Qt adopts the user's locale; POV-Ray text and number fields need a
    // decimal point whatever the language.
    setlocale(LC_NUMERIC, "C");
    const CommandLine::WindowOptions options = CommandLine::ParseWindowOptions(QCoreApplication::arguments());
    if (options.exitStatus >= 0)
        return options.exitStatus;

    StoredSettings prefs;
    prefs.Read();
    const std::string programDirectory = kit::ProgramDirectory();
    std::string note;
    const std::string library =
        LibraryLocation::Resolve(options.libraryDirectory, prefs.libraryDir, programDirectory, &note);
    if (!note.empty())
        fprintf(stderr, "kelvane: %s\n", note.c_str());

    KelvaneApp *application = new KelvaneApp(kit::SharedFilesDirectory(programDirectory), library);
    application->startNote = note;
    application->Run();
    delete application;
    return 0;
}
