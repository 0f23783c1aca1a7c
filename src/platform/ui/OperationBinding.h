#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Argument.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflection.h"

namespace engine {

class Component;

// A call of one registered operation of one component, with an optional argument: what a button
// does when tapped, what a scroll view tells when it moves. Authored as
//
//   {"target": "Canvas/Shop", "component": "Shop", "operation": "open", "int": 3}
//
// where "target" is an object path of the same file, "component" names the component type on it
// (optional: without it, the first component having the operation), and at most one of "int",
// "float", "bool" or "text" gives the argument. null leaves it unbound. Everything is checked at
// load: a missing object or component, an unknown operation or an argument the operation does
// not take is a ContentError.
struct OperationBinding {
    Ref<Component> target;
    std::string operation;
    Argument argument;

    bool bound() const { return !operation.empty(); }
    // Calls the operation if its target still lives; returns whether it was called.
    bool invoke() const;
};

// What a tap does: the bindings called in order. Authored as one binding or a list of them, so
// a button that both opens a screen and tells the tutorial about it needs no relay component.
struct OperationBindings {
    std::vector<OperationBinding> calls;

    OperationBindings() = default;
    OperationBindings(OperationBinding one) { calls.push_back(std::move(one)); }
    OperationBindings(Ref<Component> target, std::string operation, Argument argument = {})
        : OperationBindings(OperationBinding{target, std::move(operation), std::move(argument)}) {}

    bool bound() const { return !calls.empty(); }
    // One of its bindings calls `operation`.
    bool has(std::string_view operation) const;
    void invoke() const;
};

template <>
struct FieldKind<OperationBinding> {
    static void load(OperationBinding& value, const nlohmann::json& json, LoadContext& context);
    template <class F>
    static void visitRefs(OperationBinding& value, F&& f) {
        f(static_cast<RefBase&>(value.target));
    }
};

template <>
struct FieldKind<OperationBindings> {
    static void load(OperationBindings& value, const nlohmann::json& json, LoadContext& context);
    template <class F>
    static void visitRefs(OperationBindings& value, F&& f) {
        for (OperationBinding& call : value.calls)
            FieldKind<OperationBinding>::visitRefs(call, f);
    }
};

}  // namespace engine
