#include "render/PovInvoker.h"

#include <cerrno>
#include <cstdarg>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kit/Application.h"
#include "kit/Directories.h"
#include "kit/KrDebug.h"
#include "kit/FileIO.h"

extern char **environ;

namespace {

// POV-Ray writes its fatal-error text beside the output image, so it lands
// in the work directory under this name.
constexpr const char *kFatalFileName = "povrayfatal.txt";
constexpr const char *kLogFileName = "povray.log";
constexpr const char *kImageStem = "render";

// Linux keeps 15 characters of a thread name.
constexpr const char *kThreadName = "POV-Ray summoner";

std::string Printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char *format, ...)
{
    char buffer[64];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// POV-Ray 3.7 joins its arguments with blanks and parses the result again,
// so a path must be quoted to stay one option. Inside quotes every character
// is literal except the quote itself, which cannot be escaped.
std::string Quoted(const std::string &path) { return "\"" + path + "\""; }

bool CanBeQuoted(const std::string &path)
{
    for (unsigned char c : path)
        if (c == '"' || c < 0x20 || c == 0x7f)
            return false;
    return true;
}

bool HaveDisplay()
{
    const char *display = getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

const char *ImageExtension(long format)
{
    switch (format) {
    case 1:
    case 2:
        return ".tga";
    case 3:
        return ".ppm";
    default:
        return ".png";
    }
}

// Makes a mode 0700 directory of our own, preferring the per-user runtime
// directory. Returns "" and sets *error when neither place works.
std::string MakeWorkDirectory(std::string *error)
{
    std::vector<std::string> bases;
    if (const char *runtime = getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
        bases.push_back(runtime);
    std::error_code ignored;
    std::filesystem::path temp = std::filesystem::temp_directory_path(ignored);
    bases.push_back(temp.empty() ? "/tmp" : temp.string());

    for (const std::string &base : bases) {
        std::string pattern = base + "/kelvane-povray-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
            return pattern;
        *error = base + ": " + strerror(errno);
    }
    return "";
}

// Copies `from` to a new file beside `to` and renames it over `to`, so `to`
// is either untouched or complete. "" on success, else the reason.
std::string CopyOver(const std::string &from, const std::string &to)
{
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return strerror(errno);

    static std::atomic<unsigned> counter{0};
    std::random_device random;
    const std::string stem = kit::ParentDirectory(to) + "/." + kit::LeafName(to) + ".";
    std::string temp;
    int out = -1;
    for (int attempt = 0; attempt < 100 && out < 0; ++attempt) {
        temp = stem + Printf("%u%u", unsigned(random()), counter++);
        out = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (out < 0 && errno != EEXIST)
            break;
    }
    if (out < 0) {
        std::string reason = strerror(errno);
        close(in);
        return reason;
    }

    std::string reason;
    char buffer[65536];
    for (;;) {
        ssize_t got = read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            reason = strerror(errno);
            break;
        }
        if (got == 0)
            break;
        if (!kit::WriteAll(out, buffer, size_t(got))) {
            reason = strerror(errno);
            break;
        }
    }
    close(in);
    if (close(out) != 0 && reason.empty())
        reason = strerror(errno);
    if (reason.empty() && rename(temp.c_str(), to.c_str()) != 0)
        reason = strerror(errno);
    if (!reason.empty())
        unlink(temp.c_str());
    return reason;
}

// Puts `from` at `to`: a rename on the same file system, else a copy.
std::string MoveFile(const std::string &from, const std::string &to)
{
    if (rename(from.c_str(), to.c_str()) == 0)
        return "";
    if (errno != EXDEV)
        return strerror(errno);
    std::string reason = CopyOver(from, to);
    if (reason.empty())
        unlink(from.c_str());
    return reason;
}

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
bool SaysNoMoreThanItFailed(const char *text)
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

}  // namespace

PovInvoker::PovInvoker() : kit::Invoker(new kit::Message(MSG_RENDER_DONE), kit::Application::Current())
{
    workDirectory_ = MakeWorkDirectory(&workDirectoryError_);

    SetPovRayPath("povray");
    SetHeight(16);
    SetWidth(16);
    SetQuality(9);
    SetAntiAlias(0.3f);
    SetPause(false);
    SetDisplay(false);
    SetBuffer(64);
    SetOutputFormat(0);
    SetFatalStreamFile(WorkFile(kFatalFileName).c_str());
}

PovInvoker::~PovInvoker()
{
    Stop();
    if (!workDirectory_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(workDirectory_, ignored);
    }
}

void PovInvoker::SetSlot(int slot, std::string text) { arguments_[size_t(slot)] = std::move(text); }

std::string PovInvoker::WorkFile(const char *name) const { return workDirectory_ + "/" + name; }

void PovInvoker::SetPovRayPath(const char *path)
{
    if (path == nullptr)
        return;
    povRayPath_ = path;
    SetSlot(SLOT_POVRAY, povRayPath_);
}

void PovInvoker::SetFilename(const char *path)
{
    if (path == nullptr)
        return;
    filename_ = path;
    hasFilename_ = true;
    SetSlot(SLOT_INPUT, "+I" + filename_);
    SetLibraryPath(kit::ParentDirectory(filename_).c_str());
}

void PovInvoker::SetLibraryPath(const char *directory)
{
    if (directory == nullptr)
        return;
    libraryPath_ = directory;
    SetSlot(SLOT_LIBRARY, "+L" + libraryPath_);
}

void PovInvoker::SetOutputFilename(const char *path)
{
    if (path == nullptr)
        return;
    outputFilename_ = path;
    SetSlot(SLOT_OUTPUT, "+O" + outputFilename_);
}

void PovInvoker::SetFatalStreamFile(const char *path)
{
    if (path == nullptr)
        return;
    fatalStreamFile_ = path;
    SetSlot(SLOT_FATAL_FILE, "+GF" + fatalStreamFile_);
}

void PovInvoker::SetWidth(long width)
{
    if (width <= 0)
        return;
    width_ = width;
    SetSlot(SLOT_WIDTH, Printf("+W%ld", width));
}

void PovInvoker::SetHeight(long height)
{
    if (height <= 0)
        return;
    height_ = height;
    SetSlot(SLOT_HEIGHT, Printf("+H%ld", height));
}

void PovInvoker::SetQuality(long quality)
{
    if (quality < 0 || quality > 11)
        return;
    quality_ = quality;
    SetSlot(SLOT_QUALITY, Printf("+Q%ld", quality));
}

void PovInvoker::SetAntiAlias(float threshold)
{
    if (!(threshold >= 0.0f && threshold <= 11.0f))
        return;
    antiAlias_ = threshold;
    SetSlot(SLOT_ANTIALIAS, threshold == 0.0f ? std::string("-A") : Printf("+A%f", double(threshold)));
}

void PovInvoker::SetPause(bool pause)
{
    pause_ = pause;
    SetSlot(SLOT_PAUSE, pause ? "+P" : "-P");
}

void PovInvoker::SetDisplay(bool display)
{
    display_ = display;
    SetSlot(SLOT_DISPLAY, display ? "+D" : "-D");
}

void PovInvoker::SetBuffer(long kilobytes)
{
    if (kilobytes < 0)
        return;
    buffer_ = kilobytes;
    SetSlot(SLOT_BUFFER, kilobytes == 0 ? std::string("-B") : Printf("+B%ld", kilobytes));
}

void PovInvoker::SetOutputFormat(long format)
{
    outputFormat_ = format;
    static const char kLetters[] = {'N', 'C', 'T', 'P'};
    char letter = format >= 0 && format <= 3 ? kLetters[format] : 'N';
    SetSlot(SLOT_FORMAT, Printf("+F%c", letter));
}

const char *PovInvoker::Argument(int slot) const
{
    if (slot < 0 || slot >= kArgumentSlots || arguments_[size_t(slot)].empty())
        return nullptr;
    return arguments_[size_t(slot)].c_str();
}

std::string PovInvoker::WorkImageFile() const
{
    return WorkFile(kImageStem) + ImageExtension(outputFormat_);
}

std::vector<std::string> PovInvoker::LaunchArguments() const
{
    // The display only where there is one: without it +D writes terminal
    // codes to standard output, and +P then waits forever.
    const bool display = display_ && HaveDisplay();
    std::vector<std::string> launch;
    for (int slot = 0; slot < kArgumentSlots && !arguments_[size_t(slot)].empty(); ++slot) {
        switch (slot) {
        case SLOT_INPUT:
            launch.push_back("+I" + Quoted(filename_));
            break;
        case SLOT_LIBRARY:
            launch.push_back("+L" + Quoted(libraryPath_));
            break;
        case SLOT_PAUSE:
            launch.push_back(pause_ && display ? "+P" : "-P");
            break;
        case SLOT_DISPLAY:
            launch.push_back(display ? "+D" : "-D");
            break;
        case SLOT_BUFFER:
            // 3.7 refuses +B with a size and reads -B as "bounding off".
            break;
        case SLOT_FATAL_FILE:
            // 3.7 takes a bare name and writes the file beside the image.
            launch.push_back(std::string("+GF") + kFatalFileName);
            break;
        case SLOT_OUTPUT:
            // Added below in every case.
            break;
        default:
            launch.push_back(arguments_[size_t(slot)]);
            break;
        }
    }
    // The image always goes to the work directory first; without an output
    // file 3.7 would write one into the current directory.
    launch.push_back("+O" + Quoted(WorkImageFile()));
    return launch;
}

std::string PovInvoker::RefusedPath() const
{
    for (const std::string *path : {&filename_, &libraryPath_, &workDirectory_})
        if (!CanBeQuoted(*path))
            return *path;
    return "";
}

int PovInvoker::Start()
{
    if (!hasFilename_)
        return -1;
    bool idle = false;
    if (!running.compare_exchange_strong(idle, true))
        return -1;
    JoinSummoner();  // the previous run's thread, already past its work

    Run run;
    run.arguments = LaunchArguments();
    run.imageFile = WorkImageFile();
    run.outputFilename = outputFilename_;
    run.fatalStreamFile = fatalStreamFile_;
    if (povRayPath_.empty()) {
        run.refusal = "POV-Ray could not be started: no program is set";
    } else if (workDirectory_.empty()) {
        run.refusal = "POV-Ray could not be started (" + povRayPath_ +
                      "): no private work directory could be made (" + workDirectoryError_ + ")";
    } else if (std::string path = RefusedPath(); !path.empty()) {
        run.refusal = "POV-Ray could not be started (" + povRayPath_ + "): the path \"" + path +
                      "\" holds a double quote or a control character, which POV-Ray cannot be given safely";
    }

    launchFailed_ = false;
    runnerError_.clear();
    {
        std::lock_guard<std::mutex> lock(childLock_);
        povRayPid_ = -1;
        childDone_ = false;
        stopRequested_ = false;
    }
    try {
        summonerThread_ = std::thread(&PovInvoker::ThreadMain, this, std::move(run));
    } catch (const std::system_error &) {
        running = false;
        return -1;
    }
    return 0;
}

void PovInvoker::Stop()
{
    if (!summonerThread_.joinable())
        return;
    {
        std::unique_lock<std::mutex> lock(childLock_);
        stopRequested_ = true;
        if (povRayPid_ > 0 && !childDone_)
            kill(povRayPid_, SIGTERM);
        if (!childExited_.wait_for(lock, std::chrono::seconds(2), [this] { return childDone_; })) {
            if (povRayPid_ > 0)
                kill(povRayPid_, SIGKILL);
            childExited_.wait(lock, [this] { return childDone_; });
        }
    }
    JoinSummoner();
}

void PovInvoker::JoinSummoner()
{
    if (summonerThread_.joinable())
        summonerThread_.join();
}

void PovInvoker::ThreadMain(Run run)
{
    pthread_setname_np(pthread_self(), std::string(kThreadName).substr(0, 15).c_str());

    argumentCount_ = int32_t(run.arguments.size());
    for (size_t i = 0; i < run.arguments.size(); ++i)
        KrTrace("argv[%ld] = \"%s\"", long(i), run.arguments[i].c_str());
    KrTrace("argc = %ld", long(run.arguments.size()));

    if (!run.refusal.empty()) {
        FinishLaunchFailure(run.refusal);
        return;
    }
    RemoveRunLeftovers(run);

    const std::string program = run.arguments[0];
    int log = open(WorkFile(kLogFileName).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (log < 0) {
        FinishLaunchFailure("POV-Ray could not be started (" + program + "): its log file: " + strerror(errno));
        return;
    }

    // POV-Ray's console goes to the log, not to our terminal.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&files, log, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&files, log, STDERR_FILENO);
    // Stop() relies on SIGTERM reaching POV-Ray, whatever our threads block.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigaddset(&signals, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char *> argv;
    for (std::string &argument : run.arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int spawnError = 0;
    pid_t pid = -1;
    {
        std::lock_guard<std::mutex> lock(childLock_);
        if (!stopRequested_) {
            spawnError = posix_spawnp(&pid, program.c_str(), &files, &attributes, argv.data(), environ);
            if (spawnError == 0)
                povRayPid_ = pid;
        }
    }
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    close(log);

    if (spawnError != 0) {
        FinishLaunchFailure("POV-Ray could not be started (" + program + "): " + strerror(spawnError));
        return;
    }

    int32_t status = -1;
    if (pid > 0) {  // else Stop() came before the spawn
        // Wait without reaping first: until the child is marked done, its pid
        // cannot be reused, so Stop() can signal it safely.
        siginfo_t info;
        while (waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
        }
        MarkChildDone();
        int waitStatus = 0;
        while (waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
        }
        status = StatusOf(waitStatus);
    }

    const bool stopped = MarkChildDone();
    if (!stopped) {
        const std::string workFatal = WorkFile(kFatalFileName);
        if (run.fatalStreamFile != workFatal && access(workFatal.c_str(), F_OK) == 0)
            MoveFile(workFatal, run.fatalStreamFile);
        if (status == 0 && !run.outputFilename.empty()) {
            std::string reason = MoveFile(run.imageFile, run.outputFilename);
            if (!reason.empty()) {
                runnerError_ = "The image could not be written to " + run.outputFilename + ": " + reason;
                status = -1;
            }
        }
    }
    RemoveRunLeftovers(run);
    Complete(status, stopped);
}

void PovInvoker::FinishLaunchFailure(const std::string &reason)
{
    KrError("PovInvoker::ThreadMain() : load_image() error");
    runnerError_ = reason;
    launchFailed_ = true;
    Complete(-1, MarkChildDone());
}

bool PovInvoker::MarkChildDone()
{
    bool stopped;
    {
        std::lock_guard<std::mutex> lock(childLock_);
        childDone_ = true;
        stopped = stopRequested_;
    }
    childExited_.notify_all();
    return stopped;
}

void PovInvoker::Complete(int32_t status, bool stopped)
{
    exitStatus = status;
    running = false;
    if (!stopped)
        Invoke();
}

void PovInvoker::RemoveRunLeftovers(const Run &run) const
{
    unlink(run.imageFile.c_str());
    // A stopped run leaves "<image stem>.pov-state" for a resumed render.
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(workDirectory_, error))
        if (entry.path().extension() == ".pov-state")
            std::filesystem::remove(entry.path(), error);
}

const char *PovInvoker::GetLastErrorMsg()
{
    const size_t limit = sizeof errorBuffer_ - 1;
    if (!runnerError_.empty()) {
        size_t length = std::min(runnerError_.size(), limit);
        memcpy(errorBuffer_, runnerError_.data(), length);
        errorBuffer_[length] = '\0';
        return errorBuffer_;
    }
    size_t length = 0;
    if (FILE *file = fopen(fatalStreamFile_.c_str(), "r")) {
        length = fread(errorBuffer_, 1, limit, file);
        fclose(file);
    }
    errorBuffer_[length] = '\0';
    if (exitStatus != 0 && SaysNoMoreThanItFailed(errorBuffer_)) {
        // POV-Ray 3.7 tells some fatal errors (an image file it cannot find)
        // on its console only and leaves the fatal-error file empty, or puts
        // just its closing lines there.
        const std::string log = ConsoleErrorReport(GetLastRunLog());
        length = std::min(log.size(), limit);
        memcpy(errorBuffer_, log.data() + log.size() - length, length);
        errorBuffer_[length] = '\0';
    }
    return errorBuffer_;
}

std::string PovInvoker::ConsoleErrorReport(const std::string &console)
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
    // header ("==== [Parsing...] ====") may land among the error lines.
    std::istringstream lines(console.substr(start));
    std::string report;
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("==== [", 0) != 0)
            report += line + "\n";
    return report;
}

std::string PovInvoker::GetLastRunLog() const
{
    std::ifstream in(WorkFile(kLogFileName), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}
