#include "library/SaveLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Field 22 of /proc/<pid>/stat, the start time in clock ticks since boot;
// empty when there is no such process.
std::string StartTime(long pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line))
        return std::string();
    // The command name in parentheses may hold blanks and parentheses.
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return std::string();
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // After the name come the state (field 3) and 18 more before the start.
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        if (i == 22)
            return field;
    }
    return std::string();
}

}  // namespace

SaveLock::SaveLock(const std::string &directory, Mode mode)
{
    fd_ = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        return;
    int result;
    do
        result = flock(fd_, LOCK_EX | (mode == kTry ? LOCK_NB : 0));
    while (result != 0 && errno == EINTR);
    held_ = result == 0;
}

SaveLock::~SaveLock()
{
    if (fd_ >= 0)
        close(fd_);  // drops the lock
}

std::string SaveLock::OwnTag()
{
    // Not kept: a forked child is another owner.
    return std::to_string(long(getpid())) + "-" + StartTime(long(getpid()));
}

bool SaveLock::IsAlive(const std::string &tag)
{
    const size_t dash = tag.find('-');
    if (dash == std::string::npos || dash == 0 || tag.find_first_not_of("0123456789", 0) != dash)
        return false;
    char *end = nullptr;
    const long pid = strtol(tag.substr(0, dash).c_str(), &end, 10);
    if (pid <= 0)
        return false;
    const std::string started = StartTime(pid);
    return !started.empty() && started == tag.substr(dash + 1);
}
