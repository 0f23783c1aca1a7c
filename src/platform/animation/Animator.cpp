/*
 * Runs a controller's state machine: a step moves the clip times on, gathers the events passed,
 * calls their operations, takes at most one transition and hands the pose the states to sample.
 * State indices and parameter values fit only the controller in bound_, so whatever changes
 * playback calls bind() first, while the getters read around a controller not yet bound. States
 * are entered through enter() or fadeInto(), which both raise changes_; by that count a step
 * notices that an event has already moved the state.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/ComponentTypeMatch.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Warn.h"

namespace engine {

namespace {

// A clip shorter than this does not loop: it would pass its events a thousand times a second.
constexpr double kShortestLoop = 1e-3;

// True also means a length above zero, which collectEvents() needs when it divides by it.
bool loops(const AnimatorState& s) {
    return s.loop && s.clipLength() >= kShortestLoop;
}

void complain(const GameObject& object, const char* what, std::string_view name) {
    std::string message = "animator of \"" + object.name + "\": " + what + " \"";
    message.append(name);
    message += '"';
    warn("Animator", message);
}

}  // namespace

void Animator::onEnable() {
    // listed_ is not cleared when the animator is turned off, so turning it on again adds no
    // second entry, which would step it twice a frame.
    if (!listed_) {
        listed_ = true;
        world().animation().add(*this);
    }
    bind();
}

// Compares pointers, so only a swapped controller resets playback. One without states leaves
// bound_ null and is therefore tried again on the next call.
bool Animator::bind() {
    if (bound_ == controller) return bound_ != nullptr;
    bound_ = controller && !controller->states.empty() ? controller : nullptr;
    current_ = {};
    from_ = {};
    fading_ = false;
    parameters_.clear();
    if (!bound_) return false;
    parameters_.reserve(bound_->parameters.size());
    for (const AnimatorParameter& p : bound_->parameters)
        parameters_.push_back(p.initial);
    // Built before enter(), whose retryMissing() is meant for the new controller's targets.
    pose_.build(*bound_);
    enter(bound_->defaultState, 0);
    return true;
}

const AnimatorState& Animator::stateOf(const Playing& p) const {
    return bound_->states[static_cast<std::size_t>(p.state)];
}

// A 2 s clip at state speed -0.5 takes 4 s; speed 0 falls back to the clip's length to avoid
// dividing by zero. The animator's own speed is left out because fadeElapsed_ already grows by
// steps scaled with it.
double Animator::onePlay(int state) const {
    const AnimatorState& s = bound_->states[static_cast<std::size_t>(state)];
    return s.speed != 0 ? s.clipLength() / std::abs(s.speed) : s.clipLength();
}

float Animator::clipTime(const Playing& p) const {
    const AnimatorState& s = stateOf(p);
    const double length = s.clipLength();
    if (length <= 0) return 0;
    // Floor, unlike a remainder, also brings negative times into the clip: with length 2, time 5
    // gives 1 and time -0.5 gives 1.5.
    if (loops(s)) return static_cast<float>(p.time - std::floor(p.time / length) * length);
    return static_cast<float>(std::clamp(p.time, 0.0, length));
}

float Animator::normalized(const Playing& p) const {
    const double length = stateOf(p).clipLength();
    return length > 0 ? static_cast<float>(p.time / length) : 1.0f;
}

int Animator::findState(std::string_view state) const {
    const int i = bound_->stateIndex(state);
    if (i < 0) complain(gameObject(), "has no state", state);
    return i;
}

// Raises changes_ even when `state` is the one already playing, so a restart made by an event also
// ends that event pass.
void Animator::enter(int state, float normalizedTime) {
    current_ = {state, normalizedTime * static_cast<double>(stateOf({state, 0}).clipLength())};
    from_ = {};
    fading_ = false;
    ++changes_;
    pose_.retryMissing();
}

void Animator::fadeInto(int state, float normalizedDuration, float normalizedTime) {
    // The fade is measured in plays of the state being left: 0.25 of a 2 s clip at speed 1 is 0.5
    // s. A state without length gives 0 and so no fade, which keeps fadeDuration_ above zero for
    // the division in advance().
    const double seconds = current_.state < 0 ? 0.0 : normalizedDuration * onePlay(current_.state);
    if (seconds <= 0) return enter(state, normalizedTime);
    pose_.retryMissing();
    pose_.hold(gameObject());
    // Fading again before the last fade ended starts from the pose as it stands.
    from_ = fading_ ? Playing{} : current_;
    current_ = {state, normalizedTime * static_cast<double>(stateOf({state, 0}).clipLength())};
    fading_ = true;
    fadeElapsed_ = 0;
    fadeDuration_ = seconds;
    ++changes_;
}

void Animator::play(std::string_view state) {
    play(state, 0);
}

void Animator::play(std::string_view state, float normalizedTime) {
    // Binding comes before the lookup, since findState() searches bound_ and the name must be
    // sought in a newly set controller.
    if (!bind()) return;
    const int i = findState(state);
    if (i >= 0) enter(i, normalizedTime);
}

void Animator::crossFade(std::string_view state, float normalizedDuration, float normalizedTime) {
    if (!bind()) return;
    const int i = findState(state);
    if (i >= 0) fadeInto(i, std::max(normalizedDuration, 0.0f), normalizedTime);
}

// Searches `controller` rather than bound_, so the getters work before a new one is bound. The
// setters bind first, which makes the index fit parameters_ as well.
int Animator::parameter(std::string_view name, ParameterType type) const {
    const int i = controller ? controller->parameterIndex(name) : -1;
    if (i < 0) {
        complain(gameObject(), "has no parameter", name);
        return -1;
    }
    if (controller->parameters[static_cast<std::size_t>(i)].type != type) {
        complain(gameObject(), "has a parameter of another type named", name);
        return -1;
    }
    return i;
}

void Animator::setBool(std::string_view name, bool value) {
    const int i = bind() ? parameter(name, ParameterType::Bool) : -1;
    if (i >= 0) parameters_[static_cast<std::size_t>(i)].b = value;
}

void Animator::setFloat(std::string_view name, float value) {
    const int i = bind() ? parameter(name, ParameterType::Float) : -1;
    if (i >= 0) parameters_[static_cast<std::size_t>(i)].f = value;
}

void Animator::setInt(std::string_view name, int value) {
    const int i = bind() ? parameter(name, ParameterType::Int) : -1;
    if (i >= 0) parameters_[static_cast<std::size_t>(i)].i = value;
}

bool Animator::getBool(std::string_view name) const {
    const int i = parameter(name, ParameterType::Bool);
    if (i < 0) return false;
    const auto k = static_cast<std::size_t>(i);
    // After a swap parameters_ still belongs to the old controller, where this index may mean
    // another parameter or none. The initial value read instead is the one bind() will copy.
    return bound_ == controller ? parameters_[k].b : controller->parameters[k].initial.b;
}

float Animator::getFloat(std::string_view name) const {
    const int i = parameter(name, ParameterType::Float);
    if (i < 0) return 0;
    const auto k = static_cast<std::size_t>(i);
    return bound_ == controller ? parameters_[k].f : controller->parameters[k].initial.f;
}

int Animator::getInt(std::string_view name) const {
    const int i = parameter(name, ParameterType::Int);
    if (i < 0) return 0;
    const auto k = static_cast<std::size_t>(i);
    return bound_ == controller ? parameters_[k].i : controller->parameters[k].initial.i;
}

std::string_view Animator::currentStateName() const {
    if (bound_ && bound_ == controller) return stateOf(current_).name;
    if (controller && !controller->states.empty()) {
        return controller->states[static_cast<std::size_t>(controller->defaultState)].name;
    }
    return {};
}

bool Animator::hasState(std::string_view state) const {
    return controller && controller->stateIndex(state) >= 0;
}

float Animator::normalizedTime() const {
    return bound_ && bound_ == controller ? normalized(current_) : 0.0f;
}

void Animator::collectEvents(const Playing& p, double from, double to) {
    const AnimatorState& s = stateOf(p);
    const AnimationClip* clip = s.clip.get();
    if (!clip || clip->events.empty() || from == to) return;
    const auto& events = clip->events;
    // Forwards an event is passed on [from, to), backwards on (to, from]: consecutive frames
    // share their ends, so each passing falls in exactly one frame. Passes are found in time
    // order, loop by loop, since a clip's events are sorted.
    if (!loops(s)) {
        // Playback time is not capped at the clip's length, so an event on the very end is passed
        // too: with length 1, a step from 0.9 to 1.1 includes it.
        if (to > from) {
            for (const AnimationEvent& e : events) {
                if (e.time >= from && e.time < to) events_.push_back(&e);
            }
        } else {
            for (auto e = events.rbegin(); e != events.rend(); ++e) {
                if (e->time <= from && e->time > to) events_.push_back(&*e);
            }
        }
        return;
    }
    const double length = s.clipLength();
    if (to > from) {
        for (double loop = std::floor(from / length); loop * length < to; ++loop) {
            for (const AnimationEvent& e : events) {
                const double at = loop * length + e.time;
                if (at >= from && at < to) events_.push_back(&e);
            }
        }
    } else {
        // A loop is visited while its end lies after `to`. Going from 0.2 back to -0.5 in a 1 s
        // clip visits loops 0 and -1, and an event at 0.75 is found at -0.25.
        for (double loop = std::floor(from / length); (loop + 1) * length > to; --loop) {
            for (auto e = events.rbegin(); e != events.rend(); ++e) {
                const double at = loop * length + e->time;
                if (at <= from && at > to) events_.push_back(&*e);
            }
        }
    }
}

// Returns false when the animator is gone or off, and advance() then stops without writing a pose.
// A state change or a pending destroy ends the pass but returns true, so the pose is still
// written.
bool Animator::fireEvents() {
    if (events_.empty()) return true;
    // An operation may replace the controller; its clips, which the events point into, stay.
    const std::shared_ptr<const AnimatorController> keep = bound_;
    const Ref<Component> self(this);
    const std::uint64_t changes = changes_;
    GameObject& object = gameObject();
    // The receivers are taken before any is called, since an operation may add or remove
    // components. An object holds a handful: they fit on the stack, and only an object with more
    // matching components than that takes a list from the heap.
    constexpr std::size_t kInline = 8;
    std::array<Ref<Component>, kInline> few;
    std::vector<Ref<Component>> many;
    for (const AnimationEvent* event : events_) {
        const AnimationEvent& e = *event;
        std::size_t count = 0;
        many.clear();
        for (std::size_t i = 0; i < object.componentCount(); ++i) {
            if (!isComponentOf(object.component(i), *e.component)) continue;
            if (count < kInline) {
                few[count] = Ref<Component>(&object.component(i));
            } else {
                // The ninth match first copies the eight before it, so `many` alone holds the
                // whole list in component order.
                if (many.empty()) many.assign(few.begin(), few.end());
                many.emplace_back(&object.component(i));
            }
            ++count;
        }
        const std::span<const Ref<Component>> receivers =
            count <= kInline ? std::span<const Ref<Component>>(few.data(), count)
                             : std::span<const Ref<Component>>(many);
        for (const Ref<Component>& r : receivers) {
            if (Component* c = r.get()) callOperation(*c, e.operation, e.argument);
            // `self` is tested first: once an operation has destroyed this animator, no member may
            // be read.
            if (!self || !isActiveAndEnabled()) return false;
            if (changes_ != changes || object.pendingDestroy()) return true;
        }
    }
    return true;
}

// An empty list holds, so a transition with only an exit time is taken as soon as that time is
// reached.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        if (!c.holds(bound_->parameters[c.parameter].type, parameters_[c.parameter])) return false;
    }
    return true;
}

// Two passes over one list put the transitions from any state first wherever they stand in the
// file. The test against the current state applies to the first pass only, so a state's own
// transition may lead back to itself and restart it.
int Animator::dueTransition() const {
    const auto& transitions = bound_->transitions;
    for (const bool fromAny : {true, false}) {
        for (std::size_t i = 0; i < transitions.size(); ++i) {
            const AnimatorTransition& t = transitions[i];
            if (fromAny ? t.from != AnimatorTransition::kAnyState : t.from != current_.state) {
                continue;
            }
            if (fromAny && t.to == current_.state) continue;
            // The time is not wrapped, so an exit time of 1.5 waits for the middle of the second
            // loop.
            if (t.exitTime && normalized(current_) < *t.exitTime) continue;
            if (conditionsHold(t)) return static_cast<int>(i);
        }
    }
    return -1;
}

void Animator::advance(double seconds) {
    // Stepping again from within an operation would clear events_ while fireEvents() is walking
    // it.
    if (advancing_ || !isActiveAndEnabled() || !bind()) return;
    advancing_ = true;
    const Ref<Component> self(this);
    const std::uint64_t changes = changes_;
    const double step = seconds * static_cast<double>(speed);

    events_.clear();
    const double before = current_.time;
    current_.time += step * static_cast<double>(stateOf(current_).speed);
    // Stops at the start when played backwards, but runs on past the end, so exit times above 1
    // still come due.
    if (!loops(stateOf(current_))) current_.time = std::max(current_.time, 0.0);
    collectEvents(current_, before, current_.time);
    if (fading_) {
        if (from_.state >= 0) {
            from_.time += step * static_cast<double>(stateOf(from_).speed);
            if (!loops(stateOf(from_))) from_.time = std::max(from_.time, 0.0);
        }
        // Counts the size of the step, so a fade also finishes when playing backwards.
        fadeElapsed_ += std::abs(step);
        if (fadeElapsed_ >= fadeDuration_) {
            fading_ = false;
            from_ = {};
        }
    }
    const bool carryOn = fireEvents();
    // Must come before advancing_ is written, which is a member of an animator that may no longer
    // exist.
    if (!self) return;
    advancing_ = false;
    if (!carryOn) return;
    if (changes_ == changes) {
        if (const int t = dueTransition(); t >= 0) {
            const AnimatorTransition& next = bound_->transitions[static_cast<std::size_t>(t)];
            fadeInto(next.to, next.duration, next.offset);
        }
    }

    pose_.begin();
    float weight = 1;
    if (fading_) {
        // 0.1 s into a 0.4 s fade gives 0.25. A fade begun in this very step has 0 elapsed and
        // writes the pose it starts from.
        weight = static_cast<float>(std::min(fadeElapsed_ / fadeDuration_, 1.0));
        if (from_.state >= 0) pose_.sample(from_.state, clipTime(from_), false);
    }
    pose_.sample(current_.state, clipTime(current_), true);
    pose_.write(gameObject(), weight);
}

namespace {
// The cast picks the play() that takes only a name, since the address of an overloaded function is
// ambiguous without it.
const auto registration =
    registerComponent<Animator>("Animator")
        .field("controller", &Animator::controller)
        .field("realTime", &Animator::realTime)
        .field("speed", &Animator::speed)
        .operation("play", static_cast<void (Animator::*)(std::string_view)>(&Animator::play));
}  // namespace

}  // namespace engine
