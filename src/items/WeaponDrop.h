#pragma once

#include <string_view>

#include "platform/core/Handle.h"

namespace engine {
class GameObject;
class PolygonCollider2D;
class SpriteRenderer;
}  // namespace engine

struct ItemFight;

// The weapon in the fighting player's hand and its fall when the player is killed: the hand's
// sprite renderer, the collider fitted to it (off until the weapon falls) and the falling copy,
// if any. All belong to the fight scene and may go with it.
class WeaponDrop {
public:
    // Takes `weaponRenderer` (may be null) as the player's weapon and fits it a collider with the
    // fight's surface for fallen items.
    void holdWeapon(engine::SpriteRenderer* weaponRenderer, const ItemFight& fight);
    // The killed player's weapon `weaponName` flies off; nothing for "Unarmed", and nothing the
    // second time. Where it flies is the fight's, as `fight` says.
    void dropWeapon(const ItemFight& fight, std::string_view weaponName);
    void destroyCopiedWeapon();

    engine::Ref<engine::SpriteRenderer> realWeaponSprite;
    engine::Ref<engine::PolygonCollider2D> polygon;
    engine::Ref<engine::GameObject> copiedWeapon;
};
