#pragma once

#include <algorithm>
#include <cmath>

#include <box2d/b2_math.h>

#include "platform/core/Math.h"

// Conversions between the game's quantities and Box2D's, and the guards every value passes on
// its way in: Box2D asserts on non-finite or negative values where it expects none, and the
// game must survive whatever its code or content hands over.
namespace engine::physics {

// Box2D tunes its tolerances for bodies of 0.1 to 10 m and moves a body at most 2 m per step
// (120 m/s at 60 steps a second). The game's numbers are larger and faster: 100 units per second
// is an ordinary speed and a gravity scale of 15 passes 120 units per second within a second of
// falling. So one unit is a tenth of a metre, which lifts the clamp to 1200 units per second.
// The one factor scales every length, velocity, acceleration and force, its square scales torque
// and inertia, and mass is unchanged, so motion in units is exactly that of an unscaled world.
inline constexpr float kMetresPerUnit = 0.1f;
inline constexpr float kUnitsPerMetre = 1.0f / kMetresPerUnit;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kRadToDeg = 180.0f / kPi;

// Largest magnitude accepted for any position, velocity, force or torque given in units; beyond
// it a value is clamped, as it can only come from a fault and would overflow Box2D's floats.
inline constexpr float kMaxMagnitude = 1e7f;

inline float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

// A finite value within +-kMaxMagnitude; a non-finite one becomes `fallback`.
inline float sane(float v, float fallback = 0) {
    return std::clamp(finiteOr(v, fallback), -kMaxMagnitude, kMaxMagnitude);
}
inline Vec2 sane(Vec2 v) {
    return {sane(v.x), sane(v.y)};
}

// A finite value of at least zero (damping, friction, torque limits).
inline float saneNonNegative(float v) {
    return std::max(sane(v), 0.0f);
}

inline float toMetres(float units) {
    return units * kMetresPerUnit;
}
inline b2Vec2 toMetres(Vec2 units) {
    return {units.x * kMetresPerUnit, units.y * kMetresPerUnit};
}
inline float toUnits(float metres) {
    return metres * kUnitsPerMetre;
}
inline Vec2 toUnits(b2Vec2 metres) {
    return {metres.x * kUnitsPerMetre, metres.y * kUnitsPerMetre};
}

// Torque, angular impulse and rotational inertia carry length squared.
inline float squaredToMetres(float v) {
    return v * kMetresPerUnit * kMetresPerUnit;
}
inline float squaredToUnits(float v) {
    return v * kUnitsPerMetre * kUnitsPerMetre;
}

}  // namespace engine::physics
