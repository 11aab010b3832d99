// What the undo stack costs: 10,000 steps on one texture whose color map has
// 20 cells, every step kept (the stack is unlimited within a run). The
// counters give the heap the steps hold, counted at every allocation as
// malloc rounds it (the resident set says little here: the repetitions reuse
// the heap the previous one gave back).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "edit/ColorMapEdit.h"
#include "edit/EditSession.h"
#include "model/Texture.h"

namespace {

// Bytes held on the heap through operator new, as malloc rounds them.
std::atomic<long long> heapBytes{0};

}  // namespace

void *operator new(size_t size)
{
    void *block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    heapBytes += static_cast<long long>(malloc_usable_size(block));
    return block;
}

void operator delete(void *block) noexcept
{
    if (block == nullptr)
        return;
    heapBytes -= static_cast<long long>(malloc_usable_size(block));
    std::free(block);
}

void operator delete(void *block, size_t) noexcept { operator delete(block); }

namespace {

constexpr int kSteps = 10000;
constexpr int kCells = 20;

Texture *MakeTexture()
{
    auto *texture = new Texture("Marble20");
    texture->pigment->type = PIGMENT_MARBLE;
    for (int i = 0; i < kCells; ++i)
        texture->pigment->colorMap->AddColor(Color(i / 19.0f, 0.5f, 1 - i / 19.0f), i / float(kCells - 1));
    return texture;
}

// The step of number i. Mixed: a turbulence, a color map operation, a kind
// switch and a color in turn, as a user's session has them. Color maps only:
// every step a whole map, the dearest step there is.
void Step(EditSession &session, int i, bool colorMapsOnly)
{
    Texture *texture = session.Current();
    // Never the value held, so that every step is kept.
    const float value = float(i % 997 + 1) / 1000.0f;
    const int kind = colorMapsOnly ? 1 : i % 4;
    switch (kind) {
    case 0:
        session.Set("Turbulence", &InPigment<&Pigment::turbulence>, value);
        break;
    case 1: {
        ColorMap map;
        map.cells = texture->pigment->colorMap->cells;
        map.cells[size_t(i) % map.cells.size()].color.red = value;
        session.Apply(std::make_unique<ColorMapEdit>("Color map", texture, map));
        break;
    }
    case 2:
        session.Set("Pigment kind", &InPigment<&Pigment::type>, i % 8 == 2 ? PIGMENT_WOOD : PIGMENT_MARBLE);
        break;
    default:
        session.Set("Color", &InPigment<&Pigment::color1>, Color(value, value, value));
        break;
    }
}

void BM_UndoSteps(benchmark::State &state)
{
    const bool colorMapsOnly = state.range(0) != 0;
    long long heldBytes = 0;
    size_t steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto library = std::make_unique<TextureList>();
        Texture *texture = MakeTexture();
        library->Insert(texture, library->NewPlace());
        auto session = std::make_unique<EditSession>(library.get());
        session->Select(texture);
        const long long heapBefore = heapBytes;
        state.ResumeTiming();

        for (int i = 0; i < kSteps; ++i)
            Step(*session, i, colorMapsOnly);

        state.PauseTiming();
        heldBytes = heapBytes - heapBefore;
        steps = session->UndoCount();
        session.reset();
        library.reset();
        state.ResumeTiming();
    }
    state.counters["steps"] = double(steps);
    state.counters["held_MiB"] = double(heldBytes) / (1024.0 * 1024.0);
    state.counters["bytes_per_step"] = steps > 0 ? double(heldBytes) / double(steps) : 0.0;
}

BENCHMARK(BM_UndoSteps)->ArgName("color_maps_only")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
