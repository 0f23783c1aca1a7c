#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/animation/AnimationClip.h"
#include "platform/core/Reflection.h"
#include "platform/resources/Resources.h"

namespace engine {

enum class ParameterType : std::uint8_t { Bool, Float, Int };

// The value of a parameter; only the member of the parameter's type means anything.
struct ParameterValue {
    float f = 0;
    int i = 0;
    bool b = false;
};

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    ParameterValue initial;
};

// A test of one parameter against a fixed value.
struct AnimatorCondition {
    enum class Test : std::uint8_t { Greater, Less, Equal, NotEqual };
    std::size_t parameter = 0;  // index into the controller's parameters
    Test test = Test::Equal;
    ParameterValue value;

    bool holds(ParameterType type, const ParameterValue& current) const;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // null: the state animates nothing and lasts no time
    float speed = 1;                      // times the clip's own pace
    bool loop = false;

    float clipLength() const { return clip ? clip->length : 0.0f; }  // seconds
};

// A way from one state (or from any) to another, taken when every condition holds and, if
// there is an exit time, the source state has played at least that far.
struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;  // index of the source state, or kAnyState
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    // Normalised time of the source state, counting loops (1.5 is half way through the second).
    std::optional<float> exitTime;
    float duration = 0;  // the cross-fade, as a fraction of one play of the source state
    float offset = 0;    // where the destination starts, as normalised time
};

// States, parameters and the transitions between them, shared by every animator that uses
// them. Read from "<path>.controller.json" in content/:
//
//   { "parameters": [ {"name": "Speed", "type": "float", "default": 0},
//                     {"name": "State", "type": "int"}, {"name": "Open", "type": "bool"} ],
//     "states": [ {"name": "idle", "clip": "Animations/FighterIdle", "loop": true},
//                 {"name": "walking", "clip": "Animations/FighterWalk", "loop": true,
//                  "speed": 1.5},
//                 {"name": "struck", "clip": "Animations/FighterStruck"} ],
//     "defaultState": "idle",
//     "transitions": [
//       {"from": "idle", "to": "walking", "when": [{"parameter": "Speed", "is": ">", "value":
//       0.1}],
//        "duration": 0.25},
//       {"from": "*", "to": "struck", "when": [{"parameter": "State", "value": 2}]},
//       {"from": "struck", "to": "idle", "exitTime": 1, "duration": 0.1} ] }
//
// "default" is 0 or false when left out; "speed" 1; "loop" false; "defaultState" the first
// state. "from": "*" is any state. A condition's "is" is one of ">", "<", "==", "!=" (">" or
// "<" for fractions, "==" or "!=" for flags), "==" when left out. A transition needs "when",
// "exitTime" or both; "duration" (0 when left out) and "offset" (0) are fractions as above.
class AnimatorController : public Resource {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;  // never empty once loaded
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;

    // Which properties its states animate, worked out once for every animator bound to it
    // (AnimationPose): the distinct targets of all curves, and for each state and curve the
    // target's index. Kept with what it was worked out from, so a controller whose states
    // change gets it worked out again.
    struct PoseLayout {
        std::vector<const CurveTarget*> targets;  // the first curve naming each
        std::vector<std::vector<std::uint32_t>> stateTargets;
        std::vector<std::pair<const AnimationClip*, std::size_t>> from;  // per state: clip, curves
    };
    const PoseLayout& poseLayout() const;

    // Indexes by name; -1 for none.
    int stateIndex(std::string_view stateName) const;
    int parameterIndex(std::string_view parameterName) const;

    // Throws ContentError naming the file and the JSON pointer of what is wrong, or the clip
    // file's own error for a broken clip. Controller files are read by loadJsonResource
    // (JsonFileContext.h).
    static std::shared_ptr<AnimatorController> parse(const nlohmann::json& data,
                                                     LoadContext& context);

private:
    mutable PoseLayout layout_;
    mutable bool laidOut_ = false;
};

// A controller named by its content path, as a component field.
template <>
struct FieldKind<std::shared_ptr<AnimatorController>> {
    static void load(std::shared_ptr<AnimatorController>& value, const nlohmann::json& json,
                     LoadContext& context);
};

}  // namespace engine
