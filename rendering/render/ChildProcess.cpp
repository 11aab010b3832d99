/*
 * Runs a program in a child process and tells the caller whether it really started. Find turns the
 * program's name into a path, Start blocks signals and forks, and RunChild sets up the child and
 * calls execve. A close-on-exec pipe joins the two sides: a successful exec closes it and Start
 * reads end of file, while a failure sends an errno value, which Start hands on after reaping the
 * child. Start therefore blocks until the exec has succeeded or failed.
 */
#include "render/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

bool IsExecutableFile(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Only async-signal-safe calls between fork and exec: the parent has other
// threads, whose locks the child inherits held.
[[noreturn]] void RunChild(const char *path, char *const *argv, const char *folder, int output, int report,
                           pid_t parent)
{
    int error = 0;
    // The death signal covers only a parent that ends after this call. If it ended earlier,
    // getppid already names another process, which the comparison with the pid taken before the
    // fork detects.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
        error = ESRCH;  // the parent is gone already
    if (error == 0 && setpgid(0, 0) != 0)
        error = errno;
    if (error == 0) {
        const int input = open("/dev/null", O_RDONLY);
        if (input < 0 || dup2(input, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0 ||
            dup2(output, STDERR_FILENO) < 0 || chdir(folder) != 0)
            error = errno;
    }
    if (error == 0) {
        // Exec keeps ignored signals ignored and keeps the mask, and Start forked with all signals
        // blocked, so without these steps the program could start deaf to SIGTERM.
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        sigaction(SIGTERM, &standard, nullptr);
        sigaction(SIGPIPE, &standard, nullptr);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(path, argv, environ);
        error = errno;
    }
    while (write(report, &error, sizeof error) < 0 && errno == EINTR) {
    }
    // Unlike exit, this runs no atexit handlers and flushes no stdio buffers copied from the
    // parent.
    _exit(127);
}

}  // namespace

std::string ChildProcess::Find(const std::string &program)
{
    if (program.empty())
        return "";
    if (program.find('/') != std::string::npos)
        return program;
    const char *path = getenv("PATH");
    const std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        const size_t end = folders.find(':', start);
        // An empty entry means the current folder: "/bin::/usr/bin" is searched as "/bin", "." and
        // "/usr/bin".
        std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (folder.empty())
            folder = ".";
        if (const std::string candidate = folder + "/" + program; IsExecutableFile(candidate))
            return candidate;
        if (end == std::string::npos)
            return "";
        start = end + 1;
    }
}

pid_t ChildProcess::Start(const std::vector<std::string> &arguments, const std::string &folder, int output,
                          int *error)
{
    *error = 0;
    const std::string path = arguments.empty() ? "" : Find(arguments[0]);
    if (path.empty()) {
        *error = ENOENT;
        return -1;
    }
    std::vector<char *> argv;
    // The pointers borrow the strings in arguments. The array is built before the fork because
    // RunChild may not allocate.
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);

    // The child says on this pipe why it could not run the program; an exec
    // closes it with nothing said.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        *error = errno;
        return -1;
    }
    // No signal handler of ours may run in the child before its exec.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0)
        RunChild(path.c_str(), argv.data(), folder.c_str(), output, report[1], parent);
    const int forkError = errno;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    // The parent's copy of the write end must be closed before the read, or end of file would
    // never come after a successful exec.
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
        *error = forkError;
        return -1;
    }
    int childError = 0;
    ssize_t got;
    while ((got = read(report[0], &childError, sizeof childError)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (got == ssize_t(sizeof childError)) {
        // It never ran the program; reap what is left of it.
        int ignored;
        while (waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
        }
        *error = childError;
        return -1;
    }
    return pid;
}
