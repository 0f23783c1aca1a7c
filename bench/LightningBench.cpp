// A frame with 100 pooled bolts and 10 branch lightnings alive, against the same frame without
// them: the frame's logic (every hook, the lightning's layout included) and its drawing with the
// software renderer into a 1280x720 image, measured apart.
#include <benchmark/benchmark.h>

#include "support/MedianReporter.h"

#include <cstdio>

#include "lightning/DemoScript.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"

namespace {

struct Scene {
    engine::Engine engine{settings()};
    DemoScript* demo = nullptr;

    explicit Scene(bool lightning) {
        engine::World& w = engine.world();
        engine::GameObject& main = w.createObject("Main Camera");
        main.tag = "MainCamera";
        main.setPosition({0, 0, -10});
        auto& mainCam = main.addComponent<engine::Camera>();
        mainCam.orthographicSize = 20;
        // Bit 8 is cleared here and is the one bit set in the lightning camera's mask, so the two
        // cameras share no layer and nothing is drawn twice.
        mainCam.cullingMask = ~(1 << 8);
        engine::GameObject& light = w.createObject("LightningCamera");
        light.setPosition({0, 0, -10});
        auto& lightCam = light.addComponent<engine::Camera>();
        lightCam.orthographicSize = 10;
        // This camera must keep the picture already drawn, since clearing would wipe out what the
        // main camera left; the depth of 1 on the next line is there to order it after that
        // camera.
        lightCam.clear = false;
        lightCam.depth = 1;
        lightCam.cullingMask = 1 << 8;
        demo = &w.createObject("Lightning").addComponent<DemoScript>();
        // The templates and the camera have to be assigned before the first step below, because
        // that step runs the component's start-up, which builds the pool.
        demo->boltTemplate = w.loadTemplate("Prefabs/LightningBolt");
        demo->branchTemplate = w.loadTemplate("Prefabs/BranchLightning");
        demo->lightningCam = &lightCam;
        engine.step();  // the pool, and the start-up effect far off to the upper right
        // Nearly frozen, so that nothing fades away while it is measured.
        w.clock().setTimeScale(0.0001f);
        // The baseline leaves here, after the same cameras, start-up step and time scale, so the
        // two variants differ by the bolts and branches alone.
        if (!lightning) return;
        // A fixed seed gives each repetition, and both the logic and the drawing benchmark, the
        // same bolts.
        engine::Random r(3);
        for (int i = 0; i < 100; ++i) {
            // The bolts run level from left to right: a start at x = -5 with a length of 10 ends
            // at x = 5. Over the whole ranges the ends fall between x = -9 and x = 17.
            const engine::Vec2 from{r.range(-17.f, 1.f), r.range(-9.f, 9.f)};
            demo->CreatePooledBolt(from, from + engine::Vec2{r.range(8.f, 16.f), 0}, {1, 1, 1, 1},
                                   1);
        }
        // Each branch starts in the left half and ends in the right one, at heights drawn
        // separately, so unlike the bolts these may slope.
        for (int i = 0; i < 10; ++i)
            demo->lightningEffect({r.range(-30.f, 0.f), r.range(-10.f, 10.f), 0},
                                  {r.range(0.f, 30.f), r.range(-10.f, 10.f), 0});
    }

    static engine::EngineSettings settings() {
        engine::EngineSettings s;
        s.contentRoot = SIDESTRIKE_SOURCE_CONTENT;
        return s;
    }
};

// The scene is built before the loop and so isn't timed; with drawing off, a step costs the
// frame's logic alone.
void logic(benchmark::State& state, bool lightning) {
    Scene scene(lightning);
    scene.engine.setDrawing(false);
    for (auto _ : state)
        scene.engine.step();
}

void drawing(benchmark::State& state, bool lightning) {
    Scene scene(lightning);
    scene.engine.setDrawing(false);
    // One step after the lightning is created lets the hooks lay it out before the first draw; the
    // timed loop doesn't step again, so each pass draws the same geometry.
    scene.engine.step();
    auto& render = scene.engine.world().render();
    // Sent every time, as a fight's frames are: what is measured is the drawing.
    for (auto _ : state) {
        // Nothing moves between passes, so without this the renderer could find the frame equal to
        // the last one and not send it.
        render.redrawNextFrame();
        render.draw();
    }
}

void logicWithout(benchmark::State& state) {
    logic(state, false);
}
void logicWith(benchmark::State& state) {
    logic(state, true);
}
void drawingWithout(benchmark::State& state) {
    drawing(state, false);
}
void drawingWith(benchmark::State& state) {
    drawing(state, true);
}

BENCHMARK(logicWithout)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(logicWith)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(drawingWithout)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(drawingWith)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The names looked up here are those of the registered functions, so renaming one means changing
// it here too. The cost of the lightning is a difference of medians: 300 us without and 420 us
// with gives +120. If a median is missing (negative), nothing is printed.
void summary(const benchsupport::MedianReporter& r) {
    const double l0 = r.median("logicWithout"), l1 = r.median("logicWith");
    const double d0 = r.median("drawingWithout"), d1 = r.median("drawingWith");
    if (l0 < 0 || l1 < 0 || d0 < 0 || d1 < 0) return;
    std::printf(
        "100 bolts + 10 branch lightnings: logic +%.0f us (%.0f against %.0f), drawing +%.0f us "
        "(%.0f against %.0f; target under 500)\n",
        l1 - l0, l1, l0, d1 - d0, d1, d0);
}

}  // namespace

int main(int argc, char** argv) {
    benchsupport::MedianReporter reporter;
    return benchsupport::runBenchmarks(argc, argv, reporter, [&] { summary(reporter); });
}
