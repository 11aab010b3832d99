#pragma once
// SIGTERM, SIGINT and SIGHUP as a call on the event loop's thread while the
// object lives: the program quits as it would by the user's Quit, and a
// command that runs POV-Ray ends the run and removes its files, then ends as
// the signal would have ended it (Resend), instead of dying with POV-Ray
// still running in a process group of its own. A signal the program was
// started with ignored (nohup) stays ignored. Only one may live at a time: a
// signal handler can reach nothing but the process's one pipe.

#include <QSocketNotifier>

#include <csignal>
#include <functional>

namespace kit {

class StopSignals {
public:
    explicit StopSignals(std::function<void(int)> received);
    // Gives the signals back the actions they had.
    ~StopSignals();
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    // Ends the process by the signal `number` with its default action.
    static void Resend(int number);

private:
    std::function<void(int)> received_;
    int pipe_[2] = {-1, -1};
    QSocketNotifier *notifier_ = nullptr;
    struct sigaction old_[3] = {};
};

}  // namespace kit
