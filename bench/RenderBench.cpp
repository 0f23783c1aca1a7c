// 1,000 sprites through the engine's drawing (cameras, sorting, transforms) against a bare SDL
// loop that copies the same textures to the same places, both with the software renderer into a
// 1280x720 image.
#include <benchmark/benchmark.h>

#include "support/MedianReporter.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"

namespace {

constexpr int kSprites = 1000;

struct Scene {
    engine::Engine engine{engine::EngineSettings{}};
    std::vector<std::shared_ptr<engine::Sprite>> sprites;

    Scene() {
        engine::World& w = engine.world();
        auto& cam = w.createObject("camera").addComponent<engine::Camera>();
        cam.orthographicSize = 3.6f;
        engine::Random r(7);
        for (int i = 0; i < 8; ++i) {
            sprites.push_back(
                engine::Sprite::solid(24 + 8 * i, 40, {r.range(0.f, 1.f), 0.5f, 0.5f, 1}));
        }
        for (int i = 0; i < kSprites; ++i) {
            engine::GameObject& o = w.createObject("s");
            o.setPosition({r.range(-6.f, 6.f), r.range(-3.5f, 3.5f), 0});
            auto& sr = o.addComponent<engine::SpriteRenderer>();
            sr.sprite = sprites[static_cast<std::size_t>(i % 8)];
            sr.sortingOrder = i % 5;
            if (i % 2)
                o.setLocalEulerAngles({0, 180, 0});  // half of them mirrored, as fighters are
        }
        engine.step();
    }
};

// The scene stands still, so each frame is sent as if it had changed: this is the cost of
// drawing it.
void engineDraw(benchmark::State& state) {
    Scene scene;
    auto& render = scene.engine.world().render();
    for (auto _ : state) {
        render.redrawNextFrame();
        render.draw();
    }
}

// The same still scene left to itself: recorded, found equal to the frame sent, not sent.
void stillFrame(benchmark::State& state) {
    Scene scene;
    auto& render = scene.engine.world().render();
    render.draw();  // the frame after the first starts from the state the first left
    const std::uint64_t sent = render.framesRedrawn();
    for (auto _ : state)
        render.draw();
    if (render.framesRedrawn() != sent) state.SkipWithError("a still frame was drawn again");
}

void bareSdl(benchmark::State& state) {
    // The same pictures at the same places, in the order the engine draws them.
    Scene scene;
    auto& render = scene.engine.world().render();
    render.draw();
    SDL_Renderer* r = render.target().renderer();
    const auto target = render.target().generation();
    struct Copy {
        SDL_Texture* texture;
        SDL_FRect dst;
        SDL_RendererFlip flip;
    };
    std::vector<Copy> copies;
    auto* cam = engine::Camera::main(scene.engine.world());
    std::vector<engine::SpriteRenderer*> all;
    // A plain loop: clang 14 cannot compile libstdc++ 12's views over this vector.
    for (const auto& o : scene.engine.world().scenes()[0]->roots) {
        if (auto* sr = o->getComponent<engine::SpriteRenderer>()) all.push_back(sr);
    }
    std::stable_sort(all.begin(), all.end(),
                     [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
    for (auto* sr : all) {
        const auto b = sr->bounds();
        const engine::Vec3 lo = cam->worldToScreenPoint(b.min), hi = cam->worldToScreenPoint(b.max);
        copies.push_back(
            {sr->sprite->texture(r, target),
             {lo.x, 720 - hi.y, hi.x - lo.x, hi.y - lo.y},
             sr->gameObject().localEulerAngles().y > 90 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE});
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const Copy& c : copies)
            SDL_RenderCopyExF(r, c.texture, nullptr, &c.dst, 0, nullptr, c.flip);
    }
}

BENCHMARK(engineDraw)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(bareSdl)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(stillFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void summary(const benchsupport::MedianReporter& r) {
    const double e = r.median("engineDraw"), b = r.median("bareSdl");
    if (e < 0 || b <= 0) return;
    std::printf("1000 sprites: engine %.0f us, bare SDL %.0f us, ratio %.2f (target <= 1.25)\n", e,
                b, e / b);
    const double s = r.median("stillFrame");
    if (s > 0)
        std::printf("the same frame unchanged, not sent: %.0f us, %.3f of drawing it\n", s, s / e);
}

}  // namespace

int main(int argc, char** argv) {
    benchsupport::MedianReporter reporter;
    return benchsupport::runBenchmarks(argc, argv, reporter, [&] { summary(reporter); });
}
