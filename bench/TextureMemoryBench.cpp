// What a texture costs in memory once it is read: the heap bytes that n
// textures decoded from their archives hold, per texture, and what writing
// their POV-Ray text once (as an export does) adds to that.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchTextures.h"
#include "kit/Message.h"

namespace {

size_t HeapInUse() { return mallinfo2().uordblks; }

void BM_TextureResident(benchmark::State &state)
{
    const int count = int(state.range(0));
    std::vector<std::string> archives;
    for (int i = 0; i < count; ++i)
        archives.push_back(MakeBenchTexture(i)->Flatten().Flatten());
    double decoded = 0, withText = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<Texture>> textures;
        textures.reserve(size_t(count));
        const size_t before = HeapInUse();
        for (const std::string &bytes : archives) {
            kit::Message message;
            message.Unflatten(bytes);
            textures.push_back(std::make_unique<Texture>());
            textures.back()->Unflatten(&message);
        }
        const size_t read = HeapInUse();
        for (auto &texture : textures)
            benchmark::DoNotOptimize(texture->Text(1));
        decoded = double(read - before) / count;
        withText = double(HeapInUse() - before) / count;
    }
    state.counters["bytes_per_texture"] = decoded;
    state.counters["bytes_with_text"] = withText;
}

}  // namespace

BENCHMARK(BM_TextureResident)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
