#pragma once
// Starts a program as a child that dies with the thread that started it:
// a run must not outlive the program, also when the program is killed
// (a run waiting at its gate would wait for ever). Widget-free.
//
// The child gets /dev/null as its input, `output` as its standard output
// and error, `folder` as its working folder, a process group of its own,
// no blocked signals and SIGTERM and SIGPIPE at their defaults.

#include <string>
#include <sys/types.h>
#include <vector>

class ChildProcess {
public:
    // The child's id, or -1 with errno's reason in *error. `arguments[0]`
    // is the program: a path with a slash, or a name found on PATH. The
    // child is ended (SIGKILL) when the calling thread ends, so that thread
    // must wait for it.
    static pid_t Start(const std::vector<std::string> &arguments, const std::string &folder, int output,
                       int *error);

    // Where a program name leads: itself when it has a slash, else the
    // first executable file of that name on PATH; "" when there is none.
    static std::string Find(const std::string &program);
};
