#pragma once
// The user's folders for a whole test program: HOME and every XDG base folder
// point into one fresh temporary folder while it runs, so nothing a test does
// (nor Qt under it: the file dialog's QtProject.conf, caches) reaches the
// real ones, even when a test program is run by hand. Made first thing in
// main; the folder goes with everything in it when the run ends.

#include <string>
#include <vector>

namespace testing_support {

class Sandbox {
public:
    // The variables it sets, each to a folder of its own under Root().
    static const std::vector<std::string> &Variables();

    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox &) = delete;
    Sandbox &operator=(const Sandbox &) = delete;

    const std::string &Root() const { return root_; }
    // The program's work folders ("kelvane-work-*") left in the runtime
    // folder: a program removes its own when it ends.
    std::vector<std::string> LeftWorkFolders() const;
    // The exit status of the run: `status`, or 1 when work folders were
    // left (named on standard error).
    int Check(int status) const;

private:
    std::string root_;
};

}  // namespace testing_support
