/*
 * Blends the clips of an outgoing and an incoming state and writes the result to the objects under
 * a root. After build, each round calls begin, then sample for the states involved, then write
 * with the incoming state's weight. Targets are shared by all states of the controller and carry
 * the sampled numbers, with bit masks telling which channels were set. hold stores present values
 * as the starting point for channels that the outgoing clip does not drive.
 */
#include "platform/animation/AnimationPose.h"

#include "platform/animation/AnimatorController.h"
#include "platform/animation/ComponentTypeMatch.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace engine {

// Keeps pointers into the controller, which must therefore outlive the pose's use of it. Assigning
// fresh targets also drops every object found and value held before.
void AnimationPose::build(const AnimatorController& controller) {
    controller_ = &controller;
    const AnimatorController::PoseLayout& layout = controller.poseLayout();
    stateTargets_ = &layout.stateTargets;
    touched_.clear();
    targets_.assign(layout.targets.size(), {});
    for (std::size_t t = 0; t < targets_.size(); ++t)
        targets_[t].curve = layout.targets[t];
}

// Lets the next resolve search again for targets that were not found, for instance after children
// were added.
void AnimationPose::retryMissing() {
    for (Target& t : targets_) {
        if (!t.found) t.tried = false;
    }
}

void AnimationPose::begin() {
    // A new stamp makes the masks of all targets stale at once; sample clears those of a target
    // when it first touches it in the round.
    ++stamp_;
    touched_.clear();
}

void AnimationPose::sample(int state, float clipTime, bool incoming) {
    const AnimationClip* clip = controller_->states[static_cast<std::size_t>(state)].clip.get();
    if (!clip) return;
    // Gives, for each curve of this state's clip, the index of its target. Several curves may
    // share one, such as "position.x" and "position.y", and then each adds its own bits.
    const std::vector<std::uint32_t>& map = (*stateTargets_)[static_cast<std::size_t>(state)];
    for (std::size_t i = 0; i < clip->curves.size(); ++i) {
        const AnimationCurve& curve = clip->curves[i];
        Target& t = targets_[map[i]];
        if (t.stamp != stamp_) {
            t.stamp = stamp_;
            t.inMask = t.outMask = 0;
            touched_.push_back(map[i]);
        }
        curve.sample(clipTime, incoming ? t.in : t.out);
        // One bit per channel: "position.y" has first 1 and count 1, giving 2; a whole colour has
        // first 0 and count 4, giving 15.
        const auto bits = static_cast<std::uint8_t>(((1u << curve.count) - 1u) << curve.first);
        (incoming ? t.inMask : t.outMask) |= bits;
    }
}

// Goes through all targets, not just the touched ones, since the incoming clip may drive some that
// no clip has driven so far.
void AnimationPose::hold(GameObject& root) {
    for (Target& t : targets_) {
        t.heldMask = 0;
        if (!resolve(t, root)) continue;
        read(t, t.held);
        t.heldMask = 0xf;
    }
}

void AnimationPose::write(GameObject& root, float weight) {
    for (std::uint32_t index : touched_) {
        Target& t = targets_[index];
        if (!resolve(t, root)) continue;
        float v[4];
        // Starts from the present values, because store writes the whole property: a clip that
        // drives only "position.y" must put x and z back unchanged.
        read(t, v);
        const bool stepped = t.curve->stepped();
        for (int c = 0; c < 4; ++c) {
            const auto bit = static_cast<std::uint8_t>(1u << c);
            if (t.inMask & bit) {
                if (weight >= 1) {
                    v[c] = t.in[c];
                    continue;
                }
                // The blend starts from the outgoing clip's value, else from the held one, else
                // from the present one. The last changes with every write, so blending from it
                // repeatedly would not follow the weight evenly.
                const float from = (t.outMask & bit)    ? t.out[c]
                                   : (t.heldMask & bit) ? t.held[c]
                                                        : v[c];
                // From 2 to 10 at weight 0.25 gives 4. A flag cannot be in between, so it switches
                // at weight 0.5.
                v[c] =
                    stepped ? (weight >= 0.5f ? t.in[c] : from) : from + (t.in[c] - from) * weight;
            } else if (t.outMask & bit) {
                // A channel that only the outgoing clip drives takes its value in full, whatever
                // the weight.
                v[c] = t.out[c];
            }
        }
        store(t, v);
    }
}

// Finds the target's object, and for a field its component and address, and remembers the outcome.
// A failed search is not repeated until retryMissing; a target that was found but whose object or
// component is gone is searched for again at once.
bool AnimationPose::resolve(Target& t, GameObject& root) {
    if (t.found) {
        if (t.object && (t.curve->property != CurveProperty::Field || t.component)) return true;
        t.found = false;
        t.tried = false;
    }
    if (t.tried) return false;
    // Set before the search, so that each early return below counts as a failed try.
    t.tried = true;
    GameObject* object = t.curve->path.empty() ? &root : root.findChild(t.curve->path);
    if (!object) return false;
    if (t.curve->property == CurveProperty::Field) {
        Component* component = nullptr;
        // The first matching component in the object's order is the one animated.
        for (std::size_t i = 0; i < object->componentCount() && !component; ++i) {
            if (isComponentOf(object->component(i), *t.curve->component)) {
                component = &object->component(i);
            }
        }
        if (!component) return false;
        const FieldInfo& f = *t.curve->field;
        // The type asked for here must agree with the casts in read and store, since the address
        // is kept without its type.
        switch (t.curve->value) {
            case FieldValue::Float:
                t.field = f.in<float>(*component);
                break;
            case FieldValue::Bool:
                t.field = f.in<bool>(*component);
                break;
            case FieldValue::Vec2:
                t.field = f.in<Vec2>(*component);
                break;
            case FieldValue::Vec3:
                t.field = f.in<Vec3>(*component);
                break;
            case FieldValue::Color:
                t.field = f.in<Color>(*component);
                break;
        }
        if (!t.field) return false;
        t.component = component;
    }
    t.object = object;
    t.found = true;
    return true;
}

// Spreads the property over four numbers, with flags as 1 or 0 and unused channels as 0, so that
// write can treat all kinds alike. Needs a resolved target.
void AnimationPose::read(const Target& t, float v[4]) {
    const GameObject& o = *t.object;
    const auto vec = [&](Vec3 p) {
        v[0] = p.x;
        v[1] = p.y;
        v[2] = p.z;
        v[3] = 0;
    };
    switch (t.curve->property) {
        case CurveProperty::Position:
            return vec(o.localPosition());
        case CurveProperty::Rotation:
            return vec(o.localEulerAngles());
        case CurveProperty::Scale:
            return vec(o.localScale());
        case CurveProperty::Active:
            v[0] = o.activeSelf() ? 1.0f : 0.0f;
            v[1] = v[2] = v[3] = 0;
            return;
        case CurveProperty::Field:
            break;
    }
    v[0] = v[1] = v[2] = v[3] = 0;
    switch (t.curve->value) {
        case FieldValue::Float:
            v[0] = *static_cast<const float*>(t.field);
            return;
        case FieldValue::Bool:
            v[0] = *static_cast<const bool*>(t.field) ? 1.0f : 0.0f;
            return;
        case FieldValue::Vec2: {
            const Vec2 p = *static_cast<const Vec2*>(t.field);
            v[0] = p.x;
            v[1] = p.y;
            return;
        }
        case FieldValue::Vec3:
            return vec(*static_cast<const Vec3*>(t.field));
        case FieldValue::Color: {
            const Color c = *static_cast<const Color*>(t.field);
            v[0] = c.r;
            v[1] = c.g;
            v[2] = c.b;
            v[3] = c.a;
            return;
        }
    }
}

// The reverse of read: numbers beyond the property's own channels are ignored, and a flag is on
// from 0.5 upwards.
void AnimationPose::store(Target& t, const float v[4]) {
    GameObject& o = *t.object;
    const Vec3 vec{v[0], v[1], v[2]};
    switch (t.curve->property) {
        case CurveProperty::Position:
            return o.setLocalPosition(vec);
        case CurveProperty::Rotation:
            return o.setLocalEulerAngles(vec);
        case CurveProperty::Scale:
            return o.setLocalScale(vec);
        case CurveProperty::Active:
            return o.setActive(v[0] >= 0.5f);
        case CurveProperty::Field:
            break;
    }
    // Fields are set directly through their address, so the component gets no call about the
    // change.
    switch (t.curve->value) {
        case FieldValue::Float:
            *static_cast<float*>(t.field) = v[0];
            return;
        case FieldValue::Bool:
            *static_cast<bool*>(t.field) = v[0] >= 0.5f;
            return;
        case FieldValue::Vec2:
            *static_cast<Vec2*>(t.field) = {v[0], v[1]};
            return;
        case FieldValue::Vec3:
            *static_cast<Vec3*>(t.field) = vec;
            return;
        case FieldValue::Color:
            *static_cast<Color*>(t.field) = {v[0], v[1], v[2], v[3]};
            return;
    }
}

}  // namespace engine
