// `kelvane list` of a library of 100,000 generated textures against `ls` of
// the same folder, the two run in turns, each in a fresh process with its
// output thrown away: the command's cost of reading every file.
//
//   bench_ListCommandBench [textures] [pairs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/BenchTextures.h"
#include "kit/Directories.h"
#include "kit/Diagnostics.h"
#include "library/TextureLibrary.h"
#include "model/Texture.h"

namespace {

// Seconds of one run of `argv`, its output thrown away.
double Run(std::vector<std::string> argv)
{
    const std::string program = argv[0];
    const bench::Clock::time_point start = bench::Clock::now();
    if (!bench::RunQuietly(std::move(argv)))
        fprintf(stderr, "%s failed\n", program.c_str());
    return std::chrono::duration<double>(bench::Clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char **argv)
{
    const int count = argc > 1 ? atoi(argv[1]) : 100000;
    const int pairs = argc > 2 ? atoi(argv[2]) : 9;
    const std::string root = (std::filesystem::temp_directory_path() / "kelvane-bench-list").string();
    std::filesystem::remove_all(root);
    const std::string library = root + "/textures";
    for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        setenv(variable, root.c_str(), 1);
    {
        FILE *null = fopen("/dev/null", "w");
        debugFd = null;  // the save's traces
        std::vector<Texture *> textures;
        for (int i = 0; i < count; ++i)
            textures.push_back(MakeBenchTexture(i).release());
        std::string error;
        if (!TextureLibrary(library).Save(textures, nullptr, &error)) {
            fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        for (Texture *texture : textures)
            delete texture;
        debugFd = nullptr;
        fclose(null);
    }
    const std::string kelvane = kit::ProgramDirectory() + "/../kelvane";
    std::vector<double> ls, list;
    Run({kelvane, "--library", library, "list"});  // warm the page cache
    for (int i = 0; i < pairs; ++i) {
        ls.push_back(Run({"ls", library}));
        list.push_back(Run({kelvane, "--library", library, "list"}));
    }
    printf("%d textures, %d pairs, medians: ls %.3f s, kelvane list %.3f s, ratio %.2f\n", count, pairs,
           Median(ls), Median(list), Median(list) / Median(ls));
    std::filesystem::remove_all(root);
    return 0;
}
