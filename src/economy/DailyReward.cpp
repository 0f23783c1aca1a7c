/*
 * Turns a server time into a local day, compares it with the last day stored and, when they
 * differ, counts the day and stores both. From the second counted day on it also marks the slots,
 * credits souls through the economy manager, announces the sum and opens the popup. A game state
 * subscription keeps the entry point quiet while a run is being played.
 */
#include "economy/DailyReward.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "economy/DailyRewardButton.h"
#include "economy/EconomyManager.h"
#include "economy/MiscManager.h"
#include "economy/ServerTime.h"
#include "economy/WideNumbers.h"
#include "events/GameEvents.h"
#include "platform/core/Instance.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/time/TimeZone.h"
#include "platform/ui/Label.h"
#include "saves/StoredKeys.h"

engine::Ref<DailyReward> DailyReward::instance;

namespace {

const auto registration = engine::registerComponent<DailyReward>("DailyReward")
                              .field("dailyRewardSlots", &DailyReward::dailyRewardSlots)
                              .field("secondDay", &DailyReward::secondDay)
                              .field("dayText", &DailyReward::dayText)
                              .field("payoutText", &DailyReward::payoutText)
                              .field("pop", &DailyReward::pop)
                              .field("day1Shown", &DailyReward::day1Shown);

constexpr std::int64_t kDailySouls = 1000;

}  // namespace

void DailyReward::onCreate() {
    engine::claimNewestInstance(instance, this);
    gameState_ = GameEvents::stateChanged.connect(
        [this](GameState state) { runInPlay_ = state == GameState::Playing; });
}

void DailyReward::show(const std::optional<std::string>& serverTime) {
    if (!runInPlay_) giveDailyReward(serverTime);
}

// Opens through the first component whose type offers an "open" operation and stops there, so the
// order of components decides if several do.
void DailyReward::openPopup() {
    if (!pop) return;
    for (std::size_t i = 0; i < pop->componentCount(); ++i) {
        engine::Component& c = pop->component(i);
        if (c.type() && c.type()->operation("open")) {
            engine::callOperation(c, "open");
            return;
        }
    }
}

// Nothing in here can fail half way: the labels, slots and popup are looked at before use,
// the counts saturate, and the day and its count reach the store in one batch, so a counted
// day is never stored without its count.
void DailyReward::giveDailyReward(const std::optional<std::string>& serverTime) {
    engine::Prefs* prefs = world().hasPrefs() ? &world().prefs() : nullptr;
    lastShown = prefs ? prefs->getInt(storedkeys::kDailyRewardLastShown, -1) : -1;
    std::optional<std::int64_t> utc;
    if (serverTime) {
        utc = parseServerTime(*serverTime);
        // A time that cannot be read ends the step here, while an absent one goes on and may still
        // open a pending popup.
        if (!utc) return;
    }
    const std::optional<LocalDay> today =
        utc ? std::optional(localDayOf(*utc, engine::standardUtcOffsetSeconds())) : std::nullopt;
    // Any difference counts as a new day, not just a larger number, so going from 364 to 3 over
    // the new year still counts.
    if (!today || today->dayOfYear == lastShown) {
        if (!day1Shown) {
            day1Shown = true;
            openPopup();
        }
        return;
    }

    engine::Prefs::Batch batch(prefs);
    // The count field is still 0 before this component's first count, even if the store holds 5.
    // That first count leaves a popup pending, which a later call on the same day opens once.
    if (count == 0) day1Shown = false;
    lastShown = today->dayOfYear;
    if (prefs) prefs->setInt(storedkeys::kDailyRewardLastShown, lastShown);
    // Continues from the stored count, not the field, which starts at 0 with each new component.
    count =
        saturatingAdd(prefs ? prefs->getInt(storedkeys::kDailyRewardCount, 0) : 0, std::int32_t{1});
    if (MiscManager* misc = MiscManager::instance.get()) {
        // Clamped to the range of int, so the narrowing cast below cannot change the value.
        const auto evening = std::clamp<std::int64_t>(today->secondsToNextEvening, 0,
                                                      std::numeric_limits<int>::max());
        misc->addLocalPush("Listen Warrior!", "Just start the game and get your reward!",
                           "Don't miss your daily reward", "dailyReward",
                           static_cast<int>(evening));
    }
    if (prefs) prefs->setInt(storedkeys::kDailyRewardCount, count);
    if (dayText) dayText->setText("DAY " + std::to_string(count));
    if (count < 2) return;

    if (secondDay) secondDay->setState(2);
    std::int64_t total = kDailySouls;
    for (std::size_t p = 0; p < dailyRewardSlots.size(); ++p) {
        DailyRewardButton* slot = dailyRewardSlots[p].get();
        if (!slot) continue;
        if (slot->day == count) {
            // The test is on the slot's place in the list, not its day. With 500 souls in the
            // second slot, set for day 2, a count of 2 pays 1000 + 500 = 1500; a count of 5
            // matching the fifth slot pays 1000.
            if (p < 2) total = saturatingAdd(total, slot->souls);
            slot->setState(2);
        } else if (slot->day < count) {
            slot->setState(1);
        }
    }
    if (EconomyManager::instance) EconomyManager::instance->gainSouls(total, true);
    if (payoutText) payoutText->setText("+" + groupedText(total));
    GameEvents::dailyRewardCredited.raise(total);
    openPopup();
}
