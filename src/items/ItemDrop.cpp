#include "items/ItemDrop.h"

#include "match/CharacterController.h"
#include "match/GameManager.h"
#include "platform/core/World.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/SpriteRenderer.h"

engine::PolygonCollider2D& prepareFallingCollider(engine::SpriteRenderer& renderer) {
    auto& fitted = renderer.gameObject().addComponent<engine::PolygonCollider2D>();
    fitted.sprite = renderer.sprite;
    if (GameManager::instance) fitted.material = GameManager::instance->bouncyMaterial;
    fitted.setEnabled(false);
    return fitted;
}

void throwOff(engine::GameObject& item, engine::PolygonCollider2D* collider, const ItemThrow& how) {
    if (collider) collider->setEnabled(true);
    engine::Random& random = item.world().random();
    auto& body = item.addComponent<engine::RigidBody2D>();
    body.addTorque(static_cast<float>(random.range(-200, 200)));
    body.gravityScale = how.gravityScale;
    body.mass = how.mass;
    body.linearDrag = 0;
    const CharacterController* fighter = CharacterController::player.get();
    const float side = fighter ? static_cast<float>(fighter->side) : 1.0f;
    const auto away = static_cast<float>(random.range(how.awayFrom, how.awayTo));
    const auto up = static_cast<float>(random.range(how.upFrom, how.upTo));
    body.setVelocity({-side * away, up});
    if (GameManager::instance) item.setParent(GameManager::instance->mainObject.get(), true);
}
