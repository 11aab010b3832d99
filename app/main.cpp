#include <QApplication>

#include <clocale>
#include <cstring>

#include "kit/KrDebug.h"
#include "app/KrTexApp.h"

int main(int argc, char **argv)
{
    KrDebugInit(-1, -1);
    for (int i = 1; i + 1 < argc; ++i)
        if (strcmp(argv[i], "--debug-log") == 0 && !KrOpenTraceLog(argv[i + 1]))
            KrWarning("The trace log %s could not be opened.", argv[i + 1]);
    QApplication qtApplication(argc, argv);
    // Qt adopts the user's locale; POV-Ray text and number fields need a
    // decimal point whatever the language.
    setlocale(LC_NUMERIC, "C");
    KrTexApp *application = new KrTexApp();
    application->Run();
    delete application;
    return 0;
}
