/*
 * Turns the given state into the "on" or "off" clip and stores nothing, so the caller must keep
 * the state itself.
 */
#include "interface/Toggler.h"

#include "platform/animation/Animator.h"
#include "platform/core/Reflection.h"

namespace {

const auto registration = engine::registerComponent<Toggler>("Toggler")
                              .field("animator", &Toggler::animator)
                              .operation("update", &Toggler::update);

}  // namespace

void Toggler::update(bool isOn) {
    if (animator) animator->play(isOn ? "on" : "off");
}
