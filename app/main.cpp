#include <QApplication>

#include <clocale>

#include "kit/KrDebug.h"
#include "app/KrTexApp.h"

int main(int argc, char **argv)
{
    KrDebugInit(-1, -1);
    QApplication qtApplication(argc, argv);
    // Qt adopts the user's locale; POV-Ray text and number fields need a
    // decimal point whatever the language.
    setlocale(LC_NUMERIC, "C");
    KrTexApp *application = new KrTexApp();
    application->Run();
    delete application;
    return 0;
}
