// WeaponManager's part in the fight: the weapon on the player fighter, the souls of a kill, and
// the weapon flying off the killed player. The player and the fight scene are the fight's, which
// `fight` answers for.
#include <cmath>
#include <limits>

#include "economy/WideNumbers.h"
#include "interface/AudioManager.h"
#include "interface/UIManager.h"
#include "items/HatManager.h"
#include "items/ItemDrop.h"
#include "items/ItemFight.h"
#include "items/ItemNames.h"
#include "items/WeaponManager.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/SpriteRenderer.h"

namespace {

// A power of 2 cut to a whole number, held within 64 bits: converting a number beyond them would
// be undefined.
std::int64_t heldSouls(double power) {
    if (std::isnan(power)) return 0;
    if (power >= 0x1p63) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(power);
}

enum WeaponProperty : std::size_t { kSoulDrain, kBerserk, kSlowTime };

}  // namespace

bool WeaponManager::chance(float percent) {
    return static_cast<float>(world().random().range(0, 100)) < percent;
}

void WeaponManager::updateSelectedWeapon(engine::SpriteRenderer* weaponRenderer, ItemFight& fight) {
    activateWeaponCategory(true);
    realWeaponSprite = weaponRenderer;
    const WeaponInfo* info = catalogue_.selectedInfo();
    if (weaponRenderer && info) {
        showItemSprite(world(), *weaponRenderer, info->spritePath);
        weaponRenderer->sortingOrder = info->category == kSpearCategory ? 1 : 0;
    }
    if (engine::BoxCollider2D* reach = fight.reachBox(); reach && info) {
        reach->offset = {info->range * 0.5f, reach->offset.y};
        reach->size = {info->range, reach->size.y};
    }
    catalogue_.storeSelection(world());
    if (weaponRenderer)
        polygon = &prepareFallingCollider(*weaponRenderer, fight.fallenItemMaterial());
}

void WeaponManager::dropWeapon(ItemFight& fight) {
    if (selectedWeapon == kUnarmed) return;
    engine::SpriteRenderer* renderer = realWeaponSprite.get();
    if (!renderer) return;
    engine::GameObject& object = renderer->gameObject();
    // A second killing blow must not add a second body.
    if (object.getComponent<engine::RigidBody2D>()) return;
    throwOff(
        object, polygon.get(),
        {.gravityScale = 15, .mass = 5, .awayFrom = 10, .awayTo = 20, .upFrom = 10, .upTo = 20},
        fight);
}

void WeaponManager::destroyCopiedWeapon() {
    if (engine::GameObject* copy = copiedWeapon.get()) world().destroy(*copy);
}

std::int64_t WeaponManager::tierSouls(float tier) {
    return heldSouls(std::pow(2.0, static_cast<double>(tier)));
}

std::int64_t WeaponManager::drainSouls(bool effectKill) {
    const WeaponInfo* info = catalogue_.selectedInfo();
    const std::int64_t base = tierSouls(info ? info->nonUpgradableValues[1] : 0.0f);
    const float hatBonus = HatManager::instance ? HatManager::instance->bonus() : 0.0f;
    const float level = info ? static_cast<float>(info->upgradableValues[kSoulDrain]) : 0.0f;
    if (!chance(hatBonus + 5.0f * level)) return base;
    if (AudioManager::instance) AudioManager::instance->playDrain();
    if (!effectKill && UIManager::instance) UIManager::instance->newFloatingText("", 4);
    return saturatingAdd(base, base);
}
