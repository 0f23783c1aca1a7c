#pragma once

#include <cstdint>

namespace engine {

// The game's clocks. Game time runs at the global time scale; real time does not. All values
// are seconds. The engine advances it once per frame, before anything of that frame runs.
class Clock {
public:
    // Longest frame a windowed run accounts for, so a stall (a dragged window, a debugger) does
    // not turn into one giant step.
    static constexpr double kMaxFrameTime = 1.0 / 3.0;

    double time() const { return time_; }                    // game clock
    double deltaTime() const { return deltaTime_; }          // scaled duration of the last frame
    double realTime() const { return realTime_; }            // unscaled clock
    double unscaledDeltaTime() const { return realDelta_; }  // unscaled duration of the last frame
    std::uint64_t frameCount() const { return frame_; }      // 1 during the first frame

    float timeScale() const { return timeScale_; }
    // Any value above 0 is taken; 0 or below (never asked for by the game) is kept at a tiny
    // positive value so that divisions by the scale stay finite.
    void setTimeScale(float scale);

    // Starts a new frame that lasted `realSeconds` of real time.
    void advance(double realSeconds);

private:
    double time_ = 0, deltaTime_ = 0, realTime_ = 0, realDelta_ = 0;
    float timeScale_ = 1;
    std::uint64_t frame_ = 0;
};

}  // namespace engine
