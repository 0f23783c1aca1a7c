#pragma once

#include <string>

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

template <>
struct FieldKind<OperationBinding> {
    static void load(OperationBinding& value, const nlohmann::json& json, LoadContext& context);
    template <class F>
    static void visitRefs(OperationBinding& value, F&& f) {
        f(static_cast<RefBase&>(value.target));
    }
};

}  // namespace engine
