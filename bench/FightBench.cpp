// One frame of a fight at the largest wave (fourteen enemies walking in, the player dashing to
// and fro) on the real content, against the same frame with the game's components switched
// off: physics, animation and the engine's frame still run in both, so the difference is what
// the game's own logic costs per frame. Drawing is off in both.
//
//   ninja -C <build> bench_FightBench && <build>/bench/bench_FightBench

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "economy/EconomyManager.h"
#include "economy/StatManager.h"
#include "interface/FloatingText.h"
#include "interface/Toggler.h"
#include "interface/UIManager.h"
#include "interface/UIScreen.h"
#include "items/HatManager.h"
#include "items/WeaponManager.h"
#include "match/CharacterController.h"
#include "match/GameManager.h"
#include "match/InputManager.h"
#include "match/MasterGenerator.h"
#include "match/NpcGenerator.h"
#include "match/RigCommands.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "support/LargestWave.h"
#include "support/MedianReporter.h"

namespace {

constexpr int kFrames = 120;  // timed frames of one run: the nearest enemies are still walking
constexpr int kRepetitions = 5;

struct Fight {
    std::unique_ptr<engine::Prefs> prefs = engine::Prefs::inMemory();
    std::unique_ptr<engine::Engine> engine;
    bool toTheRight = true;

    Fight() {
        engine = benchsupport::largestWaveFight(*prefs);
        for (int i = 0; i < 8; ++i)
            engine->step();
    }

    void frame() {
        benchsupport::dashAgain(toTheRight);
        engine->step();
    }

    template <class T>
    void switchOff() {
        for (engine::Scene* scene : engine->world().scenes()) {
            for (const auto& root : scene->roots) {
                for (T* c : root->getComponentsInChildren<T>(true))
                    c->setEnabled(false);
            }
        }
    }

    // Leaves the scene as it is, with every component of the game switched off.
    void withoutTheGame() {
        switchOff<CharacterController>();
        switchOff<RigCommands>();
        switchOff<NpcGenerator>();
        switchOff<MasterGenerator>();
        switchOff<GameManager>();
        switchOff<InputManager>();
        switchOff<UIManager>();
        switchOff<UIScreen>();
        switchOff<FloatingText>();
        switchOff<Toggler>();
        switchOff<EconomyManager>();
        switchOff<StatManager>();
        switchOff<WeaponManager>();
        switchOff<HatManager>();
    }
};

void GameFrame(benchmark::State& state) {
    Fight fight;
    for (auto _ : state)
        fight.frame();
    state.counters["enemies"] =
        static_cast<double>(CharacterController::player->leftGenerator->npcs().size() +
                            CharacterController::player->rightGenerator->npcs().size());
}

void BareFrame(benchmark::State& state) {
    Fight fight;
    fight.withoutTheGame();
    for (auto _ : state)
        fight.engine->step();
}

void settings(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)
        ->Iterations(kFrames)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly();
}

BENCHMARK(GameFrame)->Apply(settings);
BENCHMARK(BareFrame)->Apply(settings);

class SummaryReporter : public benchsupport::MedianReporter {
public:
    void summary() const {
        const double game = median("GameFrame"), bare = median("BareFrame");
        if (game < 0 || bare < 0) return;
        std::printf("\nMedians of %d repetitions of %d frames, one frame of the largest wave:\n",
                    kRepetitions, kFrames);
        std::printf("  the engine's frame, the game switched off (baseline) %8.2f us\n", bare);
        std::printf("  the whole frame                                      %8.2f us\n", game);
        std::printf(
            "  the game's logic                                     %8.2f us  (target <= 50)\n",
            game - bare);
        std::printf("  whole / baseline                                     %8.2f\n", game / bare);
    }
};

}  // namespace

int main(int argc, char** argv) {
    SummaryReporter reporter;
    return benchsupport::runBenchmarks(argc, argv, reporter, [&] { reporter.summary(); });
}
