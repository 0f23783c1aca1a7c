#pragma once

#include <cstdint>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/core/Handle.h"

namespace engine {

class AnimatorController;
class Component;
class GameObject;

// What an animator's curves write to, found once below its object and kept as handles, and the
// blend of one or two states' samples written there each frame.
//
// A target is looked up on first use. When its object or component is gone it is looked up once
// more; if it is still missing it is left alone until the animator changes state (retryMissing),
// so a missing child costs no search per frame.
class AnimationPose {
public:
    // One target for every distinct property the states of `controller` animate. The controller
    // and its clips must outlive this pose or the next build().
    void build(const AnimatorController& controller);
    void retryMissing();

    // Starts a frame's pose: nothing sampled yet.
    void begin();
    // Samples state `state` at `clipTime` seconds of its clip, as the state faded into
    // (`incoming`) or the one faded out of.
    void sample(int state, float clipTime, bool incoming);
    // Keeps what every target holds now, as the pose a cross-fade starts from where the state
    // faded out of has no curve.
    void hold(GameObject& root);
    // Writes the frame's pose under `root`: with `weight` 1 what the incoming state sampled, and
    // below 1 the blend from the outgoing (or held) values to it. Flags switch at half way.
    // Properties only the outgoing state animates follow it. Writes nothing unsampled.
    void write(GameObject& root, float weight);

private:
    struct Target {
        const CurveTarget* curve = nullptr;  // the first curve naming it; owned by its clip
        Ref<GameObject> object;
        Ref<Component> component;  // Field only
        void* field = nullptr;     // the field inside `component`, of the curve's value type
        bool found = false;
        bool tried = false;  // looked up since the last state change
        std::uint64_t stamp = 0;
        std::uint8_t inMask = 0, outMask = 0, heldMask = 0;
        float in[4] = {}, out[4] = {}, held[4] = {};
    };

    bool resolve(Target& target, GameObject& root);
    static void read(const Target& target, float values[4]);
    static void store(Target& target, const float values[4]);

    const AnimatorController* controller_ = nullptr;
    RecycledVector<Target> targets_;
    // Per state, per curve: its target; the controller's, which every pose bound to it shares.
    const std::vector<std::vector<std::uint32_t>>* stateTargets_ = nullptr;
    RecycledVector<std::uint32_t> touched_;  // sampled this frame
    std::uint64_t stamp_ = 0;
};

}  // namespace engine
