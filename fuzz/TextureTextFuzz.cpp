// Any texture a library file can hold gives POV-Ray text it accepts: the
// input is a texture's archive; what it decodes to is written as POV-Ray
// text and rendered by the real povray, which must end without a parse
// error or a warning.
//
// Most byte changes break an archive, so the mutator also changes archives
// as archives: one number or string anywhere in the texture becomes one of
// the values that have tripped the text up before, or a random one.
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
#include <cstring>
#include <iterator>
#include <cstdlib>
#include <limits>
#include <random>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "FuzzFolder.h"
#include "kit/Message.h"
#include "model/Texture.h"
#include "support/TinyBmp.h"

extern char **environ;

namespace {

using testing_support::TinyBmp;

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

// Sets the `*left`-th value of a number or string field in `message` or in
// the messages inside it; counts *left down through the values passed.
bool MutateValue(kit::Message *message, std::mt19937 &rng, int *left)
{
    static const float kFloats[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 2.0f, 40.0f, 1e-30f, 1e30f, 300.0f,
                                    std::numeric_limits<float>::quiet_NaN(),
                                    std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity()};
    static const int32_t kInts[] = {0, -1, 1, 2, 3, 4, 5, 6, 13, 14, 23, 24, 256, 257, 100000,
                                    std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
    static const char *const kStrings[] = {"", "a.png", "x\\", "\"q\".bmp", "dir.png/pic.gif", "pic.targa",
                                           "noextension", "pic.JPE"};
    std::string name;
    uint32_t type = 0;
    int32_t count = 0;
    for (int32_t field = 0; message->GetFieldInfo(field, &name, &type, &count) == kit::kOk; ++field) {
        for (int32_t i = 0; i < count; ++i) {
            if (type == kit::kMessageType) {
                kit::Message inner = *message->MessageAt(name.c_str(), i);
                if (MutateValue(&inner, rng, left)) {
                    message->ReplaceMessage(name.c_str(), i, inner);
                    return true;
                }
                continue;
            }
            if (type != kit::kFloatType && type != kit::kInt32Type && type != kit::kInt8Type &&
                type != kit::kStringType)
                continue;
            if ((*left)-- > 0)
                continue;
            const bool pick = rng() % 2 == 0;
            if (type == kit::kFloatType) {
                uint32_t bits = rng();
                float random;
                std::memcpy(&random, &bits, sizeof random);
                message->ReplaceFloat(name.c_str(), i, pick ? kFloats[rng() % std::size(kFloats)] : random);
            } else if (type == kit::kInt32Type) {
                message->ReplaceInt32(name.c_str(), i, pick ? kInts[rng() % std::size(kInts)] : int32_t(rng()));
            } else if (type == kit::kInt8Type) {
                message->ReplaceInt8(name.c_str(), i, int8_t(rng()));
            } else {
                message->ReplaceString(name.c_str(), i, kStrings[rng() % std::size(kStrings)]);
            }
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize, unsigned int seed)
{
    std::mt19937 rng(seed);
    kit::Message archive;
    if (rng() % 4 == 0 || archive.Unflatten(data, size) != kit::kOk)
        return LLVMFuzzerMutate(data, size, maxSize);
    // Counting the values first would take a second walk: a position past
    // the end simply changes nothing, and the bytes are mutated instead.
    int left = int(rng() % 160);
    if (!MutateValue(&archive, rng, &left))
        return LLVMFuzzerMutate(data, size, maxSize);
    const std::string bytes = archive.Flatten();
    if (bytes.size() > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, bytes.data(), bytes.size());
    return bytes.size();
}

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
    // Every image the text can name: of the texture, its layers, its entries.
    const auto localize = [&](auto &part, const char *) {
        if (!part.imagePath.empty())
            part.imagePath = LocalImage(folder, part.imagePath);
    };
    texture.ForEachPart(std::function<void(Pigment &, const char *)>(localize),
                        std::function<void(Normal &, const char *)>(localize));

    // The texture's text, and its declaration as an export makes it (the
    // part alone for a pigment, normal or finish entry), used as a scene would.
    const std::string text = texture.Text(0);
    static const char *const kUse[] = {"KVN_PART", "pigment { KVN_PART }", "pigment { rgb 1 } normal { KVN_PART }",
                                       "finish { KVN_PART }"};
    // (A declaration with notes is commented out: nothing to use then.)
    const bool usable = texture.SceneNotes().empty();
    const std::string declared = usable ? texture.Declaration("KVN_PART") : "";
    const std::string part =
        usable ? std::string("sphere { <0, 0, 2>, 1 texture { ") + kUse[texture.kind] + " } }\n" : std::string();
    WriteFile(folder.File("scene.pov"), "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n#declare KVN =\n" +
                                            text + declared +
                                            "camera { location <0, 0, -3> look_at <0, 0, 0> }\n"
                                            "light_source { <2, 4, -3> color rgb <1, 1, 1> }\n"
                                            "sphere { <0, 0, 0>, 1 texture { KVN } }\n" + part);
    std::string log;
    const int status = RunPovray(folder, &log);
    const size_t parsing = log.rfind("[Parsing...]");
    const std::string report = parsing == std::string::npos ? log : log.substr(parsing);
    if (status != 0 || report.find("Parse Error") != std::string::npos || report.find("Warning") != std::string::npos) {
        std::fprintf(stderr, "POV-Ray did not take the text (status %d):\n%s\n%s\n%s\n", status, text.c_str(),
                     declared.c_str(), report.c_str());
        std::abort();
    }
    return 0;
}
