#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationPose.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Component.h"

namespace engine {

// Plays the states of a controller on its object and the objects below it: one state at a
// time, or two while a cross-fade blends the one it leaves into the one it enters. The
// animation system advances it once per frame while it is enabled on an active object, on game
// time, or on real time when `realTime` is set (for screens that move while the game is all but
// paused). Turning it off freezes the pose where it is; turning it on again resumes from there.
// Each frame it runs it writes every property the playing states animate, so while they play
// they own them; a state that does not loop holds its last pose once played to the end.
//
// Events fire exactly once each time playback passes them, however long the frame: a long frame
// over a looping state fires an event once per loop it passes. They fire only from the state
// being entered: the state a cross-fade leaves is silent from the moment the fade begins, so an
// interrupted move does not land its blow. play() and crossFade() fire nothing themselves; the
// time they start from is passed by the next frame. An event that changes the state, or turns
// the animator off, ends the events of that frame.
//
// Transitions are looked at once per frame, after the events: the ones from any state first,
// then those of the current state, in file order; the first that holds is taken. A transition
// from any state is never taken into the state that is already playing. While a cross-fade runs,
// the state it enters may already leave by one of its own transitions, which fades from the pose
// as it stands. A state left ends its frame there: the next one starts at its offset, not carrying
// the rest of the frame over.
class Animator : public Component {
public:
    std::shared_ptr<AnimatorController> controller;
    bool realTime = false;  // advance on real time instead of game time
    float speed = 1;        // playback speed of every state, cross-fades included

    // Enters `state` at once, from its start or from `normalizedTime` (0.2 is a fifth of the
    // way in), even if it is playing already. An unknown state is ignored, with a message in
    // debug builds: content calls this by name.
    void play(std::string_view state);
    void play(std::string_view state, float normalizedTime);
    // Fades into `state`, started at `normalizedTime`, over `normalizedDuration` of one play of
    // the current state. A duration of 0, or nothing playing yet, enters it at once.
    void crossFade(std::string_view state, float normalizedDuration, float normalizedTime = 0);

    // Parameters by name. Unknown names and wrong types are ignored when set and read as 0 or
    // false, with a message in debug builds.
    void setBool(std::string_view name, bool value);
    void setFloat(std::string_view name, float value);
    void setInt(std::string_view name, int value);
    bool getBool(std::string_view name) const;
    float getFloat(std::string_view name) const;
    int getInt(std::string_view name) const;

    // The state playing, or the one being faded into; "" when there is no controller.
    std::string_view currentStateName() const;
    bool hasState(std::string_view state) const;
    // Of the state playing (or faded into): 0 at its start, 1 at its end, beyond 1 over loops
    // or after a state that does not loop has ended. A state without length reads 1.
    float normalizedTime() const;
    bool isInTransition() const { return fading_; }

    // Moves playback on by `seconds` (scaled by `speed`), fires the events passed, takes a due
    // transition and writes the pose. Nothing happens unless enabled on an active object. The
    // animation system calls this; tests may too.
    void advance(double seconds);

protected:
    void onEnable() override;

private:
    struct Playing {
        int state = -1;
        double time = 0;  // seconds into the clip, loops counted
    };

    bool bind();
    void enter(int state, float normalizedTime);
    void fadeInto(int state, float normalizedDuration, float normalizedTime);
    int findState(std::string_view state) const;
    int parameter(std::string_view name, ParameterType type) const;
    const AnimatorState& stateOf(const Playing& p) const;
    double onePlay(int state) const;  // seconds one play of the state takes
    float clipTime(const Playing& p) const;
    float normalized(const Playing& p) const;
    void collectEvents(const Playing& p, double from, double to);
    bool fireEvents();
    int dueTransition() const;
    bool conditionsHold(const AnimatorTransition& t) const;

    // The controller the state below belongs to; held so that a replaced one is noticed.
    std::shared_ptr<const AnimatorController> bound_;
    // Recycled, as its pose's lists are: enemies bind a new animator each.
    RecycledVector<ParameterValue> parameters_;
    Playing current_;
    Playing from_;  // the state a cross-fade leaves; none while the fade starts from a held pose
    bool fading_ = false;
    double fadeElapsed_ = 0, fadeDuration_ = 0;  // seconds
    std::uint64_t changes_ = 0;                  // state changes, so events notice one
    bool listed_ = false;                        // with the animation system
    bool advancing_ = false;  // an event's operation cannot advance this animator again
    AnimationPose pose_;
    RecycledVector<const AnimationEvent*> events_;  // passed this frame, in order
};

}  // namespace engine
