/*
 * Carries a signal out of its handler through a pipe. The handler writes the signal's number as
 * one byte, which makes the read end readable, and the notifier's slot then reads it and runs the
 * callback outside signal context. The constructor publishes the pipe before installing the
 * handler; the destructor restores the old actions before closing it.
 */
#include "kit/StopSignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end of the living object's pipe, for the handler.
volatile sig_atomic_t signalPipe = -1;

void Caught(int number)
{
    // The interrupted code may be about to look at errno, which write can change.
    const int saved = errno;
    const unsigned char byte = (unsigned char)number;
    if (signalPipe >= 0 && write(signalPipe, &byte, 1) < 0) {
        // The pipe is full: a stop is on its way already.
    }
    errno = saved;
}

}  // namespace

namespace kit {

StopSignals::StopSignals(std::function<void(int)> received) : received_(std::move(received))
{
    // Non-blocking, so a full pipe cannot hang the handler. On failure no signal action is
    // touched.
    if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    signalPipe = pipe_[1];
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read);
    QObject::connect(notifier_, &QSocketNotifier::activated, [this] {
        unsigned char byte = 0;
        if (read(pipe_[0], &byte, 1) == 1 && received_)
            received_(byte);
    });
    struct sigaction action {};
    action.sa_handler = Caught;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        // Saved even for an ignored signal, so the destructor can restore each entry alike.
        sigaction(kSignals[i], nullptr, &old_[i]);
        if (old_[i].sa_handler != SIG_IGN)
            sigaction(kSignals[i], &action, nullptr);
    }
}

StopSignals::~StopSignals()
{
    // Without a notifier the pipe failed and old_ was never filled in.
    if (notifier_ != nullptr)
        for (size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &old_[i], nullptr);
    signalPipe = -1;
    delete notifier_;
    for (int fd : pipe_)
        if (fd >= 0)
            close(fd);
}

void StopSignals::Resend(int number)
{
    signal(number, SIG_DFL);
    raise(number);
}

}  // namespace kit
