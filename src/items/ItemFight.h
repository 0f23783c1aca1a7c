#pragma once

#include <optional>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsMaterial2D.h"

namespace engine {
class BoxCollider2D;
}  // namespace engine

// The fight the weapon and the hat are worn in, as the item managers see it: facts that the
// match takes at the moment it calls one of their operations, and that hold for that call only.
// The items know no fighter and no game controller; what they do to the fight goes up through
// ItemEvents. The defaults are a fight without a player and without a game controller: items fly
// as if the player faced right, and a fallen item has no bounce.
struct ItemFight {
    // +1 when the player faces right, -1 when it faces left: an item thrown off flies the other
    // way.
    int playerSide = 1;
    // The player's reach box, which the weapon's reach sizes; null when there is none. Valid for
    // the call it is handed to.
    engine::BoxCollider2D* reachBox = nullptr;
    // The surface of a fallen weapon or hat, so that it bounces as it lands.
    std::optional<engine::PhysicsMaterial2D> fallenItemMaterial;
    // Where the player stands, and the rotation (Euler angles, degrees) and world position of the
    // rig part that follows the swing (the striking arm's shoulder); none without a player. The
    // strike effects are placed by them.
    std::optional<engine::Vec3> playerPosition;
    std::optional<engine::Vec3> swingEulerAngles;
    std::optional<engine::Vec3> swingPosition;
};
