// What the game's sound costs: one second of sixteen looping sources at pitch 0.6 mixed through
// the loopback device, a frame at a time, beside the same second with no sources (what the
// device costs by itself) and a plain loop that mixes sixteen buffers by hand at the same speed.
//
//   ninja -C <build> bench_AudioBench && <build>/bench/bench_AudioBench
//
// Each figure is the median of five repetitions, in milliseconds of CPU time; the summary at the
// end sets the sixteen sources beside both baselines.

#include <benchmark/benchmark.h>

#include "support/MedianReporter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundClip.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/audio/Synthesiser.h"
#include "platform/engine/Engine.h"

namespace {

constexpr int kSources = 16;
constexpr float kPitch = 0.6f;
constexpr int kRate = engine::AudioDevice::kLoopbackRate;
constexpr int kFramesPerSecond = 60;

// One second of a different note for each source.
engine::Pcm note(int i) {
    const std::string recipe = "wave triangle\nfreq " + std::to_string(220 + 20 * i) +
                               "\nlength 1\nnoise 0.1\nvolume 0.3\n";
    return engine::synthesise(engine::parseSoundRecipe(recipe, "bench"));
}

struct Room {
    std::unique_ptr<engine::Engine> engine =
        std::make_unique<engine::Engine>(engine::EngineSettings{});
    engine::AudioSystem& audio = engine->world().audio();

    explicit Room(int sources) {
        audio.useLoopback(true);
        std::vector<float> warm(2 * 256);
        audio.render(warm);  // opens the device outside the timed loop
        for (int i = 0; i < sources; ++i) {
            auto& s = engine->world().createObject("speaker").addComponent<engine::AudioSource>();
            s.clip = engine::SoundClip::fromPcm(note(i));
            s.loop = true;
            s.pitch = kPitch;
            s.play();
        }
    }

    void second() {
        for (int f = 0; f < kFramesPerSecond; ++f)
            audio.advance(1.0 / kFramesPerSecond);
    }
};

void SixteenSources(benchmark::State& state) {
    Room room(kSources);
    for (auto _ : state)
        room.second();
    // A mix of sixteen sources that had fallen silent would be cheaper and wrong.
    std::vector<float> check(2 * 480);
    room.audio.render(check);
    float loudest = 0;
    for (float v : check)
        loudest = std::max(loudest, std::abs(v));
    if (room.audio.voicesInUse() != kSources || loudest == 0) {
        state.SkipWithError("the sources are not playing");
    }
}

void Silence(benchmark::State& state) {
    Room room(0);
    for (auto _ : state)
        room.second();
}

// The same sixteen buffers stepped through at the same speed with linear interpolation, each
// scaled and added to both channels, a frame at a time.
void SixteenByHand(benchmark::State& state) {
    std::vector<engine::Pcm> notes;
    for (int i = 0; i < kSources; ++i)
        notes.push_back(note(i));
    std::vector<double> positions(kSources, 0.0);
    const int frameLength = kRate / kFramesPerSecond;
    std::vector<float> mix(2 * static_cast<std::size_t>(frameLength));
    for (auto _ : state) {
        for (int f = 0; f < kFramesPerSecond; ++f) {
            std::fill(mix.begin(), mix.end(), 0.0f);
            for (int s = 0; s < kSources; ++s) {
                const std::vector<std::int16_t>& in = notes[static_cast<std::size_t>(s)].samples;
                const double length = static_cast<double>(in.size());
                double& at = positions[static_cast<std::size_t>(s)];
                for (int i = 0; i < frameLength; ++i) {
                    const auto a = static_cast<std::size_t>(at);
                    const std::size_t b = a + 1 < in.size() ? a + 1 : 0;
                    const auto t = static_cast<float>(at - std::floor(at));
                    const float v = (in[a] + (in[b] - in[a]) * t) * (0.7f / 32768.0f);
                    mix[2 * static_cast<std::size_t>(i)] += v;
                    mix[2 * static_cast<std::size_t>(i) + 1] += v;
                    at += kPitch;
                    if (at >= length) at -= length;
                }
            }
            benchmark::DoNotOptimize(mix.data());
            benchmark::ClobberMemory();
        }
    }
}

constexpr int kRepetitions = 5;

void cpuTime(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
}

BENCHMARK(SixteenSources)->Apply(cpuTime);
BENCHMARK(Silence)->Apply(cpuTime);
BENCHMARK(SixteenByHand)->Apply(cpuTime);

class SummaryReporter : public benchsupport::MedianReporter {
public:
    SummaryReporter() : benchsupport::MedianReporter(benchsupport::MedianReporter::Time::Cpu) {}

    void summary() const {
        const double a = median("SixteenSources"), silence = median("Silence"),
                     hand = median("SixteenByHand");
        if (a < 0 || silence < 0 || hand < 0) return;
        std::printf("\nMedians of %d repetitions, CPU time for one second of sound:\n",
                    kRepetitions);
        std::printf(
            "  16 sources at pitch 0.6        %8.3f ms   %5.2f%% of a core   "
            "(target < 20 ms, 2%%)\n",
            a, a / 10.0);
        std::printf("  no sources (the device alone)  %8.3f ms   ratio %6.2f\n", silence,
                    a / silence);
        std::printf("  16 buffers mixed by hand       %8.3f ms   ratio %6.2f\n", hand, a / hand);
    }
};

}  // namespace

int main(int argc, char** argv) {
    SummaryReporter reporter;
    return benchsupport::runBenchmarks(argc, argv, reporter, [&] { reporter.summary(); });
}
