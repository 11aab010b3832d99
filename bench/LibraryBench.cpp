// Load and save of generated libraries of 100, 1,000 and 10,000 textures.
// The per-texture counters show whether the cost per texture grows with size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchTextures.h"
#include "kit/Diagnostics.h"
#include "kit/Message.h"
#include "library/TextureLibrary.h"
#include "model/ColorMapCell.h"
#include "model/Texture.h"

namespace {

// Times TextureLibrary's Save and Load, and the reading of one Texture from its flattened bytes.
// Textures are held as raw pointers, so a vector filled by MakeTextures or by Load must go through
// Free once. Each library case works in its own temporary directory, emptied before use and
// removed at the end; the load and edit cases first fill it with an untimed save. Each case also
// divides its time by its item count.
std::vector<Texture *> MakeTextures(int count)
{
    std::vector<Texture *> textures;
    for (int i = 0; i < count; ++i)
        textures.push_back(MakeBenchTexture(i).release());
    return textures;
}

void Free(std::vector<Texture *> &textures)
{
    for (Texture *texture : textures)
        delete texture;
    textures.clear();
}

// Clearing first keeps files left by an interrupted run from being loaded or counted; the tag
// keeps the cases apart.
std::string FreshDirectory(const char *tag)
{
    std::string path = (std::filesystem::temp_directory_path() / ("kelvane-bench-" + std::string(tag))).string();
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

// The library writes a trace line per texture; keep it out of the timing.
struct QuietTraces {
    // If /dev/null cannot be opened, debugFd stays as it was and the traces go on.
    QuietTraces() : null(fopen("/dev/null", "w")), saved(debugFd) { if (null) debugFd = null; }
    ~QuietTraces()
    {
        // Restored before the close, so debugFd is not left pointing at a closed stream.
        debugFd = saved;
        if (null)
            fclose(null);
    }
    FILE *null;
    FILE *saved;
};

void BM_SaveLibrary(benchmark::State &state)
{
    QuietTraces quiet;
    const int count = int(state.range(0));
    std::vector<Texture *> textures = MakeTextures(count);
    const std::string directory = FreshDirectory("save");
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(directory);
        // Otherwise the save's flush would also write out the deletion of
        // the previous round's 10,000 files.
        sync();
        TextureLibrary library(directory);
        state.ResumeTiming();
        std::string error;
        if (!library.Save(textures, nullptr, &error))
            state.SkipWithError(error.c_str());
    }
    // The rate is count times iterations over time, then inverted: 1,000 textures in 10 iterations
    // taking 2 s give 5,000 per second, shown as 200 microseconds each.
    state.counters["per_texture"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Free(textures);
    std::filesystem::remove_all(directory);
}

void BM_LoadLibrary(benchmark::State &state)
{
    QuietTraces quiet;
    const int count = int(state.range(0));
    const std::string directory = FreshDirectory("load");
    {
        std::vector<Texture *> textures = MakeTextures(count);
        TextureLibrary(directory).Save(textures, nullptr, nullptr);
        Free(textures);
    }
    for (auto _ : state) {
        std::vector<Texture *> loaded;
        TextureLibrary library(directory);
        library.Load(&loaded);
        // Keeps a partial load from passing as a fast one. SkipWithError does not leave the body,
        // so the textures are still freed below.
        if (int(loaded.size()) != count)
            state.SkipWithError("not every texture was loaded");
        state.PauseTiming();
        Free(loaded);
        state.ResumeTiming();
    }
    state.counters["per_texture"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    std::filesystem::remove_all(directory);
}

// The usual save at quit: a loaded library in which one texture was edited.
void BM_SaveAfterOneEdit(benchmark::State &state)
{
    QuietTraces quiet;
    const int count = int(state.range(0));
    const std::string directory = FreshDirectory("edit");
    {
        std::vector<Texture *> textures = MakeTextures(count);
        TextureLibrary(directory).Save(textures, nullptr, nullptr);
        Free(textures);
    }
    TextureLibrary library(directory);
    std::vector<Texture *> loaded;
    library.Load(&loaded);
    for (auto _ : state) {
        // Raised in every round, so the texture differs from what the previous save wrote: 0.8,
        // then 0.801, 0.802.
        loaded[0]->finish->phong += 0.001f;
        TextureLibrary::ChangedTextures changed{loaded[0]};
        std::string error;
        if (!library.Save(loaded, &changed, &error))
            state.SkipWithError(error.c_str());
    }
    // Divided by the library's size, not by the one edit: a save of constant cost would show a
    // tenth of the figure at each larger size.
    state.counters["per_texture"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Free(loaded);
    std::filesystem::remove_all(directory);
}

// Reading a texture whose color map has n cells at one position, from its
// file's bytes: the time per cell stays flat when reading is linear.
void BM_ReadCellsAtOnePosition(benchmark::State &state)
{
    const int count = int(state.range(0));
    Texture texture("Cells");
    texture.pigment->type = PIGMENT_MARBLE;
    // Put straight into the vector, all at 0.5; the red value cycles through seven steps, so
    // neighbouring cells differ.
    for (int i = 0; i < count; ++i)
        texture.pigment->colorMap->cells.push_back(ColorMapCell(Color(float(i % 7) / 7, 0.5f, 0.25f, 0, 0), 0.5f));
    const std::string bytes = texture.Flatten().Flatten();
    for (auto _ : state) {
        kit::Message message;
        Texture read("");
        // The order matters: the message must be parsed before the texture can read it, and the
        // cell count means something only after both succeed.
        if (message.Unflatten(bytes) != kit::kOk || read.Unflatten(&message) != 0 ||
            int(read.pigment->colorMap->cells.size()) != count)
            state.SkipWithError("the texture was not read back");
    }
    state.counters["per_cell"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

// Eight times the cells: linear reading leaves per_cell about equal, quadratic reading would make
// it about eight times larger.
BENCHMARK(BM_ReadCellsAtOnePosition)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond)->UseRealTime();
// Wall time, since waits for the disk do not show in CPU time.
BENCHMARK(BM_LoadLibrary)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveLibrary)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveAfterOneEdit)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
