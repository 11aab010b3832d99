#pragma once
// Work run in a child process that is killed (SIGKILL) after a while, as a
// crash or a kill -9 would end it: what it leaves on disk is what a test
// looks at.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <thread>

namespace testing_support {

// Runs `work` in a child with its output thrown away; kills it after
// `killAfterMicroseconds` (negative: lets it end) and waits for it.
inline void RunKilledAfter(const std::function<void()> &work, int64_t killAfterMicroseconds)
{
    pid_t child = fork();
    if (child == 0) {
        if (freopen("/dev/null", "w", stdout) == nullptr || freopen("/dev/null", "w", stderr) == nullptr)
            _exit(2);
        work();
        _exit(0);
    }
    if (killAfterMicroseconds >= 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterMicroseconds));
        kill(child, SIGKILL);
    }
    waitpid(child, nullptr, 0);
}

// How long one whole run of `work` takes, in a child as above: the span the
// kills are spread over.
inline int64_t MicrosecondsOf(const std::function<void()> &work)
{
    const auto begin = std::chrono::steady_clock::now();
    RunKilledAfter(work, -1);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin).count();
}

}  // namespace testing_support
