#include "render/RenderGate.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char *kGateName = "gate";

}  // namespace

RenderGate::~RenderGate()
{
    if (writer_ >= 0)
        close(writer_);
}

std::string RenderGate::SceneOpening()
{
    return std::string("#version 3.7;\n#fopen KelvaneGate \"") + kGateName + "\" read\n#fclose KelvaneGate\n";
}

std::string RenderGate::Make(const std::string &folder)
{
    if (mkfifo((folder + "/" + kGateName).c_str(), 0600) != 0)
        return strerror(errno);
    return "";
}

bool RenderGate::Open(const std::string &folder, const std::function<bool()> &wait)
{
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
