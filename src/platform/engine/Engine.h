#pragma once

#include <cstdint>
#include <filesystem>
#include <utility>

#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/AppInfo.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/net/HttpClient.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"

namespace engine {

class Prefs;
class GameServices;

struct EngineSettings {
    std::filesystem::path contentRoot;
    std::uint64_t seed = 0;
    // Headless frames last this long; windowed frames are measured.
    double fixedFrameTime = 1.0 / 60.0;
    bool headless = true;
    // The offscreen image headless frames are drawn into, pixels.
    int width = 1280, height = 720;
    Prefs* prefs = nullptr;            // not owned
    GameServices* services = nullptr;  // not owned
    AppInfo app;
};

// The game's frame loop: owns the world and the systems beside it, and runs one frame at a
// time, in the same order in a window, headless, in tests and in benchmarks.
//
// The systems are members made in one fixed order (input, the world, physics, animation,
// render, audio) and handed to the world, so that components reach them through their World.
// Every resource kind is registered here too, before any content loads. On the way out every
// object of the world goes first, its hooks still finding the systems, then the systems in
// reverse order, then the world.
class Engine {
public:
    explicit Engine(EngineSettings settings);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    World& world() { return world_; }
    Input& input() { return input_; }
    PhysicsWorld& physics() { return physics_; }
    AnimationSystem& animation() { return animation_; }
    RenderSystem& render() { return render_; }
    AudioSystem& audio() { return audio_; }
    HttpClient& http() { return http_; }
    // The script's events are queued at the start of each of their frames.
    void setInputScript(const InputScript* script, InputScript::Locator locate = {}) {
        script_ = script;
        locate_ = std::move(locate);
    }

    // One frame of the fixed headless length.
    void step() { step(settings_.fixedFrameTime); }
    // One frame that lasted `realSeconds`.
    void step(double realSeconds);
    // A windowed frame: the time since the last one from a monotonic clock, capped.
    void stepMeasured();
    // Whether frames are drawn. A headless run that shows nobody anything can skip drawing
    // until the frame it keeps as a screenshot.
    void setDrawing(bool drawing) { drawing_ = drawing; }

private:
    static WorldSettings worldSettings(const EngineSettings& settings);
    void registerResourceKinds();
    // A letterboxed picture is the screen the game sees: its size, and touches shifted into it.
    void pictureToInput();

    EngineSettings settings_;
    Input input_;
    World world_;
    PhysicsWorld physics_;
    AnimationSystem animation_;
    RenderSystem render_;
    AudioSystem audio_;
    HttpClient http_;
    const InputScript* script_ = nullptr;
    InputScript::Locator locate_;
    std::int64_t lastTick_ = 0;
    bool drawing_ = true;
    bool releaseDue_ = false;  // a scene has loaded: let go of the pictures nothing holds now
};

}  // namespace engine
