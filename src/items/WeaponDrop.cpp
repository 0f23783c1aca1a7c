/*
 * Keeps the player's weapon sprite and its collider and throws the weapon off on a kill.
 * holdWeapon has to run first: dropWeapon works on the renderer stored there and does nothing
 * without one.
 */
#include "items/WeaponDrop.h"

#include "items/ItemDrop.h"
#include "items/ItemFight.h"
#include "items/ItemNames.h"
#include "platform/core/World.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/SpriteRenderer.h"

void WeaponDrop::holdWeapon(engine::SpriteRenderer* weaponRenderer, const ItemFight& fight) {
    // A null renderer is stored too, which makes a later dropWeapon return early; `polygon` then
    // keeps its former value.
    realWeaponSprite = weaponRenderer;
    if (weaponRenderer)
        polygon = &prepareFallingCollider(*weaponRenderer, fight.fallenItemMaterial);
}

void WeaponDrop::dropWeapon(const ItemFight& fight, std::string_view weaponName) {
    if (weaponName == kUnarmed) return;
    engine::SpriteRenderer* renderer = realWeaponSprite.get();
    if (!renderer) return;
    engine::GameObject& object = renderer->gameObject();
    // A second killing blow must not add a second body.
    if (object.getComponent<engine::RigidBody2D>()) return;
    // The body checked for above marks a weapon that has already fallen.
    throwOff(
        object, polygon.get(),
        {.gravityScale = 15, .mass = 5, .awayFrom = 10, .awayTo = 20, .upFrom = 10, .upTo = 20},
        fight);
}

void WeaponDrop::destroyCopiedWeapon() {
    if (engine::GameObject* copy = copiedWeapon.get()) copy->world().destroy(*copy);
}
