/*
 * Passes a component's enabling, timed sequences and delayed calls on to its World, which holds
 * the sequences and the clock. The component must already be attached to an object, except in
 * setEnabled and startSequence, which check for one.
 */
#include "platform/core/Component.h"

#include <string>

#include "platform/core/World.h"
#include "platform/log/Warn.h"

namespace engine {

// Setting the same value again does nothing, so the World hears of real changes only; without an
// object just the flag changes.
void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_) object_->world().enabledChanged(*this);
}

void Component::startSequence(std::string name, Sequence sequence) {
    // A disabled component on an active object still passes: `enabled_` is not asked.
    if (!object_ || !object_->activeInHierarchy()) {
        warn("Component", "sequence \"" + name + "\" not started: its object \"" +
                              (object_ ? object_->name : std::string()) + "\" is inactive");
        return;
    }
    World& w = world();
    w.sequences().start(*this, std::move(name), std::move(sequence), w.clock());
}

void Component::stopSequence(std::string_view name) {
    world().sequences().stop(*this, name);
}
void Component::stopAllSequences() {
    world().sequences().stopAll(*this);
}
bool Component::isSequenceRunning(std::string_view name) const {
    return world().sequences().running(*this, name);
}

// The due time is absolute: at clock time 12 a delay of 0.5 registers 12.5.
void Component::invoke(std::string operation, double delay, Argument argument) {
    World& w = world();
    w.sequences().invoke(*this, std::move(operation), w.clock().time() + delay,
                         w.clock().frameCount(), std::move(argument));
}

void Component::cancelInvoke(std::string_view operation) {
    world().sequences().cancelInvoke(*this, operation);
}

bool Component::isInvoking(std::string_view operation) const {
    return world().sequences().invoking(*this, operation);
}

}  // namespace engine
