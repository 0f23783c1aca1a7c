// HatManager's part in the fight: the hat on the player fighter, its block of a fatal blow, and
// the hat flying off. What the block does beyond the hat is the fight's, which ItemEvents tells
// out.
#include "interface/AudioManager.h"
#include "interface/CameraManager.h"
#include "interface/UIManager.h"
#include "items/HatManager.h"
#include "items/ItemDrop.h"
#include "items/ItemEvents.h"
#include "items/ItemFight.h"
#include "items/ItemNames.h"
#include "items/PowerTable.h"
#include "platform/core/World.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/render/SpriteRenderer.h"

// The selection is stored even when no renderer is given or the catalogue has no record for it.
// Only the dressing and the collider depend on the renderer.
void HatManager::updateSelectedHat(engine::SpriteRenderer* hatRenderer, const ItemFight& fight) {
    realHatSprite_ = hatRenderer;
    const HatInfo* info = catalogue_.selectedInfo();
    if (hatRenderer && info) showItemSprite(world(), *hatRenderer, info->spritePath);
    catalogue_.storeSelection(world());
    if (hatRenderer) polygon_ = &prepareFallingCollider(*hatRenderer, fight.fallenItemMaterial);
}

engine::SpriteRenderer* HatManager::realHatSprite() const {
    return realHatSprite_.get();
}

bool HatManager::blockProc(const ItemFight& fight) {
    // Tested before any roll, so a hat that is already off draws no random number.
    if (dropped_) return false;
    engine::Random& random = world().random();
    // A failed roll leaves the hat on, so a later fatal blow in the same game is rolled for again.
    if (!chanceFires(random, blockChance())) return false;
    // Sets dropped_, which is what limits the hat to one block a game. The lightning roll below
    // still works, since its chance comes from the catalogue's record and not from the hat on the
    // fighter.
    dropHat(fight);
    if (AudioManager::instance) AudioManager::instance->playShield();
    ItemEvents::hatBlocked.raise();
    const bool lightning = chanceFires(random, blockLightningChance());
    UIManager* ui = UIManager::instance.get();
    if (!lightning) {
        if (ui) ui->newFloatingText("", 1);
        return true;
    }
    if (AudioManager::instance) AudioManager::instance->playLightning();
    if (ui) ui->newFloatingText("", 2);
    if (CameraManager::instance) CameraManager::instance->flash({0, 0, 0, 1}, 1);
    ItemEvents::lightningOnEveryEnemy.raise();
    return true;
}

void HatManager::dropHat(const ItemFight& fight) {
    engine::SpriteRenderer* renderer = realHatSprite_.get();
    if (!dropped_ && catalogue_.selected != kBald && renderer) {
        throwOff(
            renderer->gameObject(), polygon_.get(),
            {.gravityScale = 8, .mass = 3, .awayFrom = 25, .awayTo = 40, .upFrom = 0, .upTo = 30},
            fight);
    }
    // Set outside the condition, so "Bald" or a missing renderer also ends blocking until newGame,
    // though nothing flies off.
    dropped_ = true;
}

void HatManager::newGame() {
    dropped_ = false;
}
