// Heap allocations of the fight's frames on the real content, counted by replacing operator new:
// a steady frame of the largest wave with the player dashing to and fro (figure: 0), and the
// frames that spawn a wave after the first one, per enemy spawned (figure: at most 10). The
// baselines, measured in the same run, are the allocations of one engine frame of the bare menu
// scene and those of the same spawns with the dead enemies' blocks given back to the heap. Time
// per frame is printed too, so that the counting itself shows what it costs.
//
//   ninja -C <build> bench_AllocationBench && <build>/bench/bench_AllocationBench

#include <benchmark/benchmark.h>

#include "support/CountingAllocator.h"

#include <cstdio>
#include <memory>

#include "interface/AudioManager.h"
#include "match/CharacterController.h"
#include "match/MasterGenerator.h"
#include "match/NpcGenerator.h"
#include "platform/core/BlockRecycler.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "support/LargestWave.h"
#include "support/MedianReporter.h"

namespace {

constexpr int kFrames = 120;

struct Figures {
    double steadyPerFrame = -1;
    double perSpawnedEnemy = -1;
    double perFreshEnemy = -1;
    double menuPerFrame = -1;
} figures;

std::size_t enemies() {
    const CharacterController* p = CharacterController::player.get();
    return p->leftGenerator->npcs().size() + p->rightGenerator->npcs().size();
}

void SteadyFightFrame(benchmark::State& state) {
    auto prefs = engine::Prefs::inMemory();
    auto engine = benchsupport::largestWaveFight(*prefs);
    bool toTheRight = true;
    // The wave has spawned, every sound of a dash has played once and every buffer has grown
    // to the fight's size.
    for (int i = 0; i < 60; ++i) {
        benchsupport::dashAgain(toTheRight);
        engine->step();
    }
    // A weapon picks among its clips at random and each is made ready on its first play:
    // play them all now, so that the frames below show the fight's own cost.
    for (int i = 0; i < 64; ++i) {
        AudioManager::instance->playSwingSound();
        AudioManager::instance->playHitSound();
    }
    long allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        benchsupport::dashAgain(toTheRight);
        const long before = testsupport::allocationCount();
        engine->step();
        allocations += testsupport::allocationCount() - before;
        ++frames;
    }
    figures.steadyPerFrame = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["allocs/frame"] = figures.steadyPerFrame;
    state.counters["enemies"] = static_cast<double>(enemies());
}

// Waves after the first: each spawned enemy costs what its spawn frame allocates.
double spawnFrames(benchmark::State& state) {
    auto prefs = engine::Prefs::inMemory();
    auto engine = benchsupport::largestWaveFight(*prefs);
    engine::GameObject* director = engine->world().find("MasterGenerator");
    auto* waves = director->getComponent<MasterGenerator>();
    for (int i = 0; i < 30; ++i)
        engine->step();
    long allocations = 0, spawned = 0;
    for (auto _ : state) {
        // Kill the wave: the dead go at the end of their dying, so the next spawn can reuse them.
        state.PauseTiming();
        for (NpcGenerator* g : {CharacterController::player->leftGenerator.get(),
                                CharacterController::player->rightGenerator.get()}) {
            for (const auto& npc : g->npcs()) {
                if (CharacterController* c = npc.get()) engine->world().destroy(c->gameObject());
            }
        }
        for (int i = 0; i < 10; ++i)
            engine->step();
        state.ResumeTiming();
        const long before = testsupport::allocationCount();
        waves->sendWave(false);
        for (int i = 0; i < 10; ++i)
            engine->step();
        allocations += testsupport::allocationCount() - before;
        spawned += static_cast<long>(enemies());  // each line starts its list afresh
    }
    const double perEnemy =
        spawned > 0 ? static_cast<double>(allocations) / static_cast<double>(spawned) : -1;
    state.counters["allocs/enemy"] = perEnemy;
    return perEnemy;
}

void SpawnFrames(benchmark::State& state) {
    figures.perSpawnedEnemy = spawnFrames(state);
}

// The baseline: the same, with every block of the dead enemies given back to the heap, as
// plain new and delete would.
void SpawnFramesFreshBlocks(benchmark::State& state) {
    engine::BlockRecycler::setKeeping(false);
    figures.perFreshEnemy = spawnFrames(state);
    engine::BlockRecycler::setKeeping(true);
}

void MenuFrame(benchmark::State& state) {
    auto prefs = engine::Prefs::inMemory();
    engine::EngineSettings s;
    s.contentRoot = SIDESTRIKE_SOURCE_CONTENT;
    s.prefs = prefs.get();
    s.seed = 7;
    s.app = sidestrike::gameInfo();
    engine::Engine engine(s);
    engine.setDrawing(false);
    engine.world().loadSceneNow("scenes/menu", engine::LoadMode::Alone, 0);
    for (int i = 0; i < 30; ++i)
        engine.step();
    long allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const long before = testsupport::allocationCount();
        engine.step();
        allocations += testsupport::allocationCount() - before;
        ++frames;
    }
    figures.menuPerFrame = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["allocs/frame"] = figures.menuPerFrame;
}

BENCHMARK(SteadyFightFrame)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK(SpawnFrames)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SpawnFramesFreshBlocks)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(MenuFrame)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::MedianReporter reporter;
    return benchsupport::runBenchmarks(argc, argv, reporter, [] {
        std::printf("\nHeap allocations (counted, not timed):\n");
        std::printf("  a menu frame (baseline)                       %8.2f\n",
                    figures.menuPerFrame);
        std::printf("  a steady frame of the largest wave, dashing   %8.2f  (target 0)\n",
                    figures.steadyPerFrame);
        std::printf("  per enemy spawned after the first wave        %8.2f  (target <= 10)\n",
                    figures.perSpawnedEnemy);
        std::printf("  the same, blocks not recycled (baseline)      %8.2f\n",
                    figures.perFreshEnemy);
    });
}
