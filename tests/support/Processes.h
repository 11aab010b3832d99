#pragma once
// Processes a test looks for: those a run started in its folders, and
// whether they have ended.

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

#include "support/TestPaths.h"

namespace testing_support {

// The processes whose current folder lies in `folder`.
inline std::vector<pid_t> ProcessesIn(const std::string &folder)
{
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code gone;
        const std::string cwd = std::filesystem::read_symlink(entry.path() / "cwd", gone).string();
        if (!gone && cwd.rfind(folder + "/", 0) == 0)
            found.push_back(pid_t(std::stol(name)));
    }
    return found;
}

// Gone, or a zombie that nobody of ours will reap.
inline bool Ended(pid_t pid)
{
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t state = stat.rfind(')');
    return stat.empty() || (state != std::string::npos && stat.compare(state, 3, ") Z") == 0);
}

}  // namespace testing_support
