#pragma once

#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Reflection.h"

namespace engine {

// How a surface meets others: a plain value, kept in fields and handed to colliders and bodies.
// Authored inline as {"friction": 0.4, "bounciness": 0.8}; members left out keep their defaults.
struct PhysicsMaterial2D {
    // Coulomb friction: 0 slides freely. Two surfaces rub with the geometric mean of theirs.
    float friction = 0.4f;
    // The share of the speed along the contact normal kept after an impact, from 0 (stops dead)
    // to 1 (keeps all). Two surfaces bounce with the larger of theirs. Impacts slower than
    // 1 unit per second never bounce, so resting bodies settle.
    float bounciness = 0;

    friend bool operator==(const PhysicsMaterial2D&, const PhysicsMaterial2D&) = default;
};

template <>
struct FieldKind<PhysicsMaterial2D> {
    static void load(PhysicsMaterial2D& value, const nlohmann::json& json, LoadContext& context);
};

// An optional material: null or absent means none of its own (a collider then takes its body's).
template <>
struct FieldKind<std::optional<PhysicsMaterial2D>> {
    static void load(std::optional<PhysicsMaterial2D>& value, const nlohmann::json& json,
                     LoadContext& context);
};

}  // namespace engine
