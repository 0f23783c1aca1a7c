/*
 * Turns authored JSON into the fields, references and operation calls of components, and holds the
 * registry that describes component types. Loading goes through the FieldKind loaders, which check
 * a value's JSON kind and range, then write the field; a bad value ends in the context's fail,
 * which does not return. JsonScope objects surround nested reads, so that a failure is tied to the
 * element or member being read. Lookups of fields and operations start at the type itself and
 * climb its registered bases. Operation arguments are matched against what the operation takes
 * both when a file is read and when the call is made, since the registered wrappers extract the
 * argument without checking it.
 */
#include "platform/core/Reflection.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/log/Warn.h"
#include "platform/resources/ContentError.h"

namespace engine {

using nlohmann::json;

namespace {

// Ends non-void functions such as wholeNumber and vector in place of a return, so it relies on
// fail never coming back.
[[noreturn]] void expected(LoadContext& ctx, const char* what, const json& j) {
    ctx.fail(std::string("expected ") + what + ", got " + kindOf(j));
}

// Compares in 64 bits before narrowing, so 3000000000 read as an int is refused instead of
// wrapping to a negative value. The JSON library stores 3.0 as a floating-point number, so it is
// refused too, even though its value is whole.
template <class I>
I wholeNumber(const json& j, LoadContext& ctx, const char* what) {
    // The library counts unsigned values as integers as well, so this test has to come first: a
    // value above the signed 64-bit maximum would otherwise be converted to a negative number
    // before its range was checked.
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
            return static_cast<I>(v);
        ctx.fail(std::string(what) + " out of range");
    }
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if (v >= std::numeric_limits<I>::min() && v <= std::numeric_limits<I>::max()) {
            return static_cast<I>(v);
        }
        ctx.fail(std::string(what) + " out of range");
    }
    expected(ctx, what, j);
}

// Whole numbers are accepted too. Range is checked but precision is not: 1e39 fails, while
// 16777217 is rounded to 16777216.
float number(const json& j, LoadContext& ctx) {
    if (!j.is_number()) expected(ctx, "a number", j);
    // Beyond a float's range the conversion is undefined, not infinite.
    const double v = j.get<double>();
    if (std::abs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
        ctx.fail("the number " + j.dump() + " is out of range");
    }
    return static_cast<float>(v);
}

// [x, y] or [x, y, z], or {"x": .., "y": .., "z": ..}.
Vec3 vector(const json& j, LoadContext& ctx, std::size_t minSize, std::size_t maxSize) {
    // Components that are not given stay 0, so [1, 2] read with a maximum of 3 gives (1, 2, 0) and
    // {"y": 2} gives (0, 2, 0).
    float v[3] = {0, 0, 0};
    if (j.is_array()) {
        // Checked before the loop because it also keeps the index inside v, which has room for
        // three; callers must not pass a larger maxSize.
        if (j.size() < minSize || j.size() > maxSize) {
            ctx.fail("expected a list of " + std::to_string(minSize) +
                     (maxSize > minSize ? " or " + std::to_string(maxSize) : std::string()) +
                     " numbers");
        }
        for (std::size_t i = 0; i < j.size(); ++i) {
            JsonScope at(ctx, i);
            v[i] = number(j[i], ctx);
        }
        return {v[0], v[1], v[2]};
    }
    if (j.is_object()) {
        const char* names[3] = {"x", "y", "z"};
        for (const auto& [key, value] : j.items()) {
            std::size_t i = 0;
            // Searches the first maxSize names, so "z" is an unknown member when a two-component
            // vector is read. Stopping at maxSize means no match, and that must fail before v[i]
            // is written.
            while (i < maxSize && key != names[i])
                ++i;
            JsonScope at(ctx, key);
            if (i == maxSize) ctx.fail("unknown member of a vector");
            v[i] = number(value, ctx);
        }
        return {v[0], v[1], v[2]};
    }
    expected(ctx, "a vector", j);
}

// Reads the first two characters of s, which must exist; the caller's length check guarantees
// them. For example "80" gives 128 / 255, about 0.502.
float hexPair(std::string_view s, LoadContext& ctx) {
    unsigned v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + 2, v, 16);
    // Parsing "1g" succeeds but stops after one digit, so the end position has to be compared as
    // well as the error code.
    if (ec != std::errc{} || end != s.data() + 2)
        ctx.fail("expected a colour as \"#rrggbb\" or \"#rrggbbaa\"");
    return static_cast<float>(v) / 255.0f;
}

}  // namespace

void FieldKind<bool>::load(bool& value, const json& j, LoadContext& ctx) {
    if (!j.is_boolean()) expected(ctx, "a flag (true or false)", j);
    value = j.get<bool>();
}

void FieldKind<int>::load(int& value, const json& j, LoadContext& ctx) {
    value = wholeNumber<int>(j, ctx, "a whole number");
}

void FieldKind<std::int64_t>::load(std::int64_t& value, const json& j, LoadContext& ctx) {
    value = wholeNumber<std::int64_t>(j, ctx, "a whole number");
}

void FieldKind<float>::load(float& value, const json& j, LoadContext& ctx) {
    value = number(j, ctx);
}

void FieldKind<double>::load(double& value, const json& j, LoadContext& ctx) {
    if (!j.is_number()) expected(ctx, "a number", j);
    value = j.get<double>();
}

void FieldKind<std::string>::load(std::string& value, const json& j, LoadContext& ctx) {
    if (!j.is_string()) expected(ctx, "a text", j);
    value = j.get<std::string>();
}

void FieldKind<Vec2>::load(Vec2& value, const json& j, LoadContext& ctx) {
    value = vector(j, ctx, 2, 2).xy();
}

// A list of two numbers is accepted here and leaves z at 0.
void FieldKind<Vec3>::load(Vec3& value, const json& j, LoadContext& ctx) {
    value = vector(j, ctx, 2, 3);
}

void FieldKind<Color>::load(Color& value, const json& j, LoadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Seven characters are the hash and three pairs, nine add an alpha pair. Testing the
        // length first keeps s[0] valid for an empty text and gives hexPair two characters at
        // offsets 1, 3, 5 and, for nine, 7.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') {
            ctx.fail("expected a colour as \"#rrggbb\" or \"#rrggbbaa\"");
        }
        const std::string_view v(s);
        // "#ff8000" becomes (1, 0.502, 0, 1): without an alpha pair the colour is opaque.
        value = {hexPair(v.substr(1), ctx), hexPair(v.substr(3), ctx), hexPair(v.substr(5), ctx),
                 s.size() == 9 ? hexPair(v.substr(7), ctx) : 1.0f};
        return;
    }
    if (!j.is_array() || j.size() < 3 || j.size() > 4) {
        ctx.fail(std::string("expected a colour as [r, g, b] or [r, g, b, a], got ") + kindOf(j));
    }
    // List entries are taken as they are, neither divided by 255 nor clamped, so full red is [1,
    // 0, 0]. The last entry stays 1 when three are given.
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        JsonScope at(ctx, i);
        c[i] = number(j[i], ctx);
    }
    value = {c[0], c[1], c[2], c[3]};
}

namespace detail {

// Finds an object first, then stores the handle id of what the field wants on it, not a pointer.
// Without a component name, pick chooses the target. The form that names a component is accepted
// when fits is supplied, which references to a GameObject do not do, so for them it ends in the
// message listing the accepted forms.
void loadRef(RefBase& ref, const json& j, LoadContext& ctx, Handled* (*pick)(GameObject&),
             const char* what, Handled* (*fits)(Component&)) {
    if (j.is_null()) {
        // An explicit null clears the reference, replacing any id it held before.
        ref.setId({});
        return;
    }
    GameObject* object = nullptr;
    std::string where;
    if (j.is_string()) {
        where = j.get<std::string>();
        object = ctx.object(where);
        if (!object) ctx.fail("no object at path \"" + where + "\" in this file");
    } else if (j.is_object() && j.size() == 1 && j.contains("template") &&
               j["template"].is_string()) {
        where = j["template"].get<std::string>();
        object = ctx.templateRoot(where);
        if (!object) ctx.fail("no template \"" + where + "\"");
    } else if (fits && j.is_object() && j.size() == 2 && j.contains("object") &&
               j["object"].is_string() && j.contains("component") && j["component"].is_string()) {
        where = j["object"].get<std::string>();
        object = ctx.object(where);
        if (!object) ctx.fail("no object at path \"" + where + "\" in this file");
        const std::string typeName = j["component"].get<std::string>();
        const ComponentType* type = ComponentRegistry::instance().byName(typeName);
        if (!type) ctx.fail("unknown component type \"" + typeName + "\"");
        // The first component that is of the named type, or derives from it, decides the result.
        // If it does not suit the field the load fails, without trying later components.
        for (std::size_t i = 0; i < object->componentCount(); ++i) {
            Component& c = object->component(i);
            // Climbing the bases lets a file name a base type and reach a derived component.
            // Descriptors are compared by address, which works because the registry keeps one
            // entry per type.
            for (const ComponentType* t = c.type(); t; t = t->baseType()) {
                if (t != type) continue;
                Handled* target = fits(c);
                if (!target) ctx.fail(typeName + " is not of the field's type");
                ref.setId(target->handleId());
                return;
            }
        }
        ctx.fail("object \"" + where + "\" has no " + typeName + " component");
    } else {
        ctx.fail(std::string("expected an object path, {\"template\": path} or {\"object\": path, "
                             "\"component\": type}, got ") +
                 kindOf(j));
    }
    Handled* target = pick(*object);
    if (!target) ctx.fail("object \"" + where + "\" has no " + what + " of the field's type");
    ref.setId(target->handleId());
}

// Null is a deliberate "none" and returns an empty pointer, while a path that loads nothing fails,
// so a mistyped path is not mistaken for an empty field. Callers downcast the result without a
// check, so load must return the kind they expect.
std::shared_ptr<Resource> loadResource(
    const json& j, LoadContext& ctx,
    const std::function<std::shared_ptr<Resource>(std::string_view)>& load) {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) expected(ctx, "a content path", j);
    const std::string path = j.get<std::string>();
    std::shared_ptr<Resource> r = load(path);
    if (!r) ctx.fail("no resource of the field's kind at \"" + path + "\"");
    return r;
}

void loadArray(const json& j, LoadContext& ctx, std::size_t maxSize,
               const std::function<void(std::size_t)>& resize,
               const std::function<void(std::size_t, const json&)>& element) {
    if (!j.is_array()) expected(ctx, "a list", j);
    if (j.size() > maxSize) ctx.fail("expected at most " + std::to_string(maxSize) + " entries");
    // Has to run before the elements are read, since they are written in place by index. A vector
    // takes the new length; a fixed array just resets its entries, so [5] read into three ints
    // gives 5, 0, 0.
    resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        JsonScope at(ctx, i);
        element(i, j[i]);
    }
}

}  // namespace detail

// The first match wins, so a field registered on a derived type hides a base field of the same
// name. The pointer leads into the fields vector and may dangle once more fields are registered on
// that type.
const FieldInfo* ComponentType::field(std::string_view fieldName) const {
    for (const ComponentType* t = this; t; t = t->baseType()) {
        for (const FieldInfo& f : t->fields) {
            if (f.name == fieldName) return &f;
        }
    }
    return nullptr;
}

const OperationInfo* ComponentType::operation(std::string_view operationName) const {
    for (const ComponentType* t = this; t; t = t->baseType()) {
        for (const OperationInfo& o : t->operations) {
            if (o.name == operationName) return &o;
        }
    }
    return nullptr;
}

// Unlike field(), this does not skip hidden names: a name registered on both a type and its base
// is visited twice, the derived one first.
void ComponentType::forEachField(const std::function<void(const FieldInfo&)>& f) const {
    for (const ComponentType* t = this; t; t = t->baseType()) {
        for (const FieldInfo& info : t->fields)
            f(info);
    }
}

// The base is looked up at each call instead of being stored as a pointer, so a derived type may
// register before its base does. If the base was never registered the result is null, and walks up
// the chain end there.
const ComponentType* ComponentType::baseType() const {
    return base ? ComponentRegistry::instance().byType(*base) : nullptr;
}

ComponentRegistry& ComponentRegistry::instance() {
    // Created on first use, so registrations that run during static initialisation find it ready
    // whatever order their files are initialised in.
    static ComponentRegistry registry;
    return registry;
}

const ComponentType* ComponentRegistry::byName(std::string_view name) const {
    for (const auto& t : types_) {
        if (t->name == name) return t.get();
    }
    return nullptr;
}

const ComponentType* ComponentRegistry::byType(std::type_index type) const {
    for (const auto& t : types_) {
        if (t->type == type) return t.get();
    }
    return nullptr;
}

// The new entry has just a name and a type; the caller fills in the rest through the returned
// reference. Entries are held by unique_ptr so that this reference, which Registration keeps as a
// pointer, survives growth of the vector.
ComponentType& ComponentRegistry::add(std::string_view name, std::type_index type) {
    ENGINE_ASSERT(!byName(name), "two component types registered under one name");
    ENGINE_ASSERT(!byType(type), "a component type registered twice");
    auto t = std::make_unique<ComponentType>();
    t->name = std::string(name);
    t->type = type;
    types_.push_back(std::move(t));
    return *types_.back();
}

bool argumentFits(const OperationInfo& operation, const Argument& argument) {
    switch (operation.takes) {
        case OperationInfo::Takes::Nothing:
            return true;  // an argument given to an operation that takes none is ignored
        case OperationInfo::Takes::Int:
            return std::holds_alternative<int>(argument);
        case OperationInfo::Takes::Float:
            // A whole number suits a fraction, and the registered wrapper converts it; a fraction
            // does not suit an Int operation.
            return std::holds_alternative<float>(argument) || std::holds_alternative<int>(argument);
        case OperationInfo::Takes::Bool:
            return std::holds_alternative<bool>(argument);
        case OperationInfo::Takes::Text:
            return std::holds_alternative<std::string>(argument);
    }
    return false;
}

namespace {
const char* takesWhat(OperationInfo::Takes takes) {
    switch (takes) {
        case OperationInfo::Takes::Nothing:
            return "no argument";
        case OperationInfo::Takes::Int:
            return "a whole number (\"int\")";
        case OperationInfo::Takes::Float:
            return "a number (\"float\")";
        case OperationInfo::Takes::Bool:
            return "a flag (\"bool\")";
        case OperationInfo::Takes::Text:
            return "a text (\"text\")";
    }
    return "something else";
}
}  // namespace

Argument readAuthoredArgument(const json& call, const OperationInfo& op,
                              const std::string& typeName, const char* what, LoadContext& ctx) {
    const std::string noun(what);
    // Picks the article for messages: "an event" but "a binding". The noun must not be empty,
    // because its first character is read.
    const std::string a =
        (std::string_view("aeiou").find(noun.front()) != std::string_view::npos ? "an " : "a ") +
        noun;
    // Members in the file's own order of keys, so a second argument is the one named.
    std::vector<std::string> given;
    for (const auto& [key, value] : call.items()) {
        if (std::find(std::begin(kArgumentKeys), std::end(kArgumentKeys), key) !=
            std::end(kArgumentKeys)) {
            given.push_back(key);
        }
    }
    if (given.size() > 1) {
        JsonScope at(ctx, given[1]);
        ctx.fail(a + " takes one argument; it has \"" + given[0] + "\" already");
    }
    Argument argument;
    if (!given.empty()) {
        const std::string& key = given[0];
        const json& value = call[key];
        JsonScope at(ctx, key);
        // Going through the field loaders gives arguments the same kind and range checks as
        // fields, so {"int": 3000000000} fails here.
        if (key == "int") {
            int v = 0;
            FieldKind<int>::load(v, value, ctx);
            argument = v;
        } else if (key == "float") {
            float v = 0;
            FieldKind<float>::load(v, value, ctx);
            argument = v;
        } else if (key == "bool") {
            bool v = false;
            FieldKind<bool>::load(v, value, ctx);
            argument = v;
        } else {
            std::string v;
            FieldKind<std::string>::load(v, value, ctx);
            argument = std::move(v);
        }
        // An operation taking nothing would quietly drop the argument; the author meant something.
        if (op.takes == OperationInfo::Takes::Nothing || !argumentFits(op, argument)) {
            ctx.fail("operation \"" + op.name + "\" of " + typeName + " takes " +
                     takesWhat(op.takes));
        }
    }
    // With no argument key the default-constructed argument is tested, which passes for an
    // operation that takes nothing. The failure is placed on "operation" because there is no
    // argument member to point at.
    if (given.empty() && !argumentFits(op, argument)) {
        JsonScope at(ctx, "operation");
        ctx.fail("operation \"" + op.name + "\" of " + typeName + " takes " + takesWhat(op.takes) +
                 ", and the " + noun + " gives none");
    }
    return argument;
}

// Works at run time without a load context, so a mismatch is logged and reported by the return
// value instead of failing a load. A component without a type descriptor takes the same path and
// appears as "?" in the message.
bool callOperation(Component& component, std::string_view name, const Argument& argument) {
    const ComponentType* type = component.type();
    const OperationInfo* op = type ? type->operation(name) : nullptr;
    if (!op || !argumentFits(*op, argument)) {
        std::string message = "no operation \"";
        message.append(name);
        message += std::string("\" taking this argument on ") + (type ? type->name.c_str() : "?");
        warn("Reflection", message);
        return false;
    }
    // The fit check above must come first: the registered wrappers use std::get, which throws when
    // the argument holds another kind.
    op->call(component, argument);
    return true;
}

}  // namespace engine
