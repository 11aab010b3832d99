/*
 * Fills a render job's folder, builds the command line that refers to it and moves the finished
 * image out. Prepare takes the scene from the request's text or through ReadFile, puts the gate's
 * opening in front for a gated job, writes the scene and hands the rest to WriteInputs. Both stop
 * at the first failure and leave what was already made in the folder. The names they create must
 * not exist there yet, since WriteFile opens with O_EXCL and symlink refuses an existing name.
 */
#include "render/JobFolder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/Directories.h"
#include "kit/FileIO.h"
#include "render/RenderGate.h"

namespace {

// The scene file is copied whole; a larger one is no preview scene.
constexpr size_t kMaxSceneSize = 16u << 20;

// A slash or ".." could lead out of the folder, and a NUL would cut the path short in the system
// call. "a/b" and ".." are refused, "..a" is accepted.
bool IsPlainName(const std::string &name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::string WriteFile(const std::string &path, const std::string &bytes)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return strerror(errno);
    std::string reason;
    if (!kit::WriteAll(fd, bytes.data(), bytes.size()))
        reason = strerror(errno);
    // A write error may surface only at close, so its result counts too, but an earlier reason is
    // kept.
    if (close(fd) != 0 && reason.empty())
        reason = strerror(errno);
    return reason;
}

}  // namespace

std::string JobFolder::ReadFile(const std::string &path, size_t limit, std::string *bytes)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return strerror(errno);
    struct stat info;
    std::string reason;
    // The check uses the open descriptor, so the file tested is the very one that is read.
    if (fstat(fd, &info) != 0)
        reason = strerror(errno);
    else if (!S_ISREG(info.st_mode))
        reason = "not a regular file";
    else if (!kit::ReadAll(fd, limit, bytes))
        reason = errno != 0 ? strerror(errno) : "too large";
    close(fd);
    return reason;
}

std::string JobFolder::MoveImage(const std::string &from, const std::string &to)
{
    // The path is worked out first because rename would replace a link at `to` itself and not the
    // file it leads to.
    const std::string target = kit::ReplacedPath(to);
    if (!kit::IsReplaceable(target))
        return "not a regular file";
    if (rename(from.c_str(), target.c_str()) == 0)
        return "";
    // EXDEV means the two paths lie on different file systems. Only then is the image copied, and
    // the file at `from` stays where it is.
    if (errno != EXDEV)
        return strerror(errno);
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return strerror(errno);
    const bool copied = kit::ReplaceFileFrom(target, in);
    // The reason is taken before close, which could change errno.
    const std::string reason = copied ? "" : strerror(errno);
    close(in);
    return reason;
}

std::string JobFolder::WriteInputs(const std::string &folder,
                                   const std::vector<std::pair<std::string, std::string>> &inputs,
                                   const std::vector<std::pair<std::string, std::string>> &links)
{
    for (const auto &[name, text] : inputs) {
        if (!IsPlainName(name))
            return "No input may be called \"" + name + "\"";
        if (std::string reason = WriteFile(folder + "/" + name, text); !reason.empty())
            return name + " could not be written: " + reason;
    }
    for (const auto &[name, target] : links) {
        if (!IsPlainName(name))
            return "No link may be called \"" + name + "\"";
        if (symlink(target.c_str(), (folder + "/" + name).c_str()) != 0)
            return name + " could not be linked: " + strerror(errno);
    }
    return "";
}

std::string JobFolder::Prepare(const std::string &folder, const RenderRequest &request)
{
    std::string scene = request.sceneText;
    if (!request.sceneFile.empty()) {
        if (std::string reason = ReadFile(request.sceneFile, kMaxSceneSize, &scene); !reason.empty())
            return "The scene " + request.sceneFile + " could not be read: " + reason;
        std::error_code error;
        // A relative link target would be resolved from the job's folder, hence the absolute path:
        // "a/b.pov" with /home as the working folder links to "/home/a".
        const std::string sceneFolder =
            kit::ParentDirectory(std::filesystem::absolute(request.sceneFile, error).string());
        if (symlink(sceneFolder.c_str(), (folder + "/" + kSceneFolderLink).c_str()) != 0)
            return "The scene's folder could not be linked: " + std::string(strerror(errno));
    }
    if (request.gated) {
        // The opening is added before the scene is written below, so POV-Ray meets it ahead of the
        // scene's own text.
        scene = RenderGate::SceneOpening() + scene;
        if (std::string reason = RenderGate::Make(folder); !reason.empty())
            return "The gate could not be made: " + reason;
    }
    if (std::string reason = WriteFile(folder + "/" + kSceneName, scene); !reason.empty())
        return "The scene could not be written: " + reason;
    return WriteInputs(folder, request.inputs, request.links);
}

std::vector<std::string> JobFolder::Arguments(const RenderRequest &request, const std::string &image)
{
    // For a scene file and the image "render.png" the list is the program, +I"scene.pov", the
    // request's options, +GFpovrayfatal.txt, +L"scenes" and +O"render.png". The quotes are part of
    // the arguments.
    std::vector<std::string> arguments{request.povray, std::string("+I\"") + kSceneName + "\""};
    arguments.insert(arguments.end(), request.options.begin(), request.options.end());
    arguments.push_back(std::string("+GF") + kFatalFileName);
    if (!request.sceneFile.empty())
        arguments.push_back(std::string("+L\"") + kSceneFolderLink + "\"");
    arguments.push_back("+O\"" + image + "\"");
    return arguments;
}

void JobFolder::Clear(const std::string &folder, const std::string &keep)
{
    std::error_code error;
    // remove_all deletes a symbolic link itself, so the link to the scene's folder goes while that
    // folder keeps its files. An empty `keep` matches no entry, and then everything is removed.
    for (const auto &entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().filename() != keep)
            std::filesystem::remove_all(entry.path(), error);
}
