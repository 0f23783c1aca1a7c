#pragma once

#include <cstdint>

#include "platform/time/Random.h"

namespace engine {
class Input;
class World;
}  // namespace engine

namespace sidestrike {

// Plays the game through its own controls: taps the play (or retry) button of the current
// screen, strikes toward an enemy that has come within the reach of a dash, and now and then
// strikes too early, so that runs end. Its choices come from its own generator, so a seed gives
// the same play every time.
class Bot {
public:
    explicit Bot(std::uint64_t seed);

    // Queues this frame's input; call before every frame.
    void act(engine::World& world, engine::Input& input);

private:
    void pressPlay(engine::World& world, engine::Input& input);
    // `seconds` is the game time the last frame took.
    void fight(engine::Input& input, double seconds);

    engine::Random random_;
    double waitSeconds_ = 0;  // real time to wait before the next tap on a button
};

}  // namespace sidestrike
