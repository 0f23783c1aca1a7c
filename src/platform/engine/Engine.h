#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/core/AppInfo.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace engine {

class Prefs;
class InputScript;

struct EngineSettings {
    std::filesystem::path contentRoot;
    std::uint64_t seed = 0;
    // Headless frames last this long; windowed frames are measured.
    double fixedFrameTime = 1.0 / 60.0;
    bool headless = true;
    // The offscreen image headless frames are drawn into, pixels.
    int width = 1280, height = 720;
    Prefs* prefs = nullptr;  // not owned
    AppInfo app;
};

// The game's frame loop: owns the world and the input and runs one frame at a time, in the
// same order in a window, headless, in tests and in benchmarks.
class Engine {
public:
    explicit Engine(EngineSettings settings);
    ~Engine();

    World& world() { return *world_; }
    Input& input() { return input_; }
    // The script's events are queued at the start of each of their frames.
    void setInputScript(const InputScript* script) { script_ = script; }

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
    EngineSettings settings_;
    Input input_;
    std::unique_ptr<World> world_;
    const InputScript* script_ = nullptr;
    std::int64_t lastTick_ = 0;
    bool drawing_ = true;
};

}  // namespace engine
