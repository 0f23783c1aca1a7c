#include "platform/engine/Engine.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/animation/AnimationKinds.h"
#include "platform/audio/SoundClip.h"
#include "platform/core/WorldAccess.h"
#include "platform/engine/PixelRelease.h"
#include "platform/input/InputScript.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Sprite.h"

namespace engine {

using detail::WorldAccess;

WorldSettings Engine::worldSettings(const EngineSettings& settings) {
    WorldSettings w;
    w.contentRoot = settings.contentRoot;
    w.seed = settings.seed;
    w.prefs = settings.prefs;
    w.services = settings.services;
    w.app = settings.app;
    return w;
}

Engine::Engine(EngineSettings settings)
    : settings_(std::move(settings)),
      world_(worldSettings(settings_)),
      physics_(world_),
      animation_(world_),
      render_(),
      audio_() {
    WorldAccess::provide(world_, {&input_, &physics_, &animation_, &render_, &audio_, &http_});
    // Before any content loads, so that every field finds its resource kind.
    registerResourceKinds();
    render_.setNarrowestAspect(settings_.app.narrowestAspect);
    if (settings_.headless) render_.useOffscreen(settings_.width, settings_.height);
    // Headless runs mix through the loopback device, so a sound card never changes a run.
    if (settings_.headless) audio_.useLoopback(true);
    input_.setScreenSize(render_.size());
    // A scene load is a moment when a frame may take longer: the store folds its log then, and
    // the pictures of what the load replaced are let go once that has gone at the frame's end.
    WorldAccess::setOnSceneLoaded(world_, [this] {
        if (Prefs* prefs = settings_.prefs) prefs->checkpoint();
        releaseDue_ = true;
    });
}

Engine::~Engine() {
    // The objects' last hooks (a collider leaving physics, a canvas leaving the screen) need
    // the systems, which go after them.
    WorldAccess::shutdown(world_);
}

// Every kind of resource the engine reads, in one place; text files are the loader's own.
void Engine::registerResourceKinds() {
    Resources& resources = world_.resources();
    resources.registerKind<Template>({".json"}, [this](const std::filesystem::path& file) {
        return WorldAccess::readTemplate(world_, file);
    });
    resources.registerKind<Sprite>({".svg", ".png"}, &Sprite::load);
    registerAnimationKinds(resources);
    SoundClip::registerKind(resources);
}

void Engine::step(double realSeconds) {
    World& w = world_;
    if (script_) script_->queue(w.clock().frameCount() + 1, input_, locate_);
    pictureToInput();
    input_.beginFrame();  // input is read
    if (input_.appEvent(AppEvent::LowMemory)) releaseUnusedPixels(w, /*tight=*/true);
    WorldAccess::beginFrame(w, realSeconds);  // clocks advance, scene loads complete
    physics_.step(w.clock().deltaTime());     // physics steps, trigger contacts
    WorldAccess::runFirstFrames(w);           // first-frame hooks
    WorldAccess::runFrame(w);                 // every-frame hooks
    http_.poll();                             // web requests move on, never waiting
    WorldAccess::advanceSequences(w);         // timed sequences, delayed calls
    animation_.advance();                     // animation
    WorldAccess::runAfterFrame(w);            // after-frame hooks
    if (drawing_) render_.draw();             // cameras draw
    audio_.advance(realSeconds);              // a loopback device mixes the frame
    WorldAccess::endFrame(w);                 // deferred destruction
    if (std::exchange(releaseDue_, false)) releaseUnusedPixels(w, /*tight=*/false);
}

void Engine::pictureToInput() {
    if (render_.letterboxed()) {
        input_.setScreenSize(render_.size());
        input_.setPictureOrigin(render_.pictureOrigin());
    } else {
        input_.setPictureOrigin({0, 0});
    }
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
