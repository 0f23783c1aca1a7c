// WeaponManager's powers beyond the soul drain: the berserk chain of lightning and slowed time,
// rolled after every kill by a blow. The enemies and the player are the fight's, which `fight`
// answers for.
#include "interface/AudioManager.h"
#include "interface/CameraManager.h"
#include "interface/UIManager.h"
#include "items/HatManager.h"
#include "items/ItemFight.h"
#include "items/WeaponManager.h"
#include "platform/core/World.h"

namespace {

// Slowed time: the speed of the game and how long it lasts, in seconds of game time.
constexpr float kSlowAmount = 0.6f;
constexpr double kSlowDuration = 2.0;
// The green wash over the game while time is slowed.
constexpr engine::Color kSlowTint{0.5f, 1.0f, 0.5f, 0.4f};
// Percentage points each level of a power's property adds to its chance.
constexpr float kPointsPerLevel[] = {5.0f, 2.0f, 1.0f};  // drain, berserk, slowed time

enum WeaponPower : std::size_t { kBerserk = 1, kSlowTime = 2 };

bool paused() {
    return UIManager::instance && UIManager::instance->paused;
}

}  // namespace

float WeaponManager::powerChance(std::size_t property) const {
    const WeaponInfo* info = catalogue_.selectedInfo();
    const float hatBonus = HatManager::instance ? HatManager::instance->bonus() : 0.0f;
    const float level = info ? static_cast<float>(info->upgradableValues[property]) : 0.0f;
    return hatBonus + kPointsPerLevel[property] * level;
}

void WeaponManager::checkBerserk(ItemFight& fight) {
    if (!chance(powerChance(kBerserk))) return;
    if (AudioManager::instance) AudioManager::instance->playLightning();
    fight.sparePlayerNextMiss();
    fight.lightningOnFacingEnemies();
}

void WeaponManager::checkSlowTime() {
    if (!chance(powerChance(kSlowTime))) return;
    if (AudioManager::instance) AudioManager::instance->playSlow();
    stopSequence("timeSlow");
    startSequence("timeSlow", timeSlow());
}

engine::Sequence WeaponManager::timeSlow() {
    if (UIManager::instance) UIManager::instance->newFloatingText("", 3);
    if (CameraManager::instance) CameraManager::instance->toggleGrayscale(true, kSlowTint);
    engine::Clock& clock = world().clock();
    const double end = clock.time() + kSlowDuration;
    while (clock.time() < end) {
        // The pause keeps its own time scale; the next frame after it slows again.
        if (!paused()) clock.setTimeScale(kSlowAmount);
        co_await engine::nextFrame();
    }
    if (CameraManager::instance) CameraManager::instance->toggleGrayscale(false, kSlowTint);
    // Ending behind the pause screen must not run the game on at full speed: resuming sets 1.
    if (!paused()) clock.setTimeScale(1);
}

void WeaponManager::endEffects() {
    stopAllSequences();
}
