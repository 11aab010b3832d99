#include "render/RenderGate.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char *kGateName = "gate";
constexpr const char *kOpenMark = "gate.open";

}  // namespace

RenderGate::~RenderGate()
{
    if (writer_ >= 0)
        close(writer_);
}

std::string RenderGate::SceneOpening()
{
    return std::string("#version 3.7;\n#while (!file_exists(\"") + kOpenMark + "\"))\n#fopen KelvaneGate \"" +
           kGateName + "\" read\n#fclose KelvaneGate\n#end\n";
}

std::string RenderGate::Make(const std::string &folder)
{
    if (mkfifo((folder + "/" + kGateName).c_str(), 0600) != 0)
        return strerror(errno);
    return "";
}

void RenderGate::Nudge(const std::string &folder)
{
    // The open of the reader returns once a writer has come, also one that
    // is gone again; with no reader in its open this fails (ENXIO).
    const int writer = open((folder + "/" + kGateName).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0)
        close(writer);
}

bool RenderGate::Open(const std::string &folder, const std::function<bool()> &wait)
{
    const int mark = open((folder + "/" + kOpenMark).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (mark < 0)
        return false;
    close(mark);
    const std::string path = folder + "/" + kGateName;
    for (;;) {
        // Non-blocking: an open for writing waits for a reader otherwise,
        // and a run that ends before it reaches the gate never comes.
        writer_ = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer_ >= 0)
            return true;
        if (errno != ENXIO && errno != EINTR)
            return false;
        if (!wait())
            return false;
    }
}
