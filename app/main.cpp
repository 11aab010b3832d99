#include <QApplication>

#include "app/KrDebug.h"
#include "app/KrTexApp.h"

int main(int argc, char **argv)
{
    KrDebugInit(-1, -1);
    QApplication qtApplication(argc, argv);
    KrTexApp *application = new KrTexApp();
    application->Run();
    delete application;
    return 0;
}
