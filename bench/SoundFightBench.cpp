// What the game's sound adds to a busy fight frame: the largest wave on the real content with
// every source of the audio manager playing (the fight's music, a hit, a swing, both effects,
// the interface click), mixed through the loopback device, against the same frame with sound
// and music switched off in the store. Drawing is off in both.
//
//   ninja -C <build> bench_SoundFightBench && <build>/bench/bench_SoundFightBench

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "app/GameInfo.h"
#include "interface/AudioManager.h"
#include "match/CharacterController.h"
#include "match/GameManager.h"
#include "match/MasterGenerator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "support/MedianReporter.h"

namespace {

constexpr int kFrames = 120;
constexpr int kRepetitions = 5;
constexpr const char* kLargestWave = "1,2,1,3,1,3,1-1,3,4,1,2,1,1";

struct Fight {
    std::unique_ptr<engine::Prefs> prefs = engine::Prefs::inMemory();
    std::unique_ptr<engine::Engine> engine;
    bool toTheRight = true;

    explicit Fight(bool soundOn) {
        prefs->setInt("soundOn", soundOn ? 1 : 0);
        prefs->setInt("musicOn", soundOn ? 1 : 0);
        engine::EngineSettings s;
        s.contentRoot = SIDESTRIKE_SOURCE_CONTENT;
        s.prefs = prefs.get();
        s.seed = 7;
        s.app = sidestrike::gameInfo();
        engine = std::make_unique<engine::Engine>(s);
        engine->setDrawing(false);
        engine::World& w = engine->world();
        w.loadSceneNow("scenes/menu", engine::LoadMode::Alone, 0);
        engine->step();
        GameManager::instance->bossMode = true;
        GameManager::instance->loadGame();
        for (int i = 0; i < 600 && GameManager::instance->state() != GameState::Playing; ++i)
            engine->step();
        engine::GameObject* director = w.find("MasterGenerator");
        auto* waves = director ? director->getComponent<MasterGenerator>() : nullptr;
        if (!waves || !CharacterController::player) std::abort();
        waves->waveString = kLargestWave;
        waves->sendWave(false);
        // The fight's music has faded in (and been rendered) before the timing starts.
        for (int i = 0; i < 150; ++i)
            frame();
    }

    // Every source plays all the time: a source that has fallen silent starts again.
    void keepEverySourcePlaying() {
        AudioManager& a = *AudioManager::instance;
        const auto quiet = [](const engine::Ref<engine::AudioSource>& s) {
            return s && !s->isPlaying();
        };
        if (quiet(a.hitSource)) a.playHitSound();
        if (quiet(a.swingSource)) a.playSwingSound();
        if (quiet(a.effect1Source)) a.playEnding();
        if (quiet(a.effect2Source)) a.playSlow();
        if (a.interfaceSource() && !a.interfaceSource()->isPlaying()) a.playButtonSound();
    }

    void frame() {
        CharacterController* p = CharacterController::player.get();
        if (p && p->playerState() == PlayerState::Standing && p->actionQueue.empty()) {
            p->lastHitProcced = true;
            p->hitButtonPressed(toTheRight);
            toTheRight = !toTheRight;
        }
        keepEverySourcePlaying();
        engine->step();
    }
};

void settings(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)
        ->Iterations(kFrames)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly();
}

void SoundOn(benchmark::State& state) {
    Fight fight(true);
    for (auto _ : state)
        fight.frame();
    const AudioManager& a = *AudioManager::instance;
    if (!a.soundtrackSource->isPlaying() || !a.effect1Source->isPlaying())
        state.SkipWithError("the sources are not playing");
}

void SoundOff(benchmark::State& state) {
    Fight fight(false);
    for (auto _ : state)
        fight.frame();
}

BENCHMARK(SoundOn)->Apply(settings);
BENCHMARK(SoundOff)->Apply(settings);

class SummaryReporter : public benchsupport::MedianReporter {
public:
    void summary() const {
        const double on = median("SoundOn"), off = median("SoundOff");
        if (on < 0 || off < 0) return;
        const double frame = 1e6 / 60;
        std::printf("\nMedians of %d repetitions of %d frames of the largest wave:\n", kRepetitions,
                    kFrames);
        std::printf("  sound and music off (baseline)  %8.2f us\n", off);
        std::printf("  every source playing            %8.2f us   ratio %5.2f\n", on, on / off);
        std::printf(
            "  the sound's share               %8.2f us   %5.2f%% of a core at 60 frames "
            "a second (target < 2%%)\n",
            on - off, 100 * (on - off) / frame);
    }
};

}  // namespace

int main(int argc, char** argv) {
    SummaryReporter reporter;
    return benchsupport::runBenchmarks(argc, argv, reporter, [&] { reporter.summary(); });
}
