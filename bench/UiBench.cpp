// Labels that keep their text against labels whose text changes every frame: the first only draw
// their cached textures, the second render their text again each frame.
//
//   ninja -C <build> bench_UiBench && <build>/bench/bench_UiBench
//
// Each figure is one whole headless frame (the 1280x720 image cleared, the canvas laid out and
// drawn) with 50 labels on screen, the median of five repetitions in microseconds of wall time.

#include <benchmark/benchmark.h>

#include "support/MedianReporter.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRect.h"

namespace {

constexpr int kLabels = 50;
constexpr int kRepetitions = 5;

// A canvas with 50 score-sized labels in a grid of 10 by 5.
struct LabelScreen {
    engine::Engine engine{engine::EngineSettings{}};
    std::vector<engine::Label*> labels;
    std::vector<std::string> texts;

    LabelScreen() {
        engine::World& world = engine.world();
        engine::GameObject& canvas = world.createObject("Canvas");
        canvas.addComponent<engine::Canvas>();
        for (int i = 0; i < kLabels; ++i) {
            engine::GameObject& o = world.createObject("label", &canvas);
            auto& r = o.addComponent<engine::UiRect>();
            r.anchorMin = r.anchorMax = {0, 1};
            r.pivot = {0, 1};
            r.anchoredPosition = {static_cast<float>(i % 10) * 128.0f,
                                  -static_cast<float>(i / 10) * 144.0f};
            r.sizeDelta = {120, 40};
            auto& l = o.addComponent<engine::Label>();
            l.fontSize = 24;
            labels.push_back(&l);
        }
        // Made beforehand, so that the changing run measures rendering, not number formatting.
        for (int i = 0; i < 997; ++i)
            texts.push_back("Souls " + std::to_string(10000 + i * 37));
        for (int i = 0; i < kLabels; ++i)
            labels[static_cast<std::size_t>(i)]->text = texts[static_cast<std::size_t>(i)];
        engine.step();
    }
};

// The same frame with the canvas but no labels: what the labels add is the rest.
void EmptyCanvas(benchmark::State& state) {
    engine::Engine engine{engine::EngineSettings{}};
    engine.world().createObject("Canvas").addComponent<engine::Canvas>();
    engine.step();
    for (auto _ : state) {
        engine.world().render().redrawNextFrame();
        engine.step();
    }
}

void UnchangedLabels(benchmark::State& state) {
    LabelScreen screen;
    // Drawn every frame even so: the figure is a frame that draws its labels.
    for (auto _ : state) {
        screen.engine.world().render().redrawNextFrame();
        screen.engine.step();
    }
    if (screen.labels.front()->renderCount() != 1) state.SkipWithError("labels rendered again");
}

void ChangingLabels(benchmark::State& state) {
    LabelScreen screen;
    std::size_t frame = 0;
    for (auto _ : state) {
        ++frame;
        for (std::size_t i = 0; i < screen.labels.size(); ++i)
            screen.labels[i]->text = screen.texts[(frame + i) % screen.texts.size()];
        screen.engine.step();
    }
    if (screen.labels.front()->renderCount() != frame + 1) {
        state.SkipWithError("a label missed a rendering");
    }
}

void wallTime(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
    b->UseRealTime();
}

BENCHMARK(EmptyCanvas)->Apply(wallTime);
BENCHMARK(UnchangedLabels)->Apply(wallTime);
BENCHMARK(ChangingLabels)->Apply(wallTime);

class SummaryReporter : public benchsupport::MedianReporter {
public:
    SummaryReporter() : benchsupport::MedianReporter() {}

    void summary() const {
        const double empty = median("EmptyCanvas"), same = median("UnchangedLabels"),
                     changing = median("ChangingLabels");
        if (empty < 0 || same < 0 || changing < 0) return;
        std::printf("\nMedians of %d repetitions, wall time of one frame with %d labels:\n",
                    kRepetitions, kLabels);
        std::printf("  text unchanged (baseline)      %8.2f us   labels' share %8.2f us\n", same,
                    same - empty);
        std::printf("  text changed every frame       %8.2f us   labels' share %8.2f us\n",
                    changing, changing - empty);
        std::printf("  changed / unchanged            %8.2f      labels' shares %8.2f\n",
                    changing / same, (changing - empty) / (same - empty));
        std::printf("  (the frame without labels, the 1280x720 image cleared: %.2f us)\n", empty);
    }
};

}  // namespace

int main(int argc, char** argv) {
    SummaryReporter reporter;
    return benchsupport::runBenchmarks(argc, argv, reporter, [&] { reporter.summary(); });
}
