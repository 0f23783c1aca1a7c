/*
 * Steps the listed animators that are on, once per frame; entries whose handle has gone null are
 * only noted on the way and erased after the loop.
 */
#include "platform/animation/AnimationSystem.h"

#include "platform/animation/Animator.h"
#include "platform/core/World.h"

namespace engine {

AnimationSystem::AnimationSystem(World& world) : world_(world) {}

void AnimationSystem::add(Animator& animator) {
    animators_.emplace_back(&animator);
}

void AnimationSystem::advance() {
    const Clock& clock = world_.clock();
    // Animators that events enable during the pass wait for the next frame.
    const std::size_t count = animators_.size();
    bool gone = false;
    // Goes by index because an event may call add() during the pass, and a grown list would
    // invalidate an iterator.
    for (std::size_t i = 0; i < count; ++i) {
        Animator* a = animators_[i].get();
        if (!a) {
            gone = true;
            continue;
        }
        if (a->isActiveAndEnabled()) {
            a->advance(a->realTime ? clock.unscaledDeltaTime() : clock.deltaTime());
        }
    }
    if (gone) std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
}

}  // namespace engine
