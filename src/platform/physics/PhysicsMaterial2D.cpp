/*
 * Loads a surface material from authored JSON, range-checking each member as it is read. The
 * optional form handles null itself and passes anything else to the plain form, so both accept the
 * same members and limits.
 */
#include "platform/physics/PhysicsMaterial2D.h"

#include <string>

#include <nlohmann/json.hpp>

namespace engine {

void FieldKind<PhysicsMaterial2D>::load(PhysicsMaterial2D& value, const nlohmann::json& json,
                                        LoadContext& context) {
    if (!json.is_object()) {
        context.fail("expected a material such as {\"friction\": 0.4, \"bounciness\": 0.8}");
    }
    // Starts from the defaults, not from `value`: {"friction": 0.2} loaded over a bounciness of
    // 0.8 leaves bounciness 0.
    PhysicsMaterial2D m;
    for (const auto& [key, member] : json.items()) {
        context.push(key);
        float* target = key == "friction"     ? &m.friction
                        : key == "bounciness" ? &m.bounciness
                                              : nullptr;
        // `target` is dereferenced below, so this relies on fail() not returning.
        if (!target)
            context.fail("unknown member \"" + key + "\" of a material (friction, bounciness)");
        FieldKind<float>::load(*target, member, context);
        if (*target < 0) context.fail(key + " cannot be negative");
        if (key == "bounciness" && *target > 1) context.fail("bounciness goes from 0 to 1");
        context.pop();
    }
    value = m;
}

void FieldKind<std::optional<PhysicsMaterial2D>>::load(std::optional<PhysicsMaterial2D>& value,
                                                       const nlohmann::json& json,
                                                       LoadContext& context) {
    if (json.is_null()) {
        value.reset();
        return;
    }
    // Loaded aside, since `value` may be empty and hold no material to fill.
    PhysicsMaterial2D m;
    FieldKind<PhysicsMaterial2D>::load(m, json, context);
    value = m;
}

}  // namespace engine
