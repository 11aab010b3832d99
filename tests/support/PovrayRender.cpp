/*
 * Runs povray as a child process on generated scenes and gives back its exit status, log and raw
 * pixels, with helpers to spread such runs over threads and to judge images and logs. The scene,
 * log and image are files named after the caller's base path, so runs at the same time need
 * different bases.
 */
#include "support/PovrayRender.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

#include "support/TestPaths.h"

// POSIX leaves this declaration to the program.
extern char **environ;

namespace testing_support {

PovrayResult RenderPovray(const std::string &scene, const std::string &base, int size,
                          const std::vector<std::string> &extraArgs)
{
    PovrayResult result;
    WriteFile(base + ".pov", scene);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, (base + ".log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in order: descriptor 1 must already be the log when 2 is made a copy of it.
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    std::vector<std::string> args = {"povray", "+I" + base + ".pov", "+O" + base + ".ppm", "+FP",
                                     "+W" + std::to_string(size), "+H" + std::to_string(size), "-D", "+WT1"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char *> argv;
    // These pointers go into the strings of args, so args must not change from here on.
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid;
    const int spawned = posix_spawnp(&pid, "povray", &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    // A povray ended by a signal has no exit code, so the status stays -1.
    if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    result.log = ReadFile(base + ".log");
    if (result.status == 0) {
        const std::string image = ReadFile(base + ".ppm");
        // Three bytes per pixel, taken from the end to skip the PPM header unparsed: at size 10,
        // the last 300 bytes.
        const size_t pixels = size_t(size) * size_t(size) * 3;
        if (image.size() >= pixels)
            result.pixels = image.substr(image.size() - pixels);
    }
    return result;
}

void InParallel(size_t count, int threads, const std::function<void(size_t)> &work)
{
    std::atomic<size_t> next{0};
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t)
        running.emplace_back([&] {
            // The atomic counter hands out each index once, and a slow item holds up only its own
            // thread.
            for (size_t i = next++; i < count; i = next++)
                work(i);
        });
    for (std::thread &thread : running)
        thread.join();
}

int WorstChannelDifference(const std::string &a, const std::string &b)
{
    // One more than two bytes can differ, so images of unequal size fail any limit up to 255.
    if (a.size() != b.size())
        return 256;
    int worst = 0;
    // Through uint8_t, since char may be signed: 255 against 0 would otherwise differ by 1.
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(int(uint8_t(a[i])) - int(uint8_t(b[i]))));
    return worst;
}

bool LogComplains(const std::string &log)
{
    // The banner lists "Warning Stream to console"; the scene's own come after it.
    const size_t parsing = log.rfind("[Parsing...]");
    // Without the marker the whole log is searched.
    const std::string scene = parsing == std::string::npos ? log : log.substr(parsing);
    return scene.find("Warning") != std::string::npos || scene.find("Error") != std::string::npos;
}

std::string SphereScene(const std::string &declarations, const std::string &texture)
{
    // The camera follows the declarations directly, so their text must end in a newline or another
    // separator.
    return "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n" + declarations +
           "camera { location <0, 0, -3> look_at <0, 0, 0> }\n"
           "light_source { <-3, 4, -5> color rgb <1, 1, 1> }\n"
           "sphere { <0, 0, 0>, 1 texture { " + texture + " } }\n";
}

}  // namespace testing_support
