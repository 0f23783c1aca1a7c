// HatManager's part in the fight: the hat on the player fighter, its block of a fatal blow, and
// the hat flying off.
#include <vector>

#include "interface/UIManager.h"
#include "items/HatManager.h"
#include "items/ItemDrop.h"
#include "items/WeaponManager.h"
#include "match/CharacterController.h"
#include "match/GameManager.h"
#include "match/NpcGenerator.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/resources/Resources.h"

namespace {

// Kills every enemy of `generator` with lightning. The list is copied first: a kill takes its
// enemy out of the list, and an enemy that for any reason stayed in it must not loop forever.
void killAll(NpcGenerator* generator) {
    if (!generator) return;
    const std::vector<engine::Ref<CharacterController>> enemies = generator->npcs;
    for (const engine::Ref<CharacterController>& enemy : enemies) {
        if (CharacterController* e = enemy.get()) e->killed(true);
    }
}

}  // namespace

void HatManager::updateSelectedHat(engine::SpriteRenderer* hatRenderer) {
    realHatSprite = hatRenderer;
    const HatInfo* info = selectedInfo();
    if (hatRenderer && info) {
        if (hatRenderer->sprite) world().resources().release(*hatRenderer->sprite);
        hatRenderer->sprite = world().resources().load<engine::Sprite>(info->spritePath);
    }
    if (world().hasPrefs()) world().prefs().setString("selectedHat", selectedHat);
    if (hatRenderer) polygon = &prepareFallingCollider(*hatRenderer);
}

bool HatManager::blockProc() {
    if (dropped) return false;
    engine::Random& random = world().random();
    const auto r = static_cast<float>(random.range(0, 100));
    if (!(blockChance() > r)) return false;
    dropHat();
    CharacterController* fighter = CharacterController::player.get();
    if (engine::Animator* shield = fighter ? fighter->shieldEffect.get() : nullptr) {
        shield->speed = 4;
        shield->play("Open");
    }
    if (GameManager::instance) GameManager::instance->hatBlocks += 1;
    const auto r2 = static_cast<float>(random.range(0, 100));
    UIManager* ui = UIManager::instance.get();
    if (!(r2 < blockLightningChance())) {
        if (ui) ui->newFloatingText("", 1);
        return true;
    }
    if (ui) ui->newFloatingText("", 2);
    if (fighter) {
        killAll(fighter->rightGenerator.get());
        killAll(fighter->leftGenerator.get());
    }
    return true;
}

void HatManager::dropHat() {
    engine::SpriteRenderer* renderer = realHatSprite.get();
    if (!dropped && selectedHat != "Bald" && renderer) {
        throwOff(
            renderer->gameObject(), polygon.get(),
            {.gravityScale = 8, .mass = 3, .awayFrom = 25, .awayTo = 40, .upFrom = 0, .upTo = 30});
    }
    dropped = true;
}
