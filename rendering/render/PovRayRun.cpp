#include "render/PovRayRun.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kit/Diagnostics.h"
#include "render/ChildProcess.h"
#include "render/JobFolder.h"
#include "render/JobState.h"
#include "render/RenderConsole.h"
#include "render/RenderGate.h"
#include "render/RenderJob.h"
#include "render/RenderedImage.h"
#include "render/WorkFolder.h"

namespace {

// How often the run's first process is looked at while its console is open,
// and how long the console is read once it has ended (something it left
// running outside its group may keep the console open).
constexpr int kExitPollMs = 100;
constexpr int kDrainAfterExitMs = 1000;

// The width ('W') or height ('H') the options ask for ("+W320"), or 0.
long SizeAsked(const std::vector<std::string> &options, char which)
{
    long size = 0;
    for (const std::string &option : options)
        if (option.size() > 2 && option[0] == '+' && toupper(option[1]) == which)
            size = strtol(option.c_str() + 2, nullptr, 10);
    return size;
}

int32_t StatusOf(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus))
        return 128 + WTERMSIG(waitStatus);
    return -1;
}

// Reads what the console has until `timeout` ms have passed or `other`
// (when >= 0) is readable. False once the console has ended: POV-Ray is
// gone.
bool FollowConsole(int console, int other, int timeout, RenderConsole *output)
{
    pollfd waits[2] = {{console, POLLIN, 0}, {other, POLLIN, 0}};
    while (poll(waits, other >= 0 ? 2 : 1, timeout) < 0)
        if (errno != EINTR)
            return false;
    if ((waits[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        char bytes[4096];
        const ssize_t got = read(console, bytes, sizeof bytes);
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
            return false;
        if (got > 0)
            output->Feed(bytes, size_t(got));
    }
    return true;
}

// A gated job's wait for Open(), while POV-Ray starts up and waits at the
// gate: then the job's inputs are written and the gate is opened. Returns
// "" when it was opened or the run ended first (a stop, a failed start:
// the console says), else why the run was ended.
std::string WaitAtGate(JobState &shared, const std::string &folder, int console, RenderConsole *output,
                       RenderGate *gate)
{
    std::vector<std::pair<std::string, std::string>> inputs;
    std::vector<std::pair<std::string, std::string>> links;
    auto nudge = std::chrono::steady_clock::now() + std::chrono::milliseconds(RenderGate::kNudgeMs);
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(shared.lock);
            if (shared.opened) {
                inputs = std::move(shared.inputs);
                links = std::move(shared.links);
                break;
            }
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= nudge) {
            RenderGate::Nudge(folder);
            nudge = now + std::chrono::milliseconds(RenderGate::kNudgeMs);
        }
        const int timeout = int(std::chrono::duration_cast<std::chrono::milliseconds>(nudge - now).count()) + 1;
        if (!FollowConsole(console, shared.wake, timeout, output))
            return "";
        uint64_t count = 0;
        if (read(shared.wake, &count, sizeof count) < 0 && errno != EAGAIN && errno != EINTR)
            return "";
    }
    std::string reason = JobFolder::WriteInputs(folder, inputs, links);
    bool ended = false;
    if (reason.empty() && !gate->Open(folder, [&] { return !(ended = !FollowConsole(console, -1, 1, output)); }) &&
        !ended)
        reason = "The gate could not be opened: " + std::string(strerror(errno));
    if (!reason.empty()) {
        std::lock_guard<std::mutex> hold(shared.lock);
        if (!shared.childDone)
            PovRayRun::Kill(shared.pid);
    }
    return reason;
}

}  // namespace

void PovRayRun::Kill(pid_t pid) { kill(-pid, SIGKILL); }

PovRayRun::Outcome PovRayRun::Execute(JobState &shared, int32_t id, const RenderRequest &request)
{
    Outcome outcome;
    const std::string program = request.povray;
    const std::string failed = "POV-Ray could not be started (" + program + "): ";
    std::string reason;
    const std::string work = WorkFolder::Path(&reason);
    if (work.empty()) {
        outcome.error = failed + "no work folder could be made (" + reason + ")";
        return outcome;
    }
    std::string folder = work + "/job-" + std::to_string(id) + "-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        outcome.error = failed + "no folder for the job could be made (" + strerror(errno) + ")";
        return outcome;
    }
    {
        std::lock_guard<std::mutex> hold(shared.lock);
        shared.folder = folder;
    }
    if (request.gated && shared.wake < 0) {
        outcome.error = failed + "no wake-up for its gate could be made";
        return outcome;
    }
    if (reason = JobFolder::Prepare(folder, request); !reason.empty()) {
        outcome.error = failed + reason;
        return outcome;
    }

    const std::string imageName = JobFolder::kImageStem + request.imageExtension;
    std::vector<std::string> arguments = JobFolder::Arguments(request, imageName);
    for (size_t i = 0; i < arguments.size(); ++i)
        LogTrace("argv[%ld] = \"%s\"", long(i), arguments[i].c_str());
    LogTrace("argc = %ld", long(arguments.size()));

    // The image is complete when POV-Ray closes it, well before it exits.
    int watch = -1;
    if (request.finishWhenImageWritten) {
        watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (watch >= 0 && inotify_add_watch(watch, folder.c_str(), IN_CLOSE_WRITE) < 0) {
            close(watch);
            watch = -1;
        }
    }
    int console[2];
    if (pipe2(console, O_CLOEXEC) != 0) {
        outcome.error = failed + "no pipe for its console (" + strerror(errno) + ")";
        if (watch >= 0)
            close(watch);
        return outcome;
    }

    int spawnError = 0;
    pid_t pid = -1;
    {
        std::lock_guard<std::mutex> hold(shared.lock);
        if (!shared.stopRequested) {
            pid = ChildProcess::Start(arguments, folder, console[1], &spawnError);
            if (pid > 0)
                shared.pid = pid;
        }
    }
    close(console[1]);

    if (spawnError != 0 || pid <= 0) {
        close(console[0]);
        if (watch >= 0)
            close(watch);
        // The message's "error" tells whoever asked; a command prints it as
        // its one line.
        if (spawnError != 0) {
            outcome.error = failed + strerror(spawnError);
        } else {
            outcome.status = RenderJob::kStopped;
        }
        return outcome;
    }

    RenderConsole output(request.reportProgress ? RenderConsole::Progress([&shared, id](int32_t done, int32_t total) {
        kit::Message progress(MSG_RENDER_JOB_PROGRESS);
        progress.AddInt32("id", id);
        progress.AddInt32("done", done);
        progress.AddInt32("total", total);
        shared.Post(progress);
    })
                                                : nullptr);
    RenderGate gate;
    const std::string gateProblem = request.gated ? WaitAtGate(shared, folder, console[0], &output, &gate) : "";
    bool imageWritten = false;
    bool exited = false;
    std::chrono::steady_clock::time_point drainEnd;
    for (;;) {
        int timeout = kExitPollMs;
        if (exited) {
            timeout = int(std::chrono::duration_cast<std::chrono::milliseconds>(drainEnd -
                                                                                std::chrono::steady_clock::now())
                              .count());
            if (timeout <= 0)
                break;
        }
        pollfd waits[2] = {{console[0], POLLIN, 0}, {watch, POLLIN, 0}};
        if (poll(waits, watch >= 0 ? 2 : 1, timeout) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (!exited) {
            // Once the first process has ended, what is left of its group
            // is ended too; a stopped run's console is not waited for.
            siginfo_t state{};
            exited = waitid(P_PID, id_t(pid), &state, WEXITED | WNOHANG | WNOWAIT) == 0 && state.si_pid == pid;
            if (exited) {
                Kill(pid);
                drainEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDrainAfterExitMs);
                std::lock_guard<std::mutex> hold(shared.lock);
                if (shared.stopRequested)
                    break;
            }
        }
        if (watch >= 0 && (waits[1].revents & POLLIN) != 0) {
            alignas(inotify_event) char events[4096];
            const ssize_t got = read(watch, events, sizeof events);
            for (ssize_t at = 0; got > 0 && at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(events + at);
                if (event->len > 0 && imageName == event->name &&
                    RenderedImage::Problem(folder + "/" + imageName, request.imageExtension,
                                           SizeAsked(request.options, 'W'), SizeAsked(request.options, 'H'))
                        .empty())
                    imageWritten = true;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
            if (imageWritten) {
                // What is left of the run is POV-Ray shutting down.
                std::lock_guard<std::mutex> hold(shared.lock);
                if (!shared.childDone)
                    Kill(pid);
                close(watch);
                watch = -1;
            }
        }
        if ((waits[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            char bytes[4096];
            const ssize_t got = read(console[0], bytes, sizeof bytes);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            output.Feed(bytes, size_t(got));
        }
    }
    output.EndLine();
    close(console[0]);
    if (watch >= 0)
        close(watch);

    // Wait without reaping first: until the child is marked done, its pid
    // cannot be reused, so Stop() can signal it safely.
    siginfo_t info;
    while (waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    Kill(pid);  // whatever it left running in its group
    const bool stopped = shared.MarkChildDone();
    int waitStatus = 0;
    while (waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
    }
    outcome.exit = StatusOf(waitStatus);

    const std::string image = folder + "/" + imageName;
    if (imageWritten) {
        outcome.exit = 0;
    } else if (stopped) {
        outcome.status = RenderJob::kStopped;
        return outcome;
    }
    if (!gateProblem.empty()) {
        outcome.error = failed + gateProblem;
        return outcome;
    }
    if (outcome.exit != 0) {
        std::string fatal;
        JobFolder::ReadFile(folder + "/" + JobFolder::kFatalFileName, 1u << 20, &fatal);
        outcome.error = RenderConsole::SaysNoMoreThanItFailed(fatal) ? RenderConsole::ErrorReport(output.Text()) : fatal;
        return outcome;
    }
    // A program that says it rendered may still have written anything.
    reason = RenderedImage::Problem(image, request.imageExtension, SizeAsked(request.options, 'W'),
                                    SizeAsked(request.options, 'H'));
    if (!reason.empty()) {
        outcome.error = reason;
        return outcome;
    }
    if (!request.output.empty()) {
        if (reason = JobFolder::MoveImage(image, request.output); !reason.empty()) {
            outcome.error = "The image could not be written to " + request.output + ": " + reason;
            return outcome;
        }
        outcome.image = request.output;
    } else {
        outcome.image = image;
    }
    outcome.status = RenderJob::kRendered;
    return outcome;
}
