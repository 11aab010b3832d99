#pragma once
// Runs the event loop until a condition holds, for tests whose results come
// as posted messages or from other threads.

#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace testing_support {

// False when `done` still does not hold after `milliseconds`.
inline bool WaitFor(const std::function<bool()> &done, int milliseconds = 120000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

}  // namespace testing_support
