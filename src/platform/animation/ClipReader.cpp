/*
 * Turns the JSON of curves and events into AnimationCurve and AnimationEvent values, failing
 * through the load context when something is wrong. A curve's property is resolved before its
 * keys, because the target and its optional suffix decide how each value is read. Each key then
 * yields up to four numbers and a starting channel, and the first key's shape binds the rest. The
 * code relies on fail() not returning: pointers tested just before it are used straight
 * afterwards. A JsonScope extends the JSON path while it lives, so its block decides which member
 * an error names.
 */
#include "platform/animation/ClipReader.h"

#include <algorithm>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/animation/JsonFileContext.h"

namespace engine {

using nlohmann::json;

float readSeconds(const json& j, LoadContext& ctx) {
    float t = 0;
    FieldKind<float>::load(t, j, ctx);
    if (t < 0) ctx.fail("a time cannot be negative");
    return t;
}

namespace {

// Which of the property's numbers a suffix such as ".y" or ".a" names, or -1.
int channelOf(char part, std::string_view names) {
    // The position in the list is the channel number: 'y' in "xyz" gives 1 and 'a' in "rgba" gives
    // 3. An empty list matches nothing.
    const std::size_t i = names.find(part);
    return i == std::string_view::npos ? -1 : static_cast<int>(i);
}

std::string_view channelNames(const CurveTarget& t) {
    // The target's value kind is set only for component fields, so the other properties are
    // settled first. An empty result makes readProperty refuse any suffix.
    if (t.property != CurveProperty::Field) return t.property == CurveProperty::Active ? "" : "xyz";
    switch (t.value) {
        case FieldValue::Vec2:
            return "xy";
        case FieldValue::Vec3:
            return "xyz";
        case FieldValue::Color:
            return "rgba";
        default:
            return "";
    }
}

// Reads "property" (and "component") into the target; returns the one number a suffix names,
// or -1 for the whole property.
int readProperty(const json& curve, CurveTarget& target, LoadContext& ctx) {
    std::string name;
    const json& property = required(curve, "property", ctx, "a curve");
    {
        JsonScope at(ctx, "property");
        FieldKind<std::string>::load(name, property, ctx);
    }
    // Splits at the first dot: "position.y" gives base "position" and part "y", while
    // "position.x.y" leaves part "x.y", which the one-letter test below refuses. Without a dot,
    // base is the whole name.
    const std::size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string part = dot == std::string::npos ? "" : name.substr(dot + 1);
    // The component is read before the base name is looked up, since it decides where to look:
    // with one, "position" means a field of that component; without one, the object's own
    // position.
    if (auto c = curve.find("component"); c != curve.end()) {
        std::string typeName;
        JsonScope at(ctx, "component");
        FieldKind<std::string>::load(typeName, *c, ctx);
        target.component = ComponentRegistry::instance().byName(typeName);
        if (!target.component) ctx.fail("unknown component type \"" + typeName + "\"");
    }
    JsonScope at(ctx, "property");
    if (target.component) {
        target.property = CurveProperty::Field;
        target.field = target.component->field(base);
        if (!target.field) {
            ctx.fail(target.component->name + " has no field \"" + base + "\"");
        }
        const std::type_index type = target.field->valueType;
        if (type == typeid(float)) {
            target.value = FieldValue::Float;
        } else if (type == typeid(bool)) {
            target.value = FieldValue::Bool;
        } else if (type == typeid(Vec2)) {
            target.value = FieldValue::Vec2;
        } else if (type == typeid(Vec3)) {
            target.value = FieldValue::Vec3;
        } else if (type == typeid(Color)) {
            target.value = FieldValue::Color;
        } else {
            ctx.fail("field \"" + base + "\" of " + target.component->name +
                     " holds no number, flag, vector or colour, so no curve can animate it");
        }
    } else if (base == "position") {
        target.property = CurveProperty::Position;
    } else if (base == "rotation") {
        target.property = CurveProperty::Rotation;
    } else if (base == "scale") {
        target.property = CurveProperty::Scale;
    } else if (base == "active") {
        target.property = CurveProperty::Active;
    } else {
        ctx.fail("unknown property \"" + name +
                 "\" (position, rotation, scale, active, or a field of the \"component\")");
    }
    if (dot == std::string::npos) return -1;
    const std::string_view names = channelNames(target);
    // A trailing dot leaves an empty part, which fails like a wrong letter does, so callers get -1
    // only for a name without a dot.
    const int channel = part.size() == 1 ? channelOf(part[0], names) : -1;
    if (channel < 0) {
        ctx.fail(names.empty() ? "\"" + base + "\" has no parts"
                               : "\"" + base + "\" has the parts ." + std::string(1, names[0]) +
                                     " to ." + std::string(1, names.back()) + ", not ." + part);
    }
    return channel;
}

// One key's value: its numbers and where they go.
struct KeyValue {
    float v[4] = {0, 0, 0, 0};
    // The numbers v[0] to v[count - 1] go to channels first to first + count - 1. The defaults
    // describe a single number for channel 0.
    std::uint8_t first = 0, count = 1;
};

KeyValue readValue(const json& j, const CurveTarget& target, int channel, LoadContext& ctx) {
    KeyValue k;
    // Tested before the single-number branch, so that a flag is read as a bool and stored as 1 or
    // 0.
    if (target.stepped()) {
        bool flag = false;
        FieldKind<bool>::load(flag, j, ctx);
        k.v[0] = flag ? 1.0f : 0.0f;
        return k;
    }
    if (channel >= 0 || target.channels() == 1) {
        FieldKind<float>::load(k.v[0], j, ctx);
        // The -1 of a whole single-number property becomes channel 0; a ".y" suffix keeps its 1,
        // so the number goes to the second channel alone.
        k.first = static_cast<std::uint8_t>(std::max(channel, 0));
        return k;
    }
    if (target.property == CurveProperty::Field && target.value == FieldValue::Color) {
        Color c;
        FieldKind<Color>::load(c, j, ctx);
        k = {{c.r, c.g, c.b, c.a}, 0, 4};
        return k;
    }
    if (target.property == CurveProperty::Field && target.value == FieldValue::Vec2) {
        Vec2 v;
        FieldKind<Vec2>::load(v, j, ctx);
        k = {{v.x, v.y}, 0, 2};
        return k;
    }
    if (j.is_number() && target.property == CurveProperty::Rotation) {
        FieldKind<float>::load(k.v[0], j, ctx);
        // A lone angle is a one-number value for z: 90 gives v[0] = 90, first = 2 and count = 1,
        // and x and y are not part of it.
        k.first = 2;
        return k;
    }
    if (j.is_number() && target.property == CurveProperty::Scale) {
        FieldKind<float>::load(k.v[0], j, ctx);
        k.v[1] = k.v[2] = k.v[0];
        k.count = 3;
        return k;
    }
    if (!j.is_array() || j.size() < 2 || j.size() > 3) {
        ctx.fail(std::string("expected [x, y] or [x, y, z]") +
                 (target.property == CurveProperty::Scale      ? " or one number"
                  : target.property == CurveProperty::Rotation ? " or one angle about z"
                                                               : "") +
                 ", got " + kindOf(j));
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        JsonScope at(ctx, i);
        FieldKind<float>::load(k.v[i], j[i], ctx);
    }
    // [x, y] gives count 2, so such a curve carries no z at all rather than a z of 0.
    k.count = static_cast<std::uint8_t>(j.size());
    return k;
}

}  // namespace

AnimationCurve readCurve(const json& j, LoadContext& ctx) {
    onlyMembers(j, ctx, {"path", "component", "property", "keys"}, "a curve");
    AnimationCurve curve;
    if (auto p = j.find("path"); p != j.end()) {
        JsonScope at(ctx, "path");
        FieldKind<std::string>::load(curve.target.path, *p, ctx);
    }
    const int channel = readProperty(j, curve.target, ctx);
    const json& keys = required(j, "keys", ctx, "a curve");
    JsonScope atKeys(ctx, "keys");
    if (!keys.is_array() || keys.empty()) ctx.fail("expected a list of at least one key");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        JsonScope at(ctx, i);
        onlyMembers(keys[i], ctx, {"time", "value"}, "a key");
        const json& timeJson = required(keys[i], "time", ctx, "a key");
        const json& valueJson = required(keys[i], "value", ctx, "a key");
        float time = 0;
        {
            JsonScope atTime(ctx, "time");
            time = readSeconds(timeJson, ctx);
            // Equal neighbours pass: times 0.5, 0.5 are accepted, 0.5, 0.4 are not.
            if (i > 0 && time < curve.times.back()) ctx.fail("keys must be in time order");
        }
        JsonScope atValue(ctx, "value");
        const KeyValue k = readValue(valueJson, curve.target, channel, ctx);
        // One first and count serve the whole curve, so shapes cannot mix: a rotation starting
        // with 90 (first 2, count 1) refuses a later [0, 0, 90] (first 0, count 3). A scale may
        // mix 2 with [2, 2, 2], since both give first 0 and count 3.
        if (i == 0) {
            curve.first = k.first;
            curve.count = k.count;
        } else if (k.first != curve.first || k.count != curve.count) {
            ctx.fail("every key of a curve needs a value of the same shape as its first key's");
        }
        curve.times.push_back(time);
        // Values lie end to end without padding, so key i starts at i * count: with count 3, the
        // third key's numbers are values[6] to values[8].
        curve.values.insert(curve.values.end(), k.v, k.v + k.count);
    }
    return curve;
}

AnimationEvent readEvent(const json& j, LoadContext& ctx) {
    onlyMembers(j, ctx, {"time", "component", "operation", "int", "float", "bool", "text"},
                "an event");
    AnimationEvent e;
    // The three members are looked up before their scopes open, so a missing one is reported
    // against the event itself and not a child path.
    const json& time = required(j, "time", ctx, "an event");
    const json& component =
        required(j, "component", ctx, "an event (naming the type of component it calls)");
    const json& operation = required(j, "operation", ctx, "an event");
    {
        JsonScope at(ctx, "time");
        e.time = readSeconds(time, ctx);
    }
    {
        JsonScope at(ctx, "component");
        std::string typeName;
        FieldKind<std::string>::load(typeName, component, ctx);
        e.component = ComponentRegistry::instance().byName(typeName);
        if (!e.component) ctx.fail("unknown component type \"" + typeName + "\"");
    }
    const OperationInfo* op = nullptr;
    {
        JsonScope at(ctx, "operation");
        FieldKind<std::string>::load(e.operation, operation, ctx);
        op = e.component->operation(e.operation);
        if (!op) ctx.fail(e.component->name + " has no operation \"" + e.operation + "\"");
    }
    e.argument = readAuthoredArgument(j, *op, e.component->name, "event", ctx);
    return e;
}

}  // namespace engine
