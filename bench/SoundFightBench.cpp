// What the game's sound adds to a busy fight frame: the largest wave on the real content with
// every source of the audio manager playing (the fight's music, a hit, a swing, both effects,
// the interface click), mixed through the loopback device, against the same frame with every
// source switched off. Drawing is off in both.
//
//   ninja -C <build> bench_SoundFightBench && <build>/bench/bench_SoundFightBench

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "interface/AudioManager.h"
#include "match/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "support/LargestWave.h"
#include "support/MedianReporter.h"

namespace {

constexpr int kFrames = 120;
constexpr int kRepetitions = 5;

struct Fight {
    std::unique_ptr<engine::Prefs> prefs = engine::Prefs::inMemory();
    std::unique_ptr<engine::Engine> engine;
    bool toTheRight = true;

    // Both fights are the same, random draws included: the silent one only switches its
    // sources off once everything has been asked to play.
    explicit Fight(bool heard) {
        engine = benchsupport::largestWaveFight(*prefs);
        // Until the fight's music has started (and been made, which is not what is timed).
        AudioManager& a = *AudioManager::instance;
        for (int i = 0; i < 120 && a.soundtrackSource->clip != a.gameClip; ++i)
            frame();
        for (engine::AudioSource* source :
             {a.hitSource.get(), a.swingSource.get(), a.effect1Source.get(), a.effect2Source.get(),
              a.interfaceSource()})
            source->loop = true;
        a.playHitSound();
        a.playSwingSound();
        a.playEnding();
        a.playSlow();
        a.playButtonSound();
        for (int i = 0; i < 8; ++i)
            frame();
        if (heard) return;
        for (engine::AudioSource* source :
             engine->world().find("AudioManager")->getComponentsInChildren<engine::AudioSource>())
            source->setEnabled(false);
    }

    void frame() {
        benchsupport::dashAgain(toTheRight);
        engine->step();
    }

    int sourcesPlaying() const {
        int n = 0;
        for (engine::AudioSource* source :
             engine->world().find("AudioManager")->getComponentsInChildren<engine::AudioSource>())
            n += source->isPlaying() ? 1 : 0;
        return n;
    }
};

void check(benchmark::State& state, const Fight& fight, int playing) {
    if (fight.sourcesPlaying() != playing) state.SkipWithError("the sources are not as asked");
    if (GameManager::instance->state() != GameState::Playing)
        state.SkipWithError("the fight ended while timed");
}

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
    check(state, fight, 6);
}

void SoundOff(benchmark::State& state) {
    Fight fight(false);
    for (auto _ : state)
        fight.frame();
    check(state, fight, 0);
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
        std::printf("  every source off (baseline)     %8.2f us\n", off);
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
