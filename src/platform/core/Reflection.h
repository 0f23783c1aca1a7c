#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Argument.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Math.h"
#include "platform/resources/Resources.h"

namespace engine {

class GameObject;

// How a field of type T is read from JSON, and which handles it holds. Specialise it to add a
// kind of field (the presentation layer adds sprites and clips this way).
template <class T, class Enable = void>
struct FieldKind;

// A field kind holds handles if it has visitRefs.
template <class T>
concept HoldsRefs = requires(T& v) {
    FieldKind<T>::visitRefs(v, [](RefBase&) {});
};

#define ENGINE_SCALAR_FIELD(T)                                                        \
    template <>                                                                       \
    struct FieldKind<T> {                                                             \
        static void load(T& value, const nlohmann::json& json, LoadContext& context); \
    }
ENGINE_SCALAR_FIELD(bool);
ENGINE_SCALAR_FIELD(int);
ENGINE_SCALAR_FIELD(std::int64_t);
ENGINE_SCALAR_FIELD(float);
ENGINE_SCALAR_FIELD(double);
ENGINE_SCALAR_FIELD(std::string);
ENGINE_SCALAR_FIELD(Vec2);
ENGINE_SCALAR_FIELD(Vec3);
ENGINE_SCALAR_FIELD(Color);
#undef ENGINE_SCALAR_FIELD

namespace detail {
// Reads an object path (or {"template": path}, or {"object": path, "component": type name} where
// an object carries several components of the field's type) and stores what `pick` finds on
// that object; `fits` says whether a named component is of the field's type.
void loadRef(RefBase& ref, const nlohmann::json& json, LoadContext& context,
             Handled* (*pick)(GameObject&), const char* what,
             Handled* (*fits)(Component&) = nullptr);
// Walks a JSON array: `resize` gets the length, `element` reads each entry.
void loadArray(const nlohmann::json& json, LoadContext& context, std::size_t maxSize,
               const std::function<void(std::size_t)>& resize,
               const std::function<void(std::size_t, const nlohmann::json&)>& element);
template <class T>
Handled* pickComponent(GameObject& object);
template <class T>
Handled* fitsComponent(Component& component);
}  // namespace detail

template <class T>
struct FieldKind<Ref<T>> {
    static void load(Ref<T>& ref, const nlohmann::json& json, LoadContext& context) {
        if constexpr (std::is_same_v<T, GameObject>) {
            detail::loadRef(
                ref, json, context, [](GameObject& o) -> Handled* { return &o; }, "object");
        } else {
            detail::loadRef(ref, json, context, &detail::pickComponent<T>, "component",
                            &detail::fitsComponent<T>);
        }
    }
    template <class F>
    static void visitRefs(Ref<T>& ref, F&& f) {
        f(static_cast<RefBase&>(ref));
    }
};

namespace detail {
// Reads a content path (or null) and loads the resource of kind `kind` there.
std::shared_ptr<Resource> loadResource(
    const nlohmann::json& json, LoadContext& context,
    const std::function<std::shared_ptr<Resource>(std::string_view)>& load);
}  // namespace detail

// A sprite, a clip or a text named by its content path ("Hats/Sprites/Bald"); null for none.
template <class T>
requires std::is_base_of_v<Resource, T>
struct FieldKind<std::shared_ptr<T>> {
    static void load(std::shared_ptr<T>& value, const nlohmann::json& json, LoadContext& context) {
        Resources& r = context.resources();
        value = std::static_pointer_cast<T>(detail::loadResource(
            json, context, [&](std::string_view path) { return r.template load<T>(path); }));
    }
};

template <class T, class A>
struct FieldKind<std::vector<T, A>> {
    static void load(std::vector<T, A>& v, const nlohmann::json& json, LoadContext& context) {
        detail::loadArray(
            json, context, SIZE_MAX, [&](std::size_t n) { v.assign(n, T{}); },
            [&](std::size_t i, const nlohmann::json& e) { FieldKind<T>::load(v[i], e, context); });
    }
    template <class F>
    requires HoldsRefs<T>
    static void visitRefs(std::vector<T, A>& v, F&& f) {
        for (T& e : v)
            FieldKind<T>::visitRefs(e, f);
    }
};

template <class T, std::size_t N>
struct FieldKind<std::array<T, N>> {
    static void load(std::array<T, N>& a, const nlohmann::json& json, LoadContext& context) {
        detail::loadArray(
            json, context, N, [&](std::size_t) { a.fill(T{}); },
            [&](std::size_t i, const nlohmann::json& e) { FieldKind<T>::load(a[i], e, context); });
    }
    template <class F>
    requires HoldsRefs<T>
    static void visitRefs(std::array<T, N>& a, F&& f) {
        for (T& e : a)
            FieldKind<T>::visitRefs(e, f);
    }
};

// One authored field of a component type.
struct FieldInfo {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, LoadContext&)> load;
    std::function<void(Component& to, const Component& from)> copy;
    // Empty unless the field holds handles (which copies of templates redirect).
    std::function<void(Component&, const std::function<void(RefBase&)>&)> visitRefs;
    // The field's C++ type and its address in a component, for animation curves that write a
    // flag, a number or a colour directly.
    std::type_index valueType = std::type_index(typeid(void));
    std::function<void*(Component&)> address;

    template <class V>
    V* in(Component& c) const {
        return valueType == std::type_index(typeid(V)) ? static_cast<V*>(address(c)) : nullptr;
    }
};

// One operation that buttons, animation events and delayed calls may call by name. Only
// registered operations are reachable that way.
struct OperationInfo {
    enum class Takes : std::uint8_t { Nothing, Int, Float, Bool, Text };
    std::string name;
    Takes takes = Takes::Nothing;
    std::function<void(Component&, const Argument&)> call;
};

struct ComponentType {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    std::optional<std::type_index> base;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::uint8_t hooks = hooks::kAll;  // the per-frame hooks the type overrides
    // What content must hold for a component of this type beyond each field's own kind, asked
    // once a file has set every field it sets; fails through the context. Empty for most types.
    std::function<void(Component&, LoadContext&)> check;

    // Own fields and operations first, then the base type's.
    const FieldInfo* field(std::string_view fieldName) const;
    const OperationInfo* operation(std::string_view operationName) const;
    void forEachField(const std::function<void(const FieldInfo&)>& f) const;
    const ComponentType* baseType() const;
};

// Every component type, by name and by C++ type. Filled before main() by the static
// registrations beside each class.
class ComponentRegistry {
public:
    static ComponentRegistry& instance();
    const ComponentType* byName(std::string_view name) const;
    const ComponentType* byType(std::type_index type) const;
    ComponentType& add(std::string_view name, std::type_index type);

private:
    std::vector<std::unique_ptr<ComponentType>> types_;
};

// Calls the operation `name` of `component` with `argument`. An int argument is accepted where
// a fraction is taken. Returns false, calling nothing, for an unknown name or a wrong argument.
bool callOperation(Component& component, std::string_view name, const Argument& argument = {});
// Whether `argument` suits what the operation takes.
bool argumentFits(const OperationInfo& operation, const Argument& argument);

// The argument of an authored call of `operation` (of component type `typeName`): at most one of
// the members "int", "float", "bool" or "text" of `call`. Fails, naming the member, on two
// arguments, an argument of the wrong kind, an argument to an operation that takes none, or a
// missing one; `what` names the call in messages ("event", "binding").
Argument readAuthoredArgument(const nlohmann::json& call, const OperationInfo& operation,
                              const std::string& typeName, const char* what, LoadContext& context);
inline constexpr const char* kArgumentKeys[] = {"int", "float", "bool", "text"};

// Registers component type T under `name`, beside its class:
//
//   const auto registration = engine::registerComponent<Spinner>("Spinner")
//       .field("speed", &Spinner::speed)
//       .operation("reverse", &Spinner::reverse);
template <class T>
class Registration {
public:
    explicit Registration(std::string_view name)
        : type_(&ComponentRegistry::instance().add(name, std::type_index(typeid(T)))) {
        type_->hooks = overriddenHooks<T>();
        if constexpr (!std::is_abstract_v<T>) {
            type_->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        }
    }

    template <class B>
    Registration& base() {
        static_assert(std::is_base_of_v<B, T>);
        type_->base = std::type_index(typeid(B));
        return *this;
    }

    template <class F, class Owner>
    Registration& field(std::string_view fieldName, F Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        FieldInfo info;
        info.name = std::string(fieldName);
        info.load = [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            FieldKind<F>::load(static_cast<T&>(c).*member, j, ctx);
        };
        info.copy = [member](Component& to, const Component& from) {
            static_cast<T&>(to).*member = static_cast<const T&>(from).*member;
        };
        info.valueType = std::type_index(typeid(F));
        info.address = [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); };
        if constexpr (HoldsRefs<F>) {
            info.visitRefs = [member](Component& c, const std::function<void(RefBase&)>& f) {
                FieldKind<F>::visitRefs(static_cast<T&>(c).*member, f);
            };
        }
        type_->fields.push_back(std::move(info));
        return *this;
    }

    // Refuses, at load, authored values that the fields' kinds accept but the game cannot live
    // with (a template named by a number that has no file, say).
    Registration& check(void (*checker)(T&, LoadContext&)) {
        type_->check = [checker](Component& c, LoadContext& ctx) {
            checker(static_cast<T&>(c), ctx);
        };
        return *this;
    }

    template <class R, class Owner>
    Registration& operation(std::string_view operationName, R (Owner::*fn)()) {
        return add(operationName, OperationInfo::Takes::Nothing,
                   [fn](Component& c, const Argument&) { (static_cast<T&>(c).*fn)(); });
    }
    template <class R, class Owner, class A>
    Registration& operation(std::string_view operationName, R (Owner::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        if constexpr (std::is_same_v<Arg, bool>) {
            return add(operationName, OperationInfo::Takes::Bool,
                       [fn](Component& c, const Argument& a) {
                           (static_cast<T&>(c).*fn)(std::get<bool>(a));
                       });
        } else if constexpr (std::is_integral_v<Arg>) {
            return add(operationName, OperationInfo::Takes::Int,
                       [fn](Component& c, const Argument& a) {
                           (static_cast<T&>(c).*fn)(static_cast<Arg>(std::get<int>(a)));
                       });
        } else if constexpr (std::is_floating_point_v<Arg>) {
            return add(operationName, OperationInfo::Takes::Float,
                       [fn](Component& c, const Argument& a) {
                           const float v = std::holds_alternative<int>(a)
                                               ? static_cast<float>(std::get<int>(a))
                                               : std::get<float>(a);
                           (static_cast<T&>(c).*fn)(static_cast<Arg>(v));
                       });
        } else {
            static_assert(std::is_constructible_v<Arg, const std::string&>,
                          "operations take nothing, a whole number, a fraction, a flag or a text");
            return add(operationName, OperationInfo::Takes::Text,
                       [fn](Component& c, const Argument& a) {
                           (static_cast<T&>(c).*fn)(Arg(std::get<std::string>(a)));
                       });
        }
    }

private:
    Registration& add(std::string_view operationName, OperationInfo::Takes takes,
                      std::function<void(Component&, const Argument&)> call) {
        type_->operations.push_back({std::string(operationName), takes, std::move(call)});
        return *this;
    }
    ComponentType* type_;
};

template <class T>
Registration<T> registerComponent(std::string_view name) {
    return Registration<T>(name);
}

namespace detail {
template <class T>
Handled* pickComponent(GameObject& object) {
    return object.getComponent<T>();
}
template <class T>
Handled* fitsComponent(Component& component) {
    return dynamic_cast<T*>(&component);
}
}  // namespace detail

}  // namespace engine
