// Test main for every group that uses Qt: forces the offscreen platform so the
// widgets are real but need no display, and gives the run user folders of
// its own (support/Sandbox.h).
#include <QApplication>
#include <gtest/gtest.h>

#include <clocale>

#include "render/WorkFolder.h"
#include "support/Sandbox.h"

int main(int argc, char **argv)
{
    testing_support::Sandbox sandbox;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int status = 0;
    {
        QApplication application(argc, argv);
        setlocale(LC_NUMERIC, "C");  // as the program does
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    // The renders of the tests worked in this run's folder, as the program's
    // do; it goes as the program's goes when it ends.
    WorkFolder::Remove();
    return sandbox.Check(status);
}
