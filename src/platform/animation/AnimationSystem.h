#pragma once

#include <vector>

#include "platform/core/Handle.h"

namespace engine {

class Animator;
class World;

// Advances every animator once per frame, between the timed sequences and the after-frame
// hooks: those enabled on an active object, in the order they were first enabled, each by the
// frame's game time or, for real-time ones, its real time. The Engine owns it; animators reach it
// through World::animation().
class AnimationSystem {
public:
    explicit AnimationSystem(World& world);

    void advance();
    // Animators list themselves when first enabled.
    void add(Animator& animator);

private:
    World& world_;
    std::vector<Ref<Animator>> animators_;
};

}  // namespace engine
