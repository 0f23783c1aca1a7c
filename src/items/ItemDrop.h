#pragma once

#include <optional>

#include "platform/physics/PhysicsMaterial2D.h"

struct ItemFight;

namespace engine {
class GameObject;
class PolygonCollider2D;
class SpriteRenderer;
}  // namespace engine

// What the weapon and the hat share on the player fighter: a collider fitted to the worn
// sprite, switched off until the item falls, and the throw that sends it off a killed player.

// Adds the collider to the renderer's object, with `material` as its surface.
engine::PolygonCollider2D& prepareFallingCollider(
    engine::SpriteRenderer& renderer, const std::optional<engine::PhysicsMaterial2D>& material);

// How an item leaves the player: its body's gravity scale and mass, and the ranges its speed
// away from the player's facing and upwards are drawn from (whole numbers, upper ends excluded).
struct ItemThrow {
    float gravityScale = 1;
    float mass = 1;
    int awayFrom = 0, awayTo = 1;
    int upFrom = 0, upTo = 1;
};

// Gives `item` a body with a random spin, sends it flying away from the side the player faces and
// announces it (ItemEvents::itemFell), so that the fight takes it and it stops following the
// hand or the head. `collider` (may be null) is
// switched on so the item lands.
void throwOff(engine::GameObject& item, engine::PolygonCollider2D* collider, const ItemThrow& how,
              const ItemFight& fight);
