#include "platform/engine/Engine.h"

#include <algorithm>
#include <chrono>

#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/InputScript.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"

namespace engine {

Engine::Engine(EngineSettings settings) : settings_(std::move(settings)) {
    WorldSettings w;
    w.contentRoot = settings_.contentRoot;
    w.seed = settings_.seed;
    w.prefs = settings_.prefs;
    w.input = &input_;
    w.app = settings_.app;
    world_ = std::make_unique<World>(std::move(w));
    // Made before any content loads, so that sprite fields find their resource kind.
    RenderSystem& render = world_->system<RenderSystem>();
    if (settings_.headless) render.useOffscreen(settings_.width, settings_.height);
    // Headless runs mix through the loopback device, so a sound card never changes a run.
    if (settings_.headless) world_->system<AudioSystem>().useLoopback(true);
    input_.setScreenSize(render.size());
    if (Prefs* prefs = settings_.prefs) {
        // A scene load is a moment when a frame may take longer: the store folds its log then.
        world_->onSceneLoaded = [prefs] { prefs->checkpoint(); };
    }
}

Engine::~Engine() = default;

void Engine::step(double realSeconds) {
    World& w = *world_;
    if (script_) script_->queue(w.clock().frameCount() + 1, input_);
    input_.beginFrame();                                   // input is read
    w.beginFrame(realSeconds);                             // clocks advance, scene loads complete
    w.system<PhysicsWorld>().step(w.clock().deltaTime());  // physics steps, trigger contacts
    w.runFirstFrames();                                    // first-frame hooks
    w.runFrame();                                          // every-frame hooks
    w.advanceSequences();                                  // timed sequences, delayed calls
    w.system<AnimationSystem>().advance();                 // animation
    w.runAfterFrame();                                     // after-frame hooks
    if (drawing_) w.system<RenderSystem>().draw();         // cameras draw
    w.system<AudioSystem>().advance(realSeconds);          // a loopback device mixes the frame
    w.endFrame();                                          // deferred destruction
}

void Engine::stepMeasured() {
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    const double elapsed =
        lastTick_ == 0 ? settings_.fixedFrameTime : static_cast<double>(now - lastTick_) * 1e-9;
    lastTick_ = now;
    step(std::min(elapsed, Clock::kMaxFrameTime));
}

}  // namespace engine
