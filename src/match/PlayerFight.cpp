/*
 * Fills a new ItemFight on each call, first from the game manager, then from the current player; a
 * missing source leaves its fields at their defaults.
 */
#include "match/PlayerFight.h"

#include "match/CharacterController.h"
#include "match/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider2D.h"

ItemFight playerFight() {
    ItemFight fight;
    // Comes before the player check, so the material is set even when there is no player.
    if (GameManager::instance) fight.fallenItemMaterial = GameManager::instance->bouncyMaterial;
    const CharacterController* p = CharacterController::player.get();
    if (!p) return fight;
    fight.playerSide = p->side;
    fight.reachBox = p->rangeCollider.get();
    fight.playerPosition = p->gameObject().position();
    // Without a rotator only the swing fields keep their defaults.
    if (const engine::GameObject* rotator = p->effectRotator.get()) {
        fight.swingEulerAngles = rotator->eulerAngles();
        fight.swingPosition = rotator->position();
    }
    return fight;
}
