/*
 * Loads bindings from JSON and later calls them by name on components that still live. Loading
 * finds the target object, picks one of its components, looks up the operation and reads the
 * argument, and fills in the value only after all of that has succeeded. The steps after each
 * ctx.fail() rely on it not returning. Pushes and pops on the context keep the reported position
 * in step with the member being read.
 */
#include "platform/ui/OperationBinding.h"

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace engine {

using nlohmann::json;

namespace {

// Walks from the type up through its bases, so a binding that names a base type accepts a
// component of a derived one. Types are compared by address; a null type matches nothing.
bool isOfType(const ComponentType* type, const ComponentType& wanted) {
    for (; type; type = type->baseType()) {
        if (type == &wanted) return true;
    }
    return false;
}

// Text for error messages: the type's own operations first, then those of its bases.
std::string operationList(const ComponentType* type) {
    std::string out;
    for (; type; type = type->baseType()) {
        for (const OperationInfo& op : type->operations)
            out += (out.empty() ? "" : ", ") + op.name;
    }
    return out.empty() ? "none" : out;
}

// The component the binding names on `object`, reporting at "component" or "operation".
Component& pickComponent(GameObject& object, const json& j, const std::string& operation,
                         LoadContext& ctx) {
    // A named type decides alone, and the first component matching it is taken. Whether it has the
    // operation is left to load(), which can then list the ones it does have.
    if (auto named = j.find("component"); named != j.end()) {
        ctx.push("component");
        std::string typeName;
        FieldKind<std::string>::load(typeName, *named, ctx);
        const ComponentType* type = ComponentRegistry::instance().byName(typeName);
        if (!type) ctx.fail("unknown component type \"" + typeName + "\"");
        for (std::size_t i = 0; i < object.componentCount(); ++i) {
            if (isOfType(object.component(i).type(), *type)) {
                // Popped only on success, so a failure below is still reported at "component".
                ctx.pop();
                return object.component(i);
            }
        }
        ctx.fail("object \"" + object.name + "\" has no " + typeName + " component");
    }
    // Without a name, component order decides between several that have the operation; naming the
    // type settles it.
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        const ComponentType* type = object.component(i).type();
        if (type && type->operation(operation)) return object.component(i);
    }
    ctx.push("operation");
    ctx.fail("no component of object \"" + object.name + "\" has an operation \"" + operation +
             "\"");
}

}  // namespace

bool OperationBinding::invoke() const {
    Component* c = target.get();
    // The handle is resolved on every call, because the component may have been destroyed since
    // loading.
    if (!c || operation.empty()) return false;
    return callOperation(*c, operation, argument);
}

void FieldKind<OperationBinding>::load(OperationBinding& value, const json& j, LoadContext& ctx) {
    // Cleared first, so null leaves the binding unbound and a reload keeps nothing of the old one.
    value = OperationBinding{};
    if (j.is_null()) return;
    if (!j.is_object()) {
        ctx.fail("expected a binding {\"target\": path, \"component\": type, \"operation\": name}");
    }
    // Unknown members are refused, so that a misspelt optional one, such as "componnent", is
    // reported instead of quietly ignored.
    for (const auto& [key, member] : j.items()) {
        bool known = key == "target" || key == "component" || key == "operation";
        for (const char* a : kArgumentKeys)
            known = known || key == a;
        if (!known) {
            ctx.push(key);
            ctx.fail("unknown member \"" + key +
                     "\" of a binding (target, component, operation, int, float, bool, text)");
        }
    }
    // Must come before the lookups below: indexing a const json object with a missing key is
    // undefined behaviour.
    for (const char* required : {"target", "operation"}) {
        if (!j.contains(required)) ctx.fail(std::string("a binding needs \"") + required + "\"");
    }

    // Read ahead of the target because pickComponent() may need the operation's name to choose.
    ctx.push("operation");
    std::string operation;
    FieldKind<std::string>::load(operation, j["operation"], ctx);
    ctx.pop();

    ctx.push("target");
    const json& where = j["target"];
    if (!where.is_string()) ctx.fail("expected an object path");
    GameObject* object = ctx.object(where.get<std::string>());
    if (!object) ctx.fail("no object at path \"" + where.get<std::string>() + "\" in this file");
    ctx.pop();

    Component& component = pickComponent(*object, j, operation, ctx);
    const ComponentType* type = component.type();
    // Needed even after pickComponent(), which doesn't check the operation when the component was
    // named.
    const OperationInfo* op = type ? type->operation(operation) : nullptr;
    if (!op) {
        ctx.push("operation");
        ctx.fail((type ? type->name : std::string("the component")) + " has no operation \"" +
                 operation + "\" (its operations: " + operationList(type) + ")");
    }

    Argument argument = readAuthoredArgument(j, *op, type->name, "binding", ctx);

    value.target = Ref<Component>(&component);
    value.operation = std::move(operation);
    value.argument = std::move(argument);
}

bool OperationBindings::has(std::string_view operation) const {
    // Compares names only, whichever component the call goes to.
    for (const OperationBinding& call : calls)
        if (call.operation == operation) return true;
    return false;
}

void OperationBindings::invoke() const {
    // A call may destroy a later target (a screen closing); invoke() skips what no longer lives.
    for (const OperationBinding& call : calls)
        call.invoke();
}

void FieldKind<OperationBindings>::load(OperationBindings& value, const json& j, LoadContext& ctx) {
    value.calls.clear();
    // Anything but an array goes to the single loader, which reports wrong kinds itself.
    if (j.is_array()) {
        FieldKind<std::vector<OperationBinding>>::load(value.calls, j, ctx);
        return;
    }
    OperationBinding one;
    FieldKind<OperationBinding>::load(one, j, ctx);
    // A null binding adds no entry, so bound() stays false.
    if (one.bound()) value.calls.push_back(std::move(one));
}

}  // namespace engine
