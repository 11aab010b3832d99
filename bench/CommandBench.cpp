// The command line: `kelvane render NAME OUT.png --size 96x96` from its
// start to its exit, as a multiple of a bare POV-Ray run of the same scene,
// include file and options measured here too (the median of seven each,
// interleaved). Run on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <clocale>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/VariedTextures.h"

namespace {

using bench::Clock;

double Median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_RenderCommand(benchmark::State &state)
{
    bench::QuietOutput quiet;
    const std::string directory = bench::ProgramDirectory("render-command", 1, bench::VariedTexture);
    bench::UseOwnSettings(directory);
    std::unique_ptr<Texture> texture(bench::VariedTexture(0));
    const std::vector<std::string> bare = bench::PreviewCommandLine(directory, directory + "/bare.png", 96, 96);
    const std::vector<std::string> command{kit::ProgramDirectory() + "/../kelvane", "--library",
                                           directory + "/textures", "render", texture->name,
                                           directory + "/out.png", "--size", "96x96"};
    std::vector<double> bareTimes;
    std::vector<double> commandTimes;
    for (auto _ : state) {
        for (int i = 0; i < 7; ++i) {
            Clock::time_point start = Clock::now();
            if (!bench::RunQuietly(bare))
                state.SkipWithError("the bare run failed");
            bareTimes.push_back(bench::Seconds(start));
            start = Clock::now();
            if (!bench::RunQuietly(command))
                state.SkipWithError("kelvane render failed");
            commandTimes.push_back(bench::Seconds(start));
        }
        state.SetIterationTime(Median(commandTimes));
    }
    std::filesystem::remove_all(directory);
    state.counters["bare_run_ms"] = Median(bareTimes) * 1000;
    state.counters["render_ms"] = Median(commandTimes) * 1000;
    state.counters["ratio_to_bare"] = Median(commandTimes) / Median(bareTimes);
}

}  // namespace

BENCHMARK(BM_RenderCommand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

int main(int argc, char **argv) { return bench::RunWindowBenchmarks(argc, argv); }
