// What an import of POV-Ray files costs: the standard include files read
// together, as `kelvane import` reads them, against a bare `povray` run
// that parses the same files (a 1x1 image of an empty scene including them);
// and the longest a hostile file can keep the reader busy short of its time
// limit: a loop at the reader's token bound, one stepping over a large
// branch, and one copying a long string.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/Texture.h"
#include "scene/IncludeFolders.h"
#include "scene/TextureImport.h"

// Google Benchmark cases around TextureImport, each writing its input into one shared temporary
// folder and publishing its own steady-clock times as counters. The first builds a list of include
// paths and a scene naming the same files, imports the list in every iteration, then runs povray
// on the scene five times and compares the medians. The other cases build only a source text and
// hand it to ReadHostile, which saves it, reads it with a fresh importer and reports the time and
// the final error.
extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

const char *const kStandard[] = {"colors.inc", "textures.inc", "woods.inc",   "stones.inc",    "stones1.inc",
                                 "stones2.inc", "stoneold.inc", "metals.inc", "golds.inc",     "glass.inc",
                                 "glass_old.inc", "finish.inc",  "skies.inc",  "stars.inc",     "woodmaps.inc"};

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string Folder()
{
    const std::string folder = (std::filesystem::temp_directory_path() / "kelvane-bench-import").string();
    std::filesystem::create_directories(folder);
    return folder;
}

// The temporary stream closes at the end of the statement, so the text is in the file before a
// reader or povray opens it.
void Write(const std::string &path, const std::string &text) { std::ofstream(path) << text; }

// A bare povray run of `scene`, waited for: its wall time.
double BarePovray(const std::string &scene, const std::string &folder)
{
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    // With a single pixel to trace, start-up and parsing dominate the time; -D turns the display
    // off and +WT1 keeps povray to one work thread.
    std::string args[] = {"povray", "+I" + scene, "+O" + folder + "/bare.png", "+W1", "+H1", "-D", "+WT1",
                          std::string("+L") + IncludeFolders::kDefault};
    // These pointers lead into the strings of `args`, which must stay unchanged until the spawn;
    // the null pointer added last ends the list.
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "povray", &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // A run that could not start counts as -1 second, so five of them make bare_povray_ms read
    // -1000.
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return Seconds(start);
}

// Sorts its own copy and needs at least one value. An even count gives the upper middle one: 1, 2,
// 3, 4 gives index 2, which is 3.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_ImportStandardIncludes(benchmark::State &state)
{
    std::vector<std::string> files;
    std::string scene = "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n";
    for (const char *name : kStandard) {
        files.push_back(std::string(IncludeFolders::kDefault) + "/" + name);
        scene += std::string("#include \"") + name + "\"\n";
    }
    const std::string folder = Folder();
    Write(folder + "/standard.pov", scene);
    std::vector<double> imports;
    size_t textures = 0, heap = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        const Clock::time_point start = Clock::now();
        TextureImport import({IncludeFolders::kDefault}, {}, WorkingGamma());
        import.ReadFiles(files);
        textures = import.TakeTextures().size();
        // Measured while the importer is still alive, so what it still holds counts; the largest
        // difference of the rounds is kept.
        heap = std::max(heap, mallinfo2().uordblks - before);
        // The importer is destroyed after this line, so its clean-up is not in the time.
        imports.push_back(Seconds(start));
    }
    std::vector<double> bare;
    // Run outside the state loop, so povray's time stays out of the library's own figure for the
    // import.
    for (int i = 0; i < 5; ++i)
        bare.push_back(BarePovray(folder + "/standard.pov", folder));
    state.counters["import_ms"] = Median(imports) * 1000.0;
    state.counters["bare_povray_ms"] = Median(bare) * 1000.0;
    state.counters["ratio_to_bare"] = Median(imports) / Median(bare);
    state.counters["textures"] = double(textures);
    state.counters["heap_after_mb"] = double(heap) / (1 << 20);
}

// `source` read alone: how long, and the error it ends with as the label.
void ReadHostile(benchmark::State &state, const std::string &name, const std::string &source)
{
    const std::string path = Folder() + "/" + name;
    Write(path, source);
    std::string error;
    double seconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        TextureImport import({}, {}, WorkingGamma());
        error = import.ReadFiles({path}).at(0);
        seconds = Seconds(start);
    }
    state.counters["read_s"] = seconds;
    // Drops the place before the message: in "loop.inc:3: too long" the first colon is at 8, the
    // next ": " at 10, and the label starts at 12, "too long".
    state.SetLabel(error.empty() ? "read whole" : error.substr(error.find(": ", error.find(':') + 1) + 2));
}

void BM_LoopAtTheTokenBound(benchmark::State &state)
{
    ReadHostile(state, "loop.inc",
                "#declare I = 0;\n#while (I < 1000000)\n"
                "#declare P = texture { pigment { bozo color_map { [0 rgb 1][0.5 rgb <1,0,0>][1 rgb 0] } "
                "scale 2 rotate 30*x } finish { phong 1 } }\n#declare I = I + 1;\n#end\n");
}

void BM_LoopSteppingOverALargeBranch(benchmark::State &state)
{
    // Each copy is 26 characters, so every pass steps over about a megabyte that `#if (0)` keeps
    // from being read as pigments.
    std::string branch;
    for (int i = 0; i < 40000; ++i)
        branch += "pigment { rgb <1, 2, 3> } ";
    ReadHostile(state, "branch.inc",
                "#declare I = 0;\n#while (I < 1000000)\n#if (0)\n" + branch + "\n#end\n#declare I = I + 1;\n#end\n");
}

void BM_LoopCopyingALongString(benchmark::State &state)
{
    // Few tokens but many bytes: a full million passes would copy 30,000 characters each, 30 GB in
    // all.
    ReadHostile(state, "string.inc",
                "#declare I = 0;\n#while (I < 1000000)\n#declare S = \"" + std::string(30000, 'x') +
                    "\";\n#declare I = I + 1;\n#end\n");
}

}  // namespace

BENCHMARK(BM_ImportStandardIncludes)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoopAtTheTokenBound)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoopSteppingOverALargeBranch)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoopCopyingALongString)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
