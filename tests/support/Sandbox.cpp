/*
 * Makes one temporary root, creates a folder in it for each variable and points the environment
 * there, so it has to run before other code reads those variables. The final check scans the
 * runtime folder and must come before the destructor deletes the root.
 */
#include "support/Sandbox.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

namespace {

// Names both the variable and its folder under the root, which is how the scan finds it.
const char *const kRuntime = "XDG_RUNTIME_DIR";

}  // namespace

const std::vector<std::string> &Sandbox::Variables()
{
    static const std::vector<std::string> names = {"HOME",           "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                                   "XDG_CACHE_HOME", "XDG_STATE_HOME",  kRuntime};
    return names;
}

Sandbox::Sandbox()
{
    const char *temp = getenv("TMPDIR");
    // An unset, empty or relative TMPDIR falls back to /tmp, keeping the exported paths absolute.
    std::string pattern = std::string(temp != nullptr && temp[0] == '/' ? temp : "/tmp") + "/kelvane-home-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed for the tests' home");
    root_ = pattern;
    for (const std::string &name : Variables()) {
        const std::string folder = root_ + "/" + name;
        // The runtime folder must be private, as the system's is.
        if (mkdir(folder.c_str(), 0700) != 0)
            throw std::runtime_error("cannot make " + folder);
        setenv(name.c_str(), folder.c_str(), 1);
    }
}

Sandbox::~Sandbox()
{
    std::error_code ignored;
    // The error_code overload reports failure without throwing from the destructor.
    std::filesystem::remove_all(root_, ignored);
}

std::vector<std::string> Sandbox::LeftWorkFolders() const
{
    std::vector<std::string> left;
    std::error_code error;
    // A folder that cannot be opened gives an empty list.
    for (const auto &entry : std::filesystem::directory_iterator(root_ + "/" + kRuntime, error))
        if (entry.path().filename().string().rfind("kelvane-work-", 0) == 0)
            left.push_back(entry.path().string());
    return left;
}

int Sandbox::Check(int status) const
{
    const std::vector<std::string> left = LeftWorkFolders();
    for (const std::string &folder : left)
        fprintf(stderr, "a work folder was left behind: %s\n", folder.c_str());
    // Leftovers turn even a passing 0 into 1.
    return left.empty() ? status : 1;
}

}  // namespace testing_support
