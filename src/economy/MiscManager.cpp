#include "economy/MiscManager.h"

#include <limits>

#include "economy/EconomyManager.h"
#include "economy/RatingConstants.h"
#include "platform/core/Instance.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/OpenUri.h"
#include "saves/StoredKeys.h"

engine::Ref<MiscManager> MiscManager::instance;

namespace {

const auto registration = engine::registerComponent<MiscManager>("MiscManager")
                              .field("packageId", &MiscManager::packageId)
                              .field("openRatePopup", &MiscManager::openRatePopup)
                              .operation("checkRateUs", &MiscManager::checkRateUs)
                              .operation("rate", &MiscManager::rate)
                              .operation("delayedSoul", &MiscManager::delayedSoul);

constexpr double kRewardDelay = 2;  // seconds of game time

}  // namespace

std::string marketUri(const std::string& packageId) {
    return "market://details?id=" + packageId;
}

void MiscManager::onCreate() {
    engine::claimNewestInstance(instance, this);
    if (!world().hasPrefs()) return;
    count = world().prefs().getInt(storedkeys::kRateUsCount, 0);
    alreadyRated = world().prefs().getInt(storedkeys::kAlreadyRated, 0) == 1;
}

void MiscManager::checkRateUs() {
    if (alreadyRated) return;
    // A damaged stored count may be the largest one; it prompts rather than wraps.
    if (count < std::numeric_limits<std::int32_t>::max()) ++count;
    engine::Prefs* prefs = world().hasPrefs() ? &world().prefs() : nullptr;
    // The prompt's flag and the reset count reach the store together.
    engine::Prefs::Batch batch(prefs);
    if (count > RatingConstants::rateUsAppearCount) {
        count = 0;
        openRatePopup.invoke();
        // Only the stored flag: the counting goes on until the menu is loaded again.
        if (prefs) prefs->setInt(storedkeys::kAlreadyRated, 1);
    }
    if (prefs) prefs->setInt(storedkeys::kRateUsCount, count);
}

void MiscManager::rate() {
    alreadyRated = true;
    engine::openUri(marketUri(packageId));
    invoke("delayedSoul", kRewardDelay);
}

void MiscManager::delayedSoul() {
    if (EconomyManager::instance)
        EconomyManager::instance->gainSouls(RatingConstants::rateUsReward, true);
}

void MiscManager::addLocalPush(const std::string&, const std::string&, const std::string&,
                               const std::string&, int) noexcept {}
