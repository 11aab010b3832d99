#pragma once
// Runs the real kelvane executable as a user would from a shell: no display,
// a home, settings, data and runtime folder of the test's own, and the
// environment changes the test asks for. Waits for it to end.

#include <functional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

struct KelvaneRun {
    int exitStatus = -1;  // 128 + signal when it was killed
    std::string out;
    std::string err;
};

class KelvaneRunner {
public:
    // `home` holds the run's home, .config, .local/share and runtime folders.
    explicit KelvaneRunner(std::string home, std::string program = "");

    // Sets (or, with a null value, removes) a variable for later runs.
    void SetEnv(const std::string &name, const char *value);

    // `whileRunning`, when given, is called with the run's process id
    // before it is waited for.
    KelvaneRun Run(const std::vector<std::string> &arguments,
                   const std::function<void(pid_t)> &whileRunning = {}) const;

    const std::string &Home() const { return home_; }
    // Where the default library of these runs is.
    std::string DefaultLibrary() const { return home_ + "/.local/share/kelvane/textures"; }
    // The build folder's kelvane.
    static std::string BuiltProgram();

private:
    std::string home_;
    std::string program_;
    std::vector<std::pair<std::string, std::string>> set_;
    std::vector<std::string> unset_;
};
