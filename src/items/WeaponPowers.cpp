#include "items/WeaponPowers.h"

#include <cmath>
#include <limits>

#include "economy/WideNumbers.h"
#include "interface/AudioManager.h"
#include "interface/CameraManager.h"
#include "interface/UIManager.h"
#include "items/HatManager.h"
#include "items/ItemEvents.h"
#include "items/WeaponCatalogue.h"
#include "platform/core/Component.h"
#include "platform/core/World.h"

namespace {

// The green wash over the game while time is slowed.
constexpr engine::Color kSlowTint{0.5f, 1.0f, 0.5f, 0.4f};

// A power of 2 cut to a whole number, held within 64 bits: converting a number beyond them would
// be undefined.
std::int64_t heldSouls(double power) {
    if (std::isnan(power)) return 0;
    if (power >= 0x1p63) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(power);
}

bool paused() {
    return UIManager::instance && UIManager::instance->paused;
}

}  // namespace

float WeaponPowers::powerChance(WeaponPower power) const {
    const WeaponInfo* info = catalogue_.selectedInfo();
    const float hatBonus = HatManager::instance ? HatManager::instance->bonus() : 0.0f;
    return weaponPowerChance(power, info ? info->upgradableValues[power] : 0, hatBonus);
}

std::int64_t WeaponPowers::tierSouls(float tier) {
    return heldSouls(std::pow(2.0, static_cast<double>(tier)));
}

std::int64_t WeaponPowers::drainSouls(bool effectKill) {
    const WeaponInfo* info = catalogue_.selectedInfo();
    const std::int64_t base = tierSouls(info ? info->nonUpgradableValues[1] : 0.0f);
    if (!chanceFires(owner_.world().random(), powerChance(kSoulDrain))) return base;
    if (AudioManager::instance) AudioManager::instance->playDrain();
    if (!effectKill && UIManager::instance) UIManager::instance->newFloatingText("", 4);
    return saturatingAdd(base, base);
}

void WeaponPowers::checkBerserk() {
    if (!chanceFires(owner_.world().random(), powerChance(kBerserk))) return;
    if (AudioManager::instance) AudioManager::instance->playLightning();
    ItemEvents::berserk.raise();
}

void WeaponPowers::checkSlowTime() {
    if (!chanceFires(owner_.world().random(), powerChance(kSlowTime))) return;
    if (AudioManager::instance) AudioManager::instance->playSlow();
    owner_.stopSequence("timeSlow");
    owner_.startSequence("timeSlow", timeSlow());
}

engine::Sequence WeaponPowers::timeSlow() {
    if (UIManager::instance) UIManager::instance->newFloatingText("", 3);
    if (CameraManager::instance) CameraManager::instance->toggleGrayscale(true, kSlowTint);
    engine::Clock& clock = owner_.world().clock();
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

void WeaponPowers::endEffects() {
    owner_.stopAllSequences();
}
