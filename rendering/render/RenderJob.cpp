#include "render/RenderJob.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kit/Directories.h"
#include "kit/FileIO.h"
#include "kit/KrDebug.h"
#include "render/ChildProcess.h"
#include "render/RenderGate.h"
#include "render/RenderedImage.h"
#include "render/WorkFolder.h"

namespace {

// What POV-Ray reads and writes in a job's folder. The fatal-error file is
// written beside the image.
constexpr const char *kSceneName = "scene.pov";
constexpr const char *kSceneFolderLink = "scenes";
constexpr const char *kFatalFileName = "povrayfatal.txt";
constexpr const char *kImageStem = "render";

// The scene file is copied whole; a larger one is no preview scene.
constexpr size_t kMaxSceneSize = 16u << 20;
// The console kept for the error report: its end, where the errors are; of
// a line, its start.
constexpr size_t kMaxConsole = 256u << 10;
constexpr size_t kMaxLine = 4096;
// How often the run's first process is looked at while its console is open,
// and how long the console is read once it has ended (something it left
// running outside its group may keep the console open).
constexpr int kExitPollMs = 100;
constexpr int kDrainAfterExitMs = 1000;

// Runs of jobs that were destroyed before they ended.
std::mutex endedJobsLock;
std::condition_variable endedJobsDone;
int endedJobsRunning = 0;

struct Outcome {
    int32_t status = RenderJob::kFailed;
    int32_t exit = -1;
    std::string error;
    std::string image;
};

bool IsPlainName(const std::string &name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::string WriteFile(const std::string &path, const std::string &bytes)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return strerror(errno);
    std::string reason;
    if (!kit::WriteAll(fd, bytes.data(), bytes.size()))
        reason = strerror(errno);
    if (close(fd) != 0 && reason.empty())
        reason = strerror(errno);
    return reason;
}

std::string ReadFile(const std::string &path, size_t limit, std::string *bytes)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return strerror(errno);
    struct stat info;
    std::string reason;
    if (fstat(fd, &info) != 0)
        reason = strerror(errno);
    else if (!S_ISREG(info.st_mode))
        reason = "not a regular file";
    else if (!kit::ReadAll(fd, limit, bytes))
        reason = errno != 0 ? strerror(errno) : "too large";
    close(fd);
    return reason;
}

// Puts the image at `to` as a whole: a rename on the same file system, else
// a copy renamed over it (kit::ReplaceFileFrom). A link at `to` stays a
// link, as for every file replaced, and only a regular file is replaced.
std::string MoveImage(const std::string &from, const std::string &to)
{
    const std::string target = kit::ReplacedPath(to);
    if (!kit::IsReplaceable(target))
        return "not a regular file";
    if (rename(from.c_str(), target.c_str()) == 0)
        return "";
    if (errno != EXDEV)
        return strerror(errno);
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return strerror(errno);
    const bool copied = kit::ReplaceFileFrom(target, in);
    const std::string reason = copied ? "" : strerror(errno);
    close(in);
    return reason;
}

// The width ('W') or height ('H') the options ask for ("+W320"), or 0.
long SizeAsked(const std::vector<std::string> &options, char which)
{
    long size = 0;
    for (const std::string &option : options)
        if (option.size() > 2 && option[0] == '+' && toupper(option[1]) == which)
            size = strtol(option.c_str() + 2, nullptr, 10);
    return size;
}

// Ends a run: POV-Ray, or a wrapper with POV-Ray and whatever else it
// started, which all share the run's process group.
void KillRun(pid_t pid) { kill(-pid, SIGKILL); }

int32_t StatusOf(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus))
        return 128 + WTERMSIG(waitStatus);
    return -1;
}

// True when a fatal-error text holds nothing but POV-Ray's closing lines
// ("Fatal error in parser: Cannot open file.", "Render failed"), which do not
// say what went wrong.
bool SaysNoMoreThanItFailed(const std::string &text)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos)
            continue;
        if (line.compare(start, 11, "Fatal error") != 0 && line.compare(start, 13, "Render failed") != 0)
            return false;
    }
    return true;
}

// "Rendered 1024 of 9216 pixels (11%)": true with the two counts.
bool ParseProgress(const std::string &line, int32_t *done, int32_t *total)
{
    long n = 0;
    long m = 0;
    if (line.rfind("Rendered ", 0) != 0 || sscanf(line.c_str(), "Rendered %ld of %ld pixels", &n, &m) != 2)
        return false;
    *done = int32_t(std::clamp(n, 0L, long(INT32_MAX)));
    *total = int32_t(std::clamp(m, 0L, long(INT32_MAX)));
    return true;
}

}  // namespace

struct RenderJob::Shared {
    std::mutex lock;
    kit::Handler *target = nullptr;  // null once the job is gone
    pid_t pid = -1;
    bool childDone = false;
    bool stopRequested = false;
    bool running = false;
    bool abandoned = false;  // the job is gone: its run cleans up everything
    std::string folder;      // the job's folder, once made
    // A gated job's opening: Open() sets it and wakes the job's thread.
    bool opened = false;
    std::vector<std::pair<std::string, std::string>> inputs;
    std::vector<std::pair<std::string, std::string>> links;
    int wake = -1;  // an eventfd

    ~Shared()
    {
        if (wake >= 0)
            close(wake);
    }

    void Post(const kit::Message &message)
    {
        std::lock_guard<std::mutex> hold(lock);
        if (target != nullptr)
            kit::PostMessage(target, message);
    }

    // Tells Stop() the child is gone; true when a stop was asked for.
    bool MarkChildDone()
    {
        std::lock_guard<std::mutex> hold(lock);
        childDone = true;
        return stopRequested;
    }
};

namespace {

// Reads POV-Ray's console as it comes: progress lines become progress
// messages, every other line is kept for the error report.
class Console {
public:
    Console(RenderJob::Shared *shared, int32_t id, bool report) : shared_(shared), id_(id), report_(report) {}

    void Feed(const char *bytes, size_t size)
    {
        for (size_t i = 0; i < size; ++i) {
            const char c = bytes[i];
            if (c == '\n' || c == '\r')
                EndLine();
            else if (line_.size() < kMaxLine)
                line_ += c;
        }
    }
    void EndLine()
    {
        int32_t done = 0;
        int32_t total = 0;
        if (ParseProgress(line_, &done, &total)) {
            if (report_ && done != lastDone_) {
                lastDone_ = done;
                kit::Message progress(MSG_RENDER_JOB_PROGRESS);
                progress.AddInt32("id", id_);
                progress.AddInt32("done", done);
                progress.AddInt32("total", total);
                shared_->Post(progress);
            }
        } else if (!line_.empty()) {
            text_ += line_;
            text_ += '\n';
            // Trimmed by halves, so that a flood of lines costs no more
            // than reading it.
            if (text_.size() > 2 * kMaxConsole)
                text_.erase(0, text_.size() - kMaxConsole);
        }
        line_.clear();
    }
    // At most kMaxConsole bytes: the end.
    std::string Text() const
    {
        return text_.size() > kMaxConsole ? text_.substr(text_.size() - kMaxConsole) : text_;
    }

private:
    RenderJob::Shared *shared_;
    int32_t id_;
    bool report_;
    int32_t lastDone_ = -1;
    std::string line_;
    std::string text_;
};

std::string WriteInputs(const std::string &folder, const std::vector<std::pair<std::string, std::string>> &inputs,
                        const std::vector<std::pair<std::string, std::string>> &links)
{
    for (const auto &[name, text] : inputs) {
        if (!IsPlainName(name))
            return "No input may be called \"" + name + "\"";
        if (std::string reason = WriteFile(folder + "/" + name, text); !reason.empty())
            return name + " could not be written: " + reason;
    }
    for (const auto &[name, target] : links) {
        if (!IsPlainName(name))
            return "No link may be called \"" + name + "\"";
        if (symlink(target.c_str(), (folder + "/" + name).c_str()) != 0)
            return name + " could not be linked: " + strerror(errno);
    }
    return "";
}

// Gets the job's folder ready: scene, inputs, links, and the gate of a
// gated job. "" or the reason.
std::string Prepare(const std::string &folder, const RenderRequest &request)
{
    std::string scene = request.sceneText;
    if (!request.sceneFile.empty()) {
        if (std::string reason = ReadFile(request.sceneFile, kMaxSceneSize, &scene); !reason.empty())
            return "The scene " + request.sceneFile + " could not be read: " + reason;
        std::error_code error;
        const std::string sceneFolder =
            kit::ParentDirectory(std::filesystem::absolute(request.sceneFile, error).string());
        if (symlink(sceneFolder.c_str(), (folder + "/" + kSceneFolderLink).c_str()) != 0)
            return "The scene's folder could not be linked: " + std::string(strerror(errno));
    }
    if (request.gated) {
        scene = RenderGate::SceneOpening() + scene;
        if (std::string reason = RenderGate::Make(folder); !reason.empty())
            return "The gate could not be made: " + reason;
    }
    if (std::string reason = WriteFile(folder + "/" + kSceneName, scene); !reason.empty())
        return "The scene could not be written: " + reason;
    return WriteInputs(folder, request.inputs, request.links);
}

std::vector<std::string> Arguments(const RenderRequest &request, const std::string &image)
{
    std::vector<std::string> arguments{request.povray, std::string("+I\"") + kSceneName + "\""};
    arguments.insert(arguments.end(), request.options.begin(), request.options.end());
    arguments.push_back(std::string("+GF") + kFatalFileName);
    if (!request.sceneFile.empty())
        arguments.push_back(std::string("+L\"") + kSceneFolderLink + "\"");
    arguments.push_back("+O\"" + image + "\"");
    return arguments;
}

// Removes what a run left in the job's folder, but `keep`.
void Clear(const std::string &folder, const std::string &keep)
{
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().filename() != keep)
            std::filesystem::remove_all(entry.path(), error);
}

// Reads what the console has until `timeout` ms have passed or `other`
// (when >= 0) is readable. False once the console has ended: POV-Ray is
// gone.
bool FollowConsole(int console, int other, int timeout, Console *output)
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
std::string WaitAtGate(RenderJob::Shared &shared, const std::string &folder, int console, Console *output,
                       RenderGate *gate)
{
    std::vector<std::pair<std::string, std::string>> inputs;
    std::vector<std::pair<std::string, std::string>> links;
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(shared.lock);
            if (shared.opened) {
                inputs = std::move(shared.inputs);
                links = std::move(shared.links);
                break;
            }
        }
        if (!FollowConsole(console, shared.wake, -1, output))
            return "";
        uint64_t count = 0;
        if (read(shared.wake, &count, sizeof count) < 0 && errno != EAGAIN && errno != EINTR)
            return "";
    }
    std::string reason = WriteInputs(folder, inputs, links);
    bool ended = false;
    if (reason.empty() && !gate->Open(folder, [&] { return !(ended = !FollowConsole(console, -1, 1, output)); }) &&
        !ended)
        reason = "The gate could not be opened: " + std::string(strerror(errno));
    if (!reason.empty()) {
        std::lock_guard<std::mutex> hold(shared.lock);
        if (!shared.childDone)
            KillRun(shared.pid);
    }
    return reason;
}

Outcome Execute(RenderJob::Shared &shared, int32_t id, const RenderRequest &request)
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
    if (reason = Prepare(folder, request); !reason.empty()) {
        outcome.error = failed + reason;
        return outcome;
    }

    const std::string imageName = kImageStem + request.imageExtension;
    std::vector<std::string> arguments = Arguments(request, imageName);
    for (size_t i = 0; i < arguments.size(); ++i)
        KrTrace("argv[%ld] = \"%s\"", long(i), arguments[i].c_str());
    KrTrace("argc = %ld", long(arguments.size()));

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

    Console output(&shared, id, request.reportProgress);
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
                KillRun(pid);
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
                    KillRun(pid);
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
    KillRun(pid);  // whatever it left running in its group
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
        ReadFile(folder + "/" + kFatalFileName, 1u << 20, &fatal);
        outcome.error = SaysNoMoreThanItFailed(fatal) ? RenderJob::ConsoleErrorReport(output.Text()) : fatal;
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
        if (reason = MoveImage(image, request.output); !reason.empty()) {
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

void RunJob(std::shared_ptr<RenderJob::Shared> shared, int32_t id, RenderRequest request)
{
    pthread_setname_np(pthread_self(), "POV-Ray job");
    Outcome outcome = Execute(*shared, id, request);

    std::string folder;
    {
        std::lock_guard<std::mutex> hold(shared->lock);
        folder = shared->folder;
    }
    // Only an image the message points to stays until the job goes.
    if (!folder.empty()) {
        const bool kept = outcome.status == RenderJob::kRendered && request.output.empty();
        if (kept) {
            Clear(folder, kit::LeafName(outcome.image));
        } else {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }

    kit::Message done(MSG_RENDER_JOB_DONE);
    done.AddInt32("id", id);
    done.AddInt32("status", outcome.status);
    done.AddInt32("exit", outcome.exit);
    done.AddString("error", outcome.error);
    done.AddString("image", outcome.image);
    bool abandoned;
    {
        std::lock_guard<std::mutex> hold(shared->lock);
        if (shared->target != nullptr)
            kit::PostMessage(shared->target, done);
        shared->running = false;
        abandoned = shared->abandoned;
    }
    if (abandoned) {
        if (!folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
        std::lock_guard<std::mutex> hold(endedJobsLock);
        --endedJobsRunning;
        endedJobsDone.notify_all();
    }
}

}  // namespace

RenderJob::RenderJob(int32_t id, RenderRequest request, kit::Handler *target)
    : id_(id), request_(std::move(request)), shared_(std::make_shared<Shared>())
{
    shared_->target = target;
    if (request_.gated)
        shared_->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

RenderJob::~RenderJob()
{
    bool running;
    std::string folder;
    {
        std::lock_guard<std::mutex> hold(shared_->lock);
        shared_->target = nullptr;
        shared_->stopRequested = true;
        if (shared_->pid > 0 && !shared_->childDone)
            KillRun(shared_->pid);
        running = shared_->running;
        if (running) {
            shared_->abandoned = true;
            std::lock_guard<std::mutex> count(endedJobsLock);
            ++endedJobsRunning;
        }
        folder = shared_->folder;
    }
    if (!thread_.joinable())
        return;
    if (running) {
        thread_.detach();
        return;
    }
    thread_.join();  // past its work already
    std::error_code ignored;
    if (!folder.empty())
        std::filesystem::remove_all(folder, ignored);
}

void RenderJob::Start()
{
    {
        std::lock_guard<std::mutex> hold(shared_->lock);
        if (shared_->running || thread_.joinable())
            return;
        shared_->running = true;
    }
    try {
        thread_ = std::thread(RunJob, shared_, id_, request_);
    } catch (const std::system_error &error) {
        std::lock_guard<std::mutex> hold(shared_->lock);
        shared_->running = false;
        kit::Message done(MSG_RENDER_JOB_DONE);
        done.AddInt32("id", id_);
        done.AddInt32("status", kFailed);
        done.AddInt32("exit", -1);
        done.AddString("error", std::string("POV-Ray could not be started: ") + error.what());
        done.AddString("image", "");
        if (shared_->target != nullptr)
            kit::PostMessage(shared_->target, done);
    }
}

void RenderJob::Open(std::vector<std::pair<std::string, std::string>> inputs,
                     std::vector<std::pair<std::string, std::string>> links)
{
    std::lock_guard<std::mutex> hold(shared_->lock);
    if (!request_.gated || shared_->opened)
        return;
    shared_->opened = true;
    // The job's thread has its own copy of the request; this one says all
    // the job was given.
    request_.inputs.insert(request_.inputs.end(), inputs.begin(), inputs.end());
    request_.links.insert(request_.links.end(), links.begin(), links.end());
    shared_->inputs = std::move(inputs);
    shared_->links = std::move(links);
    const uint64_t one = 1;
    if (write(shared_->wake, &one, sizeof one) < 0)
        KrTrace("render job %d: the gate's wake-up was lost (%s)", int(id_), strerror(errno));
}

void RenderJob::Stop()
{
    std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->stopRequested = true;
    if (shared_->pid > 0 && !shared_->childDone)
        KillRun(shared_->pid);
}

bool RenderJob::IsRunning() const
{
    std::lock_guard<std::mutex> hold(shared_->lock);
    return shared_->running;
}

void RenderJob::WaitForEndedJobs()
{
    std::unique_lock<std::mutex> hold(endedJobsLock);
    endedJobsDone.wait(hold, [] { return endedJobsRunning == 0; });
}

bool RenderJob::IsCompletePng(const std::string &path)
{
    static const unsigned char kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char tail[12];
    const off_t size = lseek(fd, 0, SEEK_END);
    const bool whole = size >= off_t(8 + sizeof tail) && pread(fd, tail, sizeof tail, size - off_t(sizeof tail)) ==
                                                              ssize_t(sizeof tail) &&
                       memcmp(tail, kEnd, sizeof tail) == 0;
    close(fd);
    return whole;
}

std::string RenderJob::ConsoleErrorReport(const std::string &console)
{
    size_t start = console.find("rror");
    if (start == std::string::npos)
        return console;
    // Back to the start of the report: POV-Ray wraps long lines, and a
    // continuation line begins with a blank.
    start = console.rfind('\n', start);
    start = start == std::string::npos ? 0 : start + 1;
    while (start > 0 && console[start] == ' ') {
        const size_t previous = start >= 2 ? console.rfind('\n', start - 2) : std::string::npos;
        start = previous == std::string::npos ? 0 : previous + 1;
    }
    // The console's streams reach it from more than one thread, so a section
    // header ("==== [Parsing...] ====") or a progress line may land among the
    // error lines.
    std::istringstream lines(console.substr(start));
    std::string report;
    std::string line;
    int32_t done = 0;
    int32_t total = 0;
    while (std::getline(lines, line))
        if (line.rfind("==== [", 0) != 0 && !ParseProgress(line, &done, &total))
            report += line + "\n";
    return report;
}
