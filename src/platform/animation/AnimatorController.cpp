/*
 * Builds a controller from JSON and answers what an animator asks of it: whether a condition
 * holds, which index a name has and which targets the states' curves share. parse() reads
 * parameters, then states, then the default state and transitions, because the later readers look
 * names up in the controller built so far and store indices. The readers count on ctx.fail() not
 * returning, as they go on to use values the check has just ruled out.
 */
#include "platform/animation/AnimatorController.h"

#include <nlohmann/json.hpp>

#include "platform/animation/JsonFileContext.h"

namespace engine {

using nlohmann::json;

bool AnimatorCondition::holds(ParameterType type, const ParameterValue& current) const {
    switch (type) {
        case ParameterType::Bool:
            // Both sides are yes-or-no: equal values pass under Equal and fail under NotEqual, and
            // different values the other way round.
            return (current.b == value.b) == (test == Test::Equal);
        case ParameterType::Float:
            // Whatever is not Greater is taken as Less, which suffices because readCondition()
            // refuses == and != for floats.
            return test == Test::Greater ? current.f > value.f : current.f < value.f;
        case ParameterType::Int:
            switch (test) {
                case Test::Greater:
                    return current.i > value.i;
                case Test::Less:
                    return current.i < value.i;
                case Test::Equal:
                    return current.i == value.i;
                case Test::NotEqual:
                    return current.i != value.i;
            }
    }
    return false;
}

// Gives properties animated by several states one shared target: if state 0 animates A and B and
// state 1 animates B and C, the targets are A, B, C and the states map to {0, 1} and {1, 2}. The
// result is kept until the number of states, a state's clip or a clip's curve count changes.
const AnimatorController::PoseLayout& AnimatorController::poseLayout() const {
    bool current = laidOut_ && layout_.from.size() == states.size();
    for (std::size_t s = 0; current && s < states.size(); ++s) {
        const AnimationClip* clip = states[s].clip.get();
        current = layout_.from[s] == std::pair{clip, clip ? clip->curves.size() : 0};
    }
    if (current) return layout_;
    layout_ = {};
    layout_.stateTargets.resize(states.size());
    for (std::size_t s = 0; s < states.size(); ++s) {
        const AnimationClip* clip = states[s].clip.get();
        // A state without a clip gets an entry too, so that `from` stays in step with `states` for
        // the comparison above.
        layout_.from.emplace_back(clip, clip ? clip->curves.size() : 0);
        if (!clip) continue;
        for (const AnimationCurve& curve : clip->curves) {
            std::size_t t = 0;
            while (t < layout_.targets.size() && !layout_.targets[t]->sameAs(curve.target))
                ++t;
            // Points into the clip's own curve list. Adding a curve may move that list, and the
            // changed count then forces a new layout.
            if (t == layout_.targets.size()) layout_.targets.push_back(&curve.target);
            layout_.stateTargets[s].push_back(static_cast<std::uint32_t>(t));
        }
    }
    laidOut_ = true;
    return layout_;
}

// Gives -1 when nothing matches. Names are unique in a parsed controller, since readState()
// refuses a second state of the same name.
int AnimatorController::stateIndex(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::parameterIndex(std::string_view parameterName) const {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    }
    return -1;
}

namespace {

// Fills only the member `type` selects, so the value must later be read with that same type, as
// holds() does.
ParameterValue readValue(ParameterType type, const json& j, LoadContext& ctx) {
    ParameterValue v;
    switch (type) {
        case ParameterType::Bool:
            FieldKind<bool>::load(v.b, j, ctx);
            break;
        case ParameterType::Float:
            FieldKind<float>::load(v.f, j, ctx);
            break;
        case ParameterType::Int:
            FieldKind<int>::load(v.i, j, ctx);
            break;
    }
    return v;
}

// Only the lower end is checked: an exit time of 2.5 is valid and waits until half way through the
// third play.
float fraction(const json& j, LoadContext& ctx) {
    float v = 0;
    FieldKind<float>::load(v, j, ctx);
    if (v < 0) ctx.fail("cannot be negative");
    return v;
}

// A missing key counts as an empty list, while a value of another kind is an error. Entries are
// read one by one in file order, so `read` can check each against those already stored.
template <class F>
void eachEntry(const json& data, const char* key, LoadContext& ctx, F&& read) {
    auto list = data.find(key);
    if (list == data.end()) return;
    JsonScope at(ctx, key);
    if (!list->is_array()) ctx.fail(std::string("expected a list, got ") + kindOf(*list));
    for (std::size_t i = 0; i < list->size(); ++i) {
        JsonScope atEntry(ctx, i);
        read((*list)[i]);
    }
}

AnimatorParameter readParameter(const json& j, const AnimatorController& c, LoadContext& ctx) {
    onlyMembers(j, ctx, {"name", "type", "default"}, "a parameter");
    AnimatorParameter p;
    const json& name = required(j, "name", ctx, "a parameter");
    const json& type = required(j, "type", ctx, "a parameter");
    {
        JsonScope at(ctx, "name");
        FieldKind<std::string>::load(p.name, name, ctx);
        // `c` holds only the parameters before this one, so any match is a repeated name.
        if (c.parameterIndex(p.name) >= 0) ctx.fail("a second parameter \"" + p.name + "\"");
    }
    {
        JsonScope at(ctx, "type");
        std::string t;
        FieldKind<std::string>::load(t, type, ctx);
        if (t == "bool") {
            p.type = ParameterType::Bool;
        } else if (t == "float") {
            p.type = ParameterType::Float;
        } else if (t == "int") {
            p.type = ParameterType::Int;
        } else {
            ctx.fail("unknown parameter type \"" + t + "\" (bool, float, int)");
        }
    }
    // Comes after the type, which decides what kind of value is accepted here.
    if (auto d = j.find("default"); d != j.end()) {
        JsonScope at(ctx, "default");
        p.initial = readValue(p.type, *d, ctx);
    }
    return p;
}

AnimatorState readState(const json& j, const AnimatorController& c, LoadContext& ctx) {
    onlyMembers(j, ctx, {"name", "clip", "speed", "loop"}, "a state");
    AnimatorState s;
    const json& name = required(j, "name", ctx, "a state");
    {
        JsonScope at(ctx, "name");
        FieldKind<std::string>::load(s.name, name, ctx);
        // stateNamed() turns "*" into kAnyState before it looks at names, so a transition could
        // not start from a state called that.
        if (s.name == "*") ctx.fail("\"*\" stands for any state in transitions; name it otherwise");
        if (c.stateIndex(s.name) >= 0) ctx.fail("a second state \"" + s.name + "\"");
    }
    // The clip is optional; poseLayout() and collectEvents() both allow for a null one.
    if (auto clip = j.find("clip"); clip != j.end()) {
        JsonScope at(ctx, "clip");
        FieldKind<std::shared_ptr<AnimationClip>>::load(s.clip, *clip, ctx);
    }
    if (auto speed = j.find("speed"); speed != j.end()) {
        JsonScope at(ctx, "speed");
        FieldKind<float>::load(s.speed, *speed, ctx);
    }
    if (auto loop = j.find("loop"); loop != j.end()) {
        JsonScope at(ctx, "loop");
        FieldKind<bool>::load(s.loop, *loop, ctx);
    }
    return s;
}

// Only "from" passes `anyAllowed`. Elsewhere "*" fails as an unknown state, because no state can
// have that name.
int stateNamed(const json& j, const AnimatorController& c, LoadContext& ctx, bool anyAllowed) {
    std::string name;
    FieldKind<std::string>::load(name, j, ctx);
    if (anyAllowed && name == "*") return AnimatorTransition::kAnyState;
    const int i = c.stateIndex(name);
    if (i < 0) ctx.fail("unknown state \"" + name + "\"");
    return i;
}

AnimatorCondition readCondition(const json& j, const AnimatorController& c, LoadContext& ctx) {
    onlyMembers(j, ctx, {"parameter", "is", "value"}, "a condition");
    AnimatorCondition cond;
    const json& parameter = required(j, "parameter", ctx, "a condition");
    const json& value = required(j, "value", ctx, "a condition");
    // Replaced by the parameter's own type below, which must be known before the test and the
    // value can be checked.
    ParameterType type = ParameterType::Float;
    {
        JsonScope at(ctx, "parameter");
        std::string name;
        FieldKind<std::string>::load(name, parameter, ctx);
        const int i = c.parameterIndex(name);
        if (i < 0) ctx.fail("unknown parameter \"" + name + "\"");
        cond.parameter = static_cast<std::size_t>(i);
        type = c.parameters[cond.parameter].type;
    }
    // A bool or int condition may leave "is" out and keeps the test an AnimatorCondition starts
    // with; a float one has to choose a direction.
    if (auto is = j.find("is"); is != j.end()) {
        JsonScope at(ctx, "is");
        std::string test;
        FieldKind<std::string>::load(test, *is, ctx);
        if (test == ">") {
            cond.test = AnimatorCondition::Test::Greater;
        } else if (test == "<") {
            cond.test = AnimatorCondition::Test::Less;
        } else if (test == "==") {
            cond.test = AnimatorCondition::Test::Equal;
        } else if (test == "!=") {
            cond.test = AnimatorCondition::Test::NotEqual;
        } else {
            ctx.fail("unknown test \"" + test + "\" (>, <, ==, !=)");
        }
        const bool ordered = cond.test == AnimatorCondition::Test::Greater ||
                             cond.test == AnimatorCondition::Test::Less;
        // An unfit test must be stopped here: holds() would not report it but take > on a bool as
        // "not equal" and == on a float as "less".
        if (type == ParameterType::Bool && ordered) {
            ctx.fail("a bool parameter is tested with == or !=");
        }
        if (type == ParameterType::Float && !ordered) {
            ctx.fail("a float parameter is tested with > or <: fractions are seldom exactly equal");
        }
    } else if (type == ParameterType::Float) {
        ctx.fail("a condition on a float parameter needs \"is\": \">\" or \"<\"");
    }
    JsonScope at(ctx, "value");
    cond.value = readValue(type, value, ctx);
    return cond;
}

AnimatorTransition readTransition(const json& j, const AnimatorController& c, LoadContext& ctx) {
    onlyMembers(j, ctx, {"from", "to", "when", "exitTime", "duration", "offset"}, "a transition");
    AnimatorTransition t;
    const json& from = required(j, "from", ctx, "a transition");
    const json& to = required(j, "to", ctx, "a transition");
    {
        JsonScope at(ctx, "from");
        t.from = stateNamed(from, c, ctx, true);
    }
    {
        JsonScope at(ctx, "to");
        t.to = stateNamed(to, c, ctx, false);
    }
    // All conditions in the list must hold together. An alternative needs a transition of its own.
    eachEntry(j, "when", ctx,
              [&](const json& e) { t.conditions.push_back(readCondition(e, c, ctx)); });
    if (auto exit = j.find("exitTime"); exit != j.end()) {
        JsonScope at(ctx, "exitTime");
        t.exitTime = fraction(*exit, ctx);
    }
    // Duration is a share of one play of the state being left, and offset a share of the clip
    // being entered, as fadeInto() reads them.
    if (auto d = j.find("duration"); d != j.end()) {
        JsonScope at(ctx, "duration");
        t.duration = fraction(*d, ctx);
    }
    if (auto o = j.find("offset"); o != j.end()) {
        JsonScope at(ctx, "offset");
        t.offset = fraction(*o, ctx);
    }
    if (t.conditions.empty() && !t.exitTime) {
        ctx.fail("a transition needs \"when\" or \"exitTime\"; without either it is taken at once");
    }
    return t;
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::parse(const json& data, LoadContext& ctx) {
    onlyMembers(data, ctx, {"parameters", "states", "defaultState", "transitions"}, "a controller");
    auto c = std::make_shared<AnimatorController>();
    eachEntry(data, "parameters", ctx,
              [&](const json& e) { c->parameters.push_back(readParameter(e, *c, ctx)); });
    eachEntry(data, "states", ctx,
              [&](const json& e) { c->states.push_back(readState(e, *c, ctx)); });
    // Animator::bind() treats a controller without states as none at all.
    if (c->states.empty()) ctx.fail("a controller needs at least one state in \"states\"");
    if (auto d = data.find("defaultState"); d != data.end()) {
        JsonScope at(ctx, "defaultState");
        c->defaultState = stateNamed(*d, *c, ctx, false);
    }
    // File order is kept because dueTransition() takes the first transition that holds.
    eachEntry(data, "transitions", ctx,
              [&](const json& e) { c->transitions.push_back(readTransition(e, *c, ctx)); });
    return c;
}

void FieldKind<std::shared_ptr<AnimatorController>>::load(
    std::shared_ptr<AnimatorController>& value, const json& j, LoadContext& ctx) {
    Resources& r = ctx.resources();
    // The cast checks nothing at run time; it relies on the lambda loading nothing but an
    // AnimatorController.
    value = std::static_pointer_cast<AnimatorController>(detail::loadResource(
        j, ctx, [&](std::string_view path) { return r.load<AnimatorController>(path); }));
}

}  // namespace engine
