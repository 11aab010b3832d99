/*
 * Starts a program as a child process, waits for it to end, and hands back its exit status and
 * both output streams. The constructor records the default environment changes, SetEnv adds to or
 * overrides them, and Run applies them to a copy of the caller's environment, which itself stays
 * unchanged. Runs in one home share their output files, so they must not overlap.
 */
#include "cli/KelvaneRun.h"

#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kit/Directories.h"
#include "support/TestPaths.h"

extern char **environ;

KelvaneRunner::KelvaneRunner(std::string home, std::string program)
    : home_(std::move(home)), program_(program.empty() ? BuiltProgram() : std::move(program))
{
    kit::CreateDirectory(home_ + "/runtime");
    SetEnv("HOME", home_.c_str());
    SetEnv("XDG_CONFIG_HOME", (home_ + "/.config").c_str());
    SetEnv("XDG_DATA_HOME", (home_ + "/.local/share").c_str());
    SetEnv("XDG_CACHE_HOME", (home_ + "/.cache").c_str());
    SetEnv("XDG_RUNTIME_DIR", (home_ + "/runtime").c_str());
    // A command must not need a window system.
    SetEnv("DISPLAY", nullptr);
    SetEnv("WAYLAND_DISPLAY", nullptr);
    SetEnv("QT_QPA_PLATFORM", nullptr);
}

std::string KelvaneRunner::BuiltProgram() { return testing_support::BinaryDir() + "/kelvane"; }

// The name is first dropped from both lists, so it stands in at most one of them and the last call
// wins. Setting DISPLAY after construction, for example, moves it from unset_ to set_.
void KelvaneRunner::SetEnv(const std::string &name, const char *value)
{
    for (auto it = set_.begin(); it != set_.end();)
        it = it->first == name ? set_.erase(it) : it + 1;
    for (auto it = unset_.begin(); it != unset_.end();)
        it = *it == name ? unset_.erase(it) : it + 1;
    if (value != nullptr)
        set_.emplace_back(name, value);
    else
        unset_.push_back(name);
}

KelvaneRun KelvaneRunner::Run(const std::vector<std::string> &arguments,
                              const std::function<void(pid_t)> &whileRunning) const
{
    std::vector<std::string> environment;
    // Inherited entries named in either list are left out; otherwise a variable in set_ would
    // reach the child twice.
    for (char **entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const auto &variable : set_)
            replaced = replaced || variable.first == name;
        for (const std::string &variable : unset_)
            replaced = replaced || variable == name;
        if (!replaced)
            environment.push_back(text);
    }
    for (const auto &variable : set_)
        environment.push_back(variable.first + "=" + variable.second);

    // argv and envp point into the strings of line and environment, so neither vector may change
    // before the spawn.
    std::vector<std::string> line{program_};
    line.insert(line.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &argument : line)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (std::string &variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    // Output into files: a pipe could fill up while we wait.
    const std::string outFile = home_ + "/run.out";
    const std::string errFile = home_ + "/run.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    KelvaneRun run;
    pid_t pid = -1;
    // No PATH search is done, so program_ must be a path. A failure comes back as a nonzero
    // result; the run then keeps exitStatus -1 and whileRunning is not called.
    const int spawned = posix_spawn(&pid, program_.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    // The process has not been reaped yet, so its id stays valid here even if it has already
    // ended. The callback must leave the reaping to the loop below.
    if (whileRunning)
        whileRunning(pid);
    int status = 0;
    // A signal can interrupt the wait, which then returns -1 and is repeated.
    while (waitpid(pid, &status, 0) < 0) {
    }
    // An exit code is passed on as it is; death by signal 9 gives 137.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = testing_support::ReadFile(outFile);
    run.err = testing_support::ReadFile(errFile);
    unlink(outFile.c_str());
    unlink(errFile.c_str());
    return run;
}
