// Any texture a library file can hold gives POV-Ray text it accepts: the
// input is a texture's archive; what it decodes to is written as POV-Ray
// text and rendered by the real povray, which must end without a parse
// error or a warning.
//
// Image paths are kept in spirit -- their quotes, backslashes and odd names
// reach the text -- but point into this target's folder, at a tiny image
// made under that name, so that POV-Ray has a file to read.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "FuzzFolder.h"
#include "kit/Message.h"
#include "model/Texture.h"

extern char **environ;

namespace {

// A 2 by 2 24-bit BMP.
std::string TinyBmp()
{
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    const std::string pixels = std::string("\xFF\x00\x00\xFF\xFF\xFF\x00\x00", 8) +
                               std::string("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8);
    return "BM" + u32(14 + 40 + uint32_t(pixels.size())) + u32(0) + u32(14 + 40) + u32(40) + u32(2) + u32(2) +
           u16(1) + u16(24) + u32(0) + u32(uint32_t(pixels.size())) + u32(2835) + u32(2835) + u32(0) + u32(0) +
           pixels;
}

void WriteFile(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The stored path as a file name in `folder`: printable ASCII (POV-Ray 3.7
// blanks out other characters in paths), no slashes, ending in ".bmp".
std::string LocalImage(const FuzzFolder &folder, const std::string &stored)
{
    std::string name;
    for (char c : stored)
        if (c > ' ' && c < 127 && c != '/')
            name += c;
    name = name.substr(0, 100);
    // A trailing backslash would escape the closing quote; the model
    // refuses such paths, so they never reach a map.
    while (!name.empty() && name.back() == '\\')
        name.pop_back();
    const std::string path = folder.File(name + ".bmp");
    WriteFile(path, TinyBmp());
    return path;
}

int RunPovray(const FuzzFolder &folder, std::string *log)
{
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    const std::string logPath = folder.File("povray.log");
    posix_spawn_file_actions_addopen(&files, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    std::string args[] = {"timeout", "60",   "povray", "+I" + folder.File("scene.pov"), "+O" + folder.File("out.png"),
                          "+W8",     "+H8", "-D",     "+WT1",                          "+L" + folder.Path()};
    char *argv[sizeof args / sizeof args[0] + 1];
    for (size_t i = 0; i < sizeof args / sizeof args[0]; ++i)
        argv[i] = args[i].data();
    argv[sizeof args / sizeof args[0]] = nullptr;
    pid_t pid;
    const int spawned = posix_spawnp(&pid, "timeout", &files, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0)
        std::abort();
    int status = 0;
    // libFuzzer's timer interrupts the wait.
    pid_t waited;
    while ((waited = waitpid(pid, &status, 0)) == -1 && errno == EINTR) {
    }
    if (waited != pid)
        std::abort();
    std::ifstream in(logPath);
    std::stringstream text;
    text << in.rdbuf();
    *log = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzFolder folder;
    kit::Message archive;
    if (archive.Unflatten(data, size) != kit::kOk)
        return 0;
    Texture texture;
    if (texture.Unflatten(&archive) != 0)
        return 0;
    folder.Empty();
    if (!texture.pigment->imagePath.empty())
        texture.pigment->imagePath = LocalImage(folder, texture.pigment->imagePath);
    if (!texture.normal->imagePath.empty())
        texture.normal->imagePath = LocalImage(folder, texture.normal->imagePath);

    const std::string text = texture.Text(0);
    WriteFile(folder.File("scene.pov"), "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n#declare KVN =\n" +
                                            text +
                                            "camera { location <0, 0, -3> look_at <0, 0, 0> }\n"
                                            "light_source { <2, 4, -3> color rgb <1, 1, 1> }\n"
                                            "sphere { <0, 0, 0>, 1 texture { KVN } }\n");
    std::string log;
    const int status = RunPovray(folder, &log);
    const size_t parsing = log.rfind("[Parsing...]");
    const std::string report = parsing == std::string::npos ? log : log.substr(parsing);
    if (status != 0 || report.find("Parse Error") != std::string::npos || report.find("Warning") != std::string::npos) {
        std::fprintf(stderr, "POV-Ray did not take the text (status %d):\n%s\n%s\n", status, text.c_str(),
                     report.c_str());
        std::abort();
    }
    return 0;
}
