/*
 * Adds each frame's duration to a real and a scaled clock, clamping negative durations so neither
 * runs backwards.
 */
#include "platform/time/Clock.h"

#include <algorithm>

namespace engine {

void Clock::setTimeScale(float scale) {
    timeScale_ = std::max(scale, 1e-7f);
}

void Clock::advance(double realSeconds) {
    realDelta_ = std::max(realSeconds, 0.0);
    realTime_ += realDelta_;
    deltaTime_ = realDelta_ * static_cast<double>(timeScale_);
    time_ += deltaTime_;
    ++frame_;
}

}  // namespace engine
