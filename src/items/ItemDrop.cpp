/*
 * Readies a worn item's collider in advance, then turns the item into a free-flying body once it
 * is thrown off. The collider is added disabled and waits on the item; throwOff enables it, adds
 * the body, sets spin and velocity, and raises itemFell last, so listeners receive an item that is
 * already moving.
 */
#include "items/ItemDrop.h"

#include "items/ItemEvents.h"
#include "items/ItemFight.h"
#include "platform/core/World.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/SpriteRenderer.h"

engine::PolygonCollider2D& prepareFallingCollider(
    engine::SpriteRenderer& renderer, const std::optional<engine::PhysicsMaterial2D>& material) {
    auto& fitted = renderer.gameObject().addComponent<engine::PolygonCollider2D>();
    fitted.sprite = renderer.sprite;
    fitted.material = material;
    fitted.setEnabled(false);
    return fitted;
}

void throwOff(engine::GameObject& item, engine::PolygonCollider2D* collider, const ItemThrow& how,
              const ItemFight& fight) {
    if (collider) collider->setEnabled(true);
    engine::Random& random = item.world().random();
    auto& body = item.addComponent<engine::RigidBody2D>();
    body.addTorque(static_cast<float>(random.range(-200, 200)));
    body.gravityScale = how.gravityScale;
    body.mass = how.mass;
    body.linearDrag = 0;
    const auto side = static_cast<float>(fight.playerSide);
    const auto away = static_cast<float>(random.range(how.awayFrom, how.awayTo));
    const auto up = static_cast<float>(random.range(how.upFrom, how.upTo));
    // With playerSide 1, an away draw of 3 gives x = -3: the player faces right and the item flies
    // left.
    body.setVelocity({-side * away, up});
    ItemEvents::itemFell.raise(item);
}
